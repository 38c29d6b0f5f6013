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

bool UnderBanner(const AdScreen& ads, Vec2 at) {
    for (const auto& b : ads.banners)
        if (b.visible && BannerRect(b.position).Contains(at.x, at.y)) return true;
    return false;
}

Object* HitTest(const World& world, float x, float y) {
    Object* top = nullptr;
    // Later in the tree is drawn later, so it lies on top.
    world.ForEachObject([&](Object& o) {
        if (o.ActiveInHierarchy() && CatchesTaps(o) && o.WorldRect().Contains(x, y)) top = &o;
    });
    for (Object* at = top; at; at = at->Parent())
        if (at->GetComponent<Button>()) return at;
    return nullptr;
}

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
    const AdScreen ads = engine.Ads().Screen();
    if (ads.cover) {
        found.push_back({"close", ads.cover->first + "/close", Centre(CoverCloseRect()), nullptr, nullptr});
        return found;
    }
    const Pointer& pointer = engine.GetPointer();
    if (auto list = pointer.OpenList()) {
        Dropdown& d = *pointer.OpenDropdown();
        for (int i = 0; i < list->count; ++i) {
            const Vec2 at = Centre(list->Row(i));
            if (list->RowAt(at.x, at.y) != i || !kCanvasRect.Contains(at.x, at.y) || UnderBanner(ads, at)) continue;
            found.push_back({d.Options()[static_cast<std::size_t>(i)].text, d.Owner().Path() + "/" + std::to_string(i),
                             at, &d.onValueChanged, nullptr});
        }
        return found;
    }
    const World& world = engine.GetWorld();
    world.ForEachObject([&](Object& o) {
        auto* button = o.GetComponent<Button>();
        if (!button || !o.ActiveInHierarchy()) return;
        const Rect r = o.WorldRect();
        const Vec2 at = Centre(r);
        if (!r.Intersects(kCanvasRect) || UnderBanner(ads, at)) return;
        // A press goes to the control there and its release to the button there.
        if (ControlAt(world, at.x, at.y) == &o && HitTest(world, at.x, at.y) == &o)
            found.push_back({o.Name(), o.Path(), at, &button->onClick, &o});
    });
    return found;
}

}  // namespace kh
