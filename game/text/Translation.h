#pragma once
// A text in each language the game is written in, with one lookup for the device's
// language. Scene data writes it as an array in the order of kLanguages.
#include <array>
#include <string>

#include "platform/App.h"
#include "platform/Registry.h"

namespace game {

// The languages the game is written in; a device in any other language gets the first.
inline constexpr std::array kLanguages{kh::Language::English, kh::Language::Japanese, kh::Language::Korean};

struct Translation {
    std::array<std::string, kLanguages.size()> text;

    const std::string& In(kh::Language language) const {
        for (std::size_t i = 0; i < kLanguages.size(); ++i)
            if (kLanguages[i] == language) return text[i];
        return text[0];
    }
    // The words for the system language.
    const std::string& ForDevice() const { return In(kh::App().SystemLanguage()); }
    bool Empty() const { return text[0].empty(); }
};

inline void LoadField(Translation& v, kh::FieldSource& in) {
    auto texts = in.Strings(kLanguages.size(), kLanguages.size());
    for (std::size_t i = 0; i < kLanguages.size(); ++i) v.text[i] = std::move(texts[i]);
}
inline void DumpField(const Translation& v, kh::FieldSink& out) {
    out.Array([&v](kh::FieldSink& a) {
        for (const std::string& t : v.text) a.String(t);
    });
}

}  // namespace game
