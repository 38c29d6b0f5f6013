#pragma once
// A short line of words over the room, clear of the item bar: the name of an item
// just taken, or why a spot refused a tap (said by the SpotCaption beside it). It
// stays up for `seconds`, then fades; it catches no taps and changes no flag. The
// player may switch the words off in the music window: then it says nothing.
// Hidden is fully faded, not inactive: what is on screen of the room (which
// objects are active where) is the same with a caption up or not.
#include <array>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "game/text/Translation.h"

namespace game {

// The short caption over the room (an item's name, a refusal).
class Caption : public kh::Component {
public:
    // The strip behind the words (an Image) and the words (a Text on its own object).
    kh::Ref<kh::Object> strip;
    kh::Ref<kh::Object> label;
    // Optional: the strip's inner fill (an Image) inside its edge, faded with it.
    kh::Ref<kh::Object> fill;
    // The two panels, so that a SpotCaption can tell a tap that moved nothing.
    kh::Ref<kh::Object> PanelRooms;
    kh::Ref<kh::Object> PanelItems;
    // What taking an item says, one entry per taken flag 78..88, then the second
    // battery while the first is held.
    std::vector<Translation> taken;
    Translation misfitWords;
    float seconds = 1.5f;

    void Show(const std::string& text);
    // "It does not fit here", once for the item selected now.
    void SayMisfit();
    bool Showing() const { return shownAt_ >= 0; }
    const std::string& Shown() const { return shown_; }

    // What a tap can change that a caption cares about.
    struct Snapshot {
        std::vector<bool> flags;
        float rooms = 0, items = 0;
    };
    Snapshot Take() const;
    bool Unchanged(const Snapshot& before) const;

    kh::Status Validate() const override;
    static void Bind(kh::Registry& r);

protected:
    void Start() override;
    void Update() override;

private:
    void Fade(float alpha);
    static constexpr int kFirstTaken = 78, kTakenCount = 11;
    std::array<bool, kTakenCount> taken_{};
    bool primed_ = false;
    double shownAt_ = -1;
    std::string shown_;
    int misfitFor_ = 0;  // the item selected when the misfit words were last said
    float stripAlpha_ = 1, labelAlpha_ = 1, fillAlpha_ = 1;
};

}  // namespace game
