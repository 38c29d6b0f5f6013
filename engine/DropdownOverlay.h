#pragma once
// The open drop-down list, over the scene below its box: it scrolls with the wheel
// or a drag, and closes on a chosen row, a press outside it or Escape. On a keyboard
// a letter moves its highlight to the first row whose words start with it (the same
// letter again to the next), the arrows move it a row, Enter picks it; with the list
// closed a letter picks such a row of the drop-down last pressed.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/Overlay.h"
#include "engine/WidgetLayout.h"
#include "platform/Ref.h"
#include "platform/Ui.h"

namespace kh {

class World;

class DropdownOverlay final : public Overlay {
public:
    explicit DropdownOverlay(World& world) : world_(world) {}

    // The drop-down whose list is open, if it still is.
    Dropdown* OpenDropdown() const;
    std::optional<DropdownList> OpenList() const;
    void Open(Dropdown& d);
    void Close() { open_ = {}; }
    // The drop-down a press last reached (null: a press reached something else),
    // which a letter typed with no list open changes.
    void Focus(Dropdown* d);

    bool TakesPress(Vec2 at) const override;
    void Press(Vec2 at) override;
    void Move(Vec2 at, Vec2 start, bool dragged) override;
    void Release(Vec2 at, bool tap) override;
    bool Wheel(float notches) override;
    bool Escape() override;
    bool Type(std::string_view text) override;
    bool Key(ListKey key) override;
    bool Shuts() const override { return OpenList().has_value(); }
    void AddTapTargets(std::vector<TapTarget>& out) const override;
    void Draw(OverlayCanvas& canvas) const override;
    std::uint64_t Hash() const override;

private:
    World& world_;
    // Shows row `index` highlighted, scrolled into view.
    void Highlight(int index);

    Ref<Dropdown> open_;
    Ref<Dropdown> focus_;
    int highlight_ = 0;
    int reached_ = -1;  // the row the last letter typed reached
    float scroll_ = 0;
    bool inside_ = false;  // the press was on the list, not outside it
    float scrollAtPress_ = 0;
};

}  // namespace kh
