/*
 * Computes where widgets lie on a canvas whose y grows upwards, and turns points back into values
 * and rows. ValueAt and XOf mirror each other on one track, as Row and RowAt do on one list; both
 * need the geometry that the matching Of works out first.
 */
#include "engine/WidgetLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/HitTest.h"
#include "platform/Object.h"
#include "platform/Ui.h"

namespace kh {

SliderTrack SliderTrack::Of(const Rect& r) {
    // A slider 200 wide and 40 tall gets a handle 20 wide and a track from x + 10 to x + 190.
    const float hw = std::min(r.h / 2, r.w / 4);
    return {r.x + hw / 2, r.x + r.w - hw / 2, hw};
}

float SliderTrack::ValueAt(const Slider& s, float x) const {
    const float t = x1 > x0 ? std::clamp((x - x0) / (x1 - x0), 0.0f, 1.0f) : 0.0f;
    return s.minValue + t * (s.maxValue - s.minValue);
}

float SliderTrack::XOf(const Slider& s) const {
    const float span = s.maxValue - s.minValue;
    // An empty range puts the handle at the left end instead of dividing by zero.
    const float t = span > 0 ? std::clamp((s.value - s.minValue) / span, 0.0f, 1.0f) : 0.0f;
    return x0 + t * (x1 - x0);
}

namespace {
constexpr float kListMargin = 20;
}

DropdownList DropdownList::Of(const Dropdown& d, float scroll) {
    const Rect caption = d.Owner().WorldRect();
    DropdownList l;
    l.count = static_cast<int>(d.Options().size());
    l.row = std::max(caption.h, 40.0f);
    l.highlight = std::clamp(d.value, 0, std::max(0, l.count - 1));
    const float want = static_cast<float>(l.count) * l.row;
    const float below = std::max(0.0f, caption.y - kCanvasRect.y - kListMargin);
    const float above = std::max(0.0f, kCanvasRect.y + kCanvasRect.h - kListMargin - (caption.y + caption.h));
    // At least one row shows, even when the box sits at the very edge.
    if (want <= below || below >= above) {
        const float h = std::max(std::min(want, below), std::min(want, l.row));
        l.box = {caption.x, caption.y - h, caption.w, h};
    } else {
        const float h = std::max(std::min(want, above), std::min(want, l.row));
        l.box = {caption.x, caption.y + caption.h, caption.w, h};
    }
    l.maxScroll = std::max(0.0f, want - l.box.h);
    // Clamp reads maxScroll, so that is set first.
    l.scroll = l.Clamp(scroll);
    return l;
}

float DropdownList::Clamp(float s) const {
    return std::isfinite(s) ? std::clamp(s, 0.0f, maxScroll) : 0.0f;
}

Rect DropdownList::Row(int i) const {
    return {box.x, box.y + box.h - static_cast<float>(i + 1) * row + scroll, box.w, row};
}

std::optional<int> DropdownList::RowAt(float x, float y) const {
    if (!box.Contains(x, y) || row <= 0) return std::nullopt;
    // Measured down from the top of the box: with rows of 40 and a scroll of 40, a point 50 down
    // is at 90, in row 2.
    const int i = static_cast<int>(std::floor((box.y + box.h - y + scroll) / row));
    if (i < 0 || i >= count) return std::nullopt;
    return i;
}

float DropdownList::Centred(int index) const {
    // In a box of 200 with rows of 40, row 5 starts at 200 and is centred by a scroll of 120.
    return Clamp(static_cast<float>(index) * row - (box.h - row) / 2);
}

Rect BannerRect(AdPosition position) {
    const float y = position == AdPosition::Top ? kCanvasRect.y + kCanvasRect.h - kBannerHeight : kCanvasRect.y;
    return {kCanvasRect.x, y, kCanvasRect.w, kBannerHeight};
}

Rect CoverCloseRect() {
    constexpr float size = 120, margin = 40;
    return {kCanvasRect.x + kCanvasRect.w - margin - size, kCanvasRect.y + kCanvasRect.h - margin - size, size, size};
}

Rect NoticeRect() {
    constexpr float w = 1000, h = 150, centreY = -345;
    return {-w / 2, centreY - h / 2, w, h};
}

}  // namespace kh
