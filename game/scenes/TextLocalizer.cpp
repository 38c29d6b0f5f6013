#include "game/scenes/TextLocalizer.h"

#include "platform/App.h"
#include "platform/Ui.h"

namespace game {

namespace {

// A font size of 0 keeps the label's own size.
void Apply(kh::Text& label, const std::string& text, int fontSize) {
    label.text = text;
    if (fontSize != 0) label.fontSize = fontSize;
}

}  // namespace

void TextLocalizer::Awake() {
    kh::Text* label = GetComponent<kh::Text>();
    if (!label) throw kh::NullReference("no text label on this object");
    // Asked once, at the early set-up, which a label switched on mid-frame gets before
    // it is drawn: it never shows the scene's text first. A language change shows
    // after the scene is loaded again.
    const kh::Language language = kh::App().SystemLanguage();
    if (language == kh::Language::Korean) Apply(*label, koreanText, koreanFontSize);
    if (language == kh::Language::Japanese) Apply(*label, JapaneseText, JapaneseFontSize);
}

void TextLocalizer::Bind(kh::Registry& r) {
    r.Type<TextLocalizer>("TextLocalizer")
        .Field("JapaneseText", &TextLocalizer::JapaneseText)
        .Field("JapaneseFontSize", &TextLocalizer::JapaneseFontSize)
        .Field("koreanText", &TextLocalizer::koreanText)
        .Field("koreanFontSize", &TextLocalizer::koreanFontSize);
}

kh::Status TextLocalizer::Validate() const {
    if (!GetComponent<kh::Text>()) return kh::Error{"", "needs a Text on its own object"};
    return {};
}

}  // namespace game
