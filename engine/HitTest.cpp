/*
 * Finds the button or control that a canvas point reaches, and lists the points where a tap would
 * land. Both searches walk the object tree, keep the last match as the topmost, then climb its
 * parents. The listing goes through the overlays from the top down, then tests the centre of each
 * scene button against both searches.
 */
#include "engine/HitTest.h"

#include "engine/Engine.h"
#include "engine/WidgetLayout.h"
#include "platform/Ui.h"

namespace kh {

namespace {

bool CatchesTaps(const Object& o) {
    if (o.GetComponent<Button>()) return true;
    const Image* img = o.GetComponent<Image>();
    return img && img->enabled && img->raycastTarget;
}

bool CatchesPresses(const Object& o) {
    return CatchesTaps(o) || o.GetComponent<Slider>() || o.GetComponent<Dropdown>();
}

Vec2 Centre(Rect r) {
    return {r.x + r.w / 2, r.y + r.h / 2};
}

}  // namespace

Object* HitTest(const World& world, float x, float y) {
    Object* top = nullptr;
    // Later in the tree is drawn later, so it lies on top.
    world.ForEachObject([&](Object& o) {
        if (o.ActiveInHierarchy() && CatchesTaps(o) && o.WorldRect().Contains(x, y)) top = &o;
    });
    // Only the topmost catcher and its ancestors are tried: a raycast image with no button at or
    // above it blocks the button it covers, and the answer is null.
    for (Object* at = top; at; at = at->Parent())
        if (at->GetComponent<Button>()) return at;
    return nullptr;
}

// A bare slider drawn over a button wins here, while HitTest looks past it to the button.
Object* ControlAt(const World& world, float x, float y) {
    Object* top = nullptr;
    world.ForEachObject([&](Object& o) {
        if (o.ActiveInHierarchy() && CatchesPresses(o) && o.WorldRect().Contains(x, y)) top = &o;
    });
    for (Object* at = top; at; at = at->Parent())
        if (at->GetComponent<Slider>() || at->GetComponent<Dropdown>() || at->GetComponent<Button>()) return at;
    return nullptr;
}

std::vector<TapTarget> TapTargets(Engine& engine) {
    std::vector<TapTarget> found;
    const std::vector<Overlay*>& overlays = engine.Overlays();
    // Whether an overlay above the one at `level` (all of them: overlays.size()) takes a press at `at`.
    auto coveredAbove = [&](std::size_t level, Vec2 at) {
        // Levels count from the top: with three overlays, level 2 asks overlays[1], then
        // overlays[2], and level 0 asks none.
        for (std::size_t i = level; i-- > 0;)
            if (overlays[overlays.size() - 1 - i]->TakesPress(at)) return true;
        return false;
    };
    for (std::size_t level = 0; level < overlays.size(); ++level) {
        const Overlay& o = *overlays[overlays.size() - 1 - level];
        std::vector<TapTarget> own;
        o.AddTapTargets(own);
        for (auto& t : own)
            if (!coveredAbove(level, t.at)) found.push_back(std::move(t));
        if (o.Shuts()) return found;
    }
    const World& world = engine.GetWorld();
    world.ForEachObject([&](Object& o) {
        auto* button = o.GetComponent<Button>();
        if (!button || !o.ActiveInHierarchy()) return;
        const Rect r = o.WorldRect();
        const Vec2 at = Centre(r);
        if (!r.Intersects(kCanvasRect) || coveredAbove(overlays.size(), at)) return;
        // A press goes to the control there and its release to the button there.
        if (ControlAt(world, at.x, at.y) == &o && HitTest(world, at.x, at.y) == &o)
            found.push_back({o.Name(), o.Path(), at, &button->onClick, &o});
    });
    return found;
}

}  // namespace kh
