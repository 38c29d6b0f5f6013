#pragma once
// Swaps a label's text (and, when given, its font size) for the Japanese or Korean
// version on devices in those languages; other languages keep the scene's label.
#include <string>

#include "platform/Component.h"
#include "platform/Registry.h"

namespace game {

// A label's Japanese or Korean text and font size.
class TextLocalizer : public kh::Component {
public:
    std::string JapaneseText;
    int JapaneseFontSize = 0;
    std::string koreanText;
    int koreanFontSize = 0;

    kh::Status Validate() const override;

    static void Bind(kh::Registry& r);

protected:
    void Awake() override;
};

}  // namespace game
