#pragma once
// The UI widgets that scene data puts on objects. They are plain components whose
// state the renderer and the input system read.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace kh {

// A picture (or a solid colour when the sprite is empty) filling its object's rect.
class Image : public Component {
public:
    Sprite sprite;
    Color color{1, 1, 1, 1};
    bool enabled = true;
    // Whether it catches taps, so that what lies under it cannot be tapped.
    bool raycastTarget = true;
    static void Bind(Registry& r);
};

// A text label.
class Text : public Component {
public:
    std::string text;
    // When set, drawn in place of `text`: a drop-down's caption shows the option's
    // words in the player's language while `text` keeps the option's own text,
    // which is what code reads and compares.
    std::string shown;
    const std::string& Drawn() const { return shown.empty() ? text : shown; }
    int fontSize = 40;
    Color color{0, 0, 0, 1};
    // "left", "center" or "right"
    std::string align = "center";
    static void Bind(Registry& r);
};

// A tappable area: runs its bindings when tapped.
class Button : public Component {
public:
    Bindings onClick;
    static void Bind(Registry& r);
};

// A drop-down list of options with text and picture. The caption label (and
// picture, when set) shows the selected option; picking another option runs the
// scene's bindings and the listeners with the option's number.
class Dropdown : public Component {
public:
    struct OptionData {
        // So that {text, image} still reads as one.
        OptionData(std::string optionText = {}, Sprite optionImage = {}, std::string shownWords = {})
            : text(std::move(optionText)), image(std::move(optionImage)), shown(std::move(shownWords)) {}
        // The option's own text, which the caption label's text takes.
        std::string text;
        Sprite image;
        // The words a player reads for it in the list and the caption, when they
        // differ from `text` (a name in the player's language).
        std::string shown;
        const std::string& Words() const { return shown.empty() ? text : shown; }
    };

    // The number of the selected option; the scene may set the starting one.
    int value = 0;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    // Handlers taking an int, called with the number of the option picked.
    Bindings onValueChanged;

    const std::vector<OptionData>& Options() const { return options_; }
    // Keeps `value`, so a starting value set by the scene survives a refill.
    void ClearOptions();
    void AddOptions(std::vector<OptionData> more);
    // Picks option `index` as the player would: the caption follows, and the
    // bindings and listeners run when the value changed. Throws std::out_of_range
    // for a number with no option.
    void SetValue(int index);
    // `fn` runs on every change for as long as `owner` lives.
    void AddListener(const Component& owner, std::function<void(int)> fn);
    // Shows the selected option's text (and picture) in the caption.
    void RefreshShownValue();

    static void Bind(Registry& r);

protected:
    void Start() override { RefreshShownValue(); }

private:
    struct Listener {
        const Component* owner;
        std::shared_ptr<LifeToken> life;
        std::function<void(int)> fn;
    };
    std::vector<OptionData> options_;
    std::vector<Listener> listeners_;
};

// A slider: a value between minValue and maxValue. A change of the value, by the
// player or by code, runs onValueChanged with the new value.
class Slider : public Component {
public:
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    Bindings onValueChanged;

    // Clamps to the range; runs the bindings only when the value changed.
    void SetValue(float v);
    Status Validate() const override;
    static void Bind(Registry& r);
};

// Runs each binding with exceptions contained at the handler boundary.
void RunBindings(const Bindings& bindings, double argument = 0);

}  // namespace kh
