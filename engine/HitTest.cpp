#include "engine/HitTest.h"

#include "platform/Ui.h"

namespace kh {

namespace {
bool CatchesTaps(const Object& o) {
    if (o.GetComponent<Button>()) return true;
    const Image* img = o.GetComponent<Image>();
    return img && img->enabled && img->raycastTarget;
}
}  // namespace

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

std::vector<Object*> ReachableButtons(const World& world) {
    std::vector<Object*> found;
    world.ForEachObject([&](Object& o) {
        if (!o.GetComponent<Button>() || !o.ActiveInHierarchy()) return;
        Rect r = o.WorldRect();
        if (!r.Intersects(kCanvasRect)) return;
        if (HitTest(world, r.x + r.w / 2, r.y + r.h / 2) == &o) found.push_back(&o);
    });
    return found;
}

}  // namespace kh
