#pragma once
// The open drop-down list, over the scene below its box: it scrolls with the wheel
// or a drag, and closes on a chosen row or a press outside it.
#include <cstdint>
#include <optional>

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

    bool TakesPress(Vec2 at) const override;
    void Press(Vec2 at) override;
    void Move(Vec2 at, Vec2 start, bool dragged) override;
    void Release(Vec2 at, bool tap) override;
    bool Wheel(float notches) override;
    bool Shuts() const override { return OpenList().has_value(); }
    void AddTapTargets(std::vector<TapTarget>& out) const override;
    void Draw(OverlayCanvas& canvas) const override;
    std::uint64_t Hash() const override;

private:
    World& world_;
    Ref<Dropdown> open_;
    float scroll_ = 0;
    bool inside_ = false;  // the press was on the list, not outside it
    float scrollAtPress_ = 0;
};

}  // namespace kh
