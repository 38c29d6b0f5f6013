/*
 * Works out an object's place in the tree: its path, whether it is active and where it stands.
 * Positions and rotations are summed up the parent chain on each call, while the active state is
 * stored and pushed down to the children when it changes. The listener may be null; sibling order
 * then reads 0 and moves do nothing.
 */
#include "platform/Object.h"

#include "platform/Component.h"

namespace kh {

Object::Object(std::string name) : name_(std::move(name)) {}

Object::~Object() { life_->alive = false; }

std::string Object::Path() const {
    if (!parent_) return name_;
    std::string path = parent_->Path();
    path += '/';
    path += name_;
    return path;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // A root counts as having an active parent.
    RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    if (listener_) listener_->ActivityChanged();
}

void Object::RefreshActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto& c : children_) c->RefreshActiveInHierarchy(activeInHierarchy_);
}

void Object::Touch() {
    if (listener_) listener_->Touched();
}

Vec3 Object::WorldPosition() const {
    if (!parent_) return localPosition_;
    Vec3 p = parent_->WorldPosition();
    return {p.x + localPosition_.x, p.y + localPosition_.y, p.z + localPosition_.z};
}

void Object::SetWorldPosition(Vec3 p) {
    // Parents add their position but not their rotation: under a parent at x 100, a target of 130
    // stores 30.
    Vec3 base = parent_ ? parent_->WorldPosition() : Vec3{};
    SetLocalPosition({p.x - base.x, p.y - base.y, p.z - base.z});
}

float Object::WorldRotationZ() const { return (parent_ ? parent_->WorldRotationZ() : 0.0f) + rotationZ_; }

void Object::SetWorldRotation(Vec3 eulerDegrees) {
    // Only z is kept: 90 asked under a parent at 30 stores 60.
    rotationZ_ = eulerDegrees.z - (parent_ ? parent_->WorldRotationZ() : 0.0f);
    Touch();
}

Rect Object::WorldRect() const {
    Vec3 p = WorldPosition();
    return {p.x - size_.x / 2, p.y - size_.y / 2, size_.x, size_.y};
}

Object* Object::FindChild(std::string_view name) const {
    // Direct children only; one marked gone may still be in the list and is passed over.
    for (const auto& c : children_)
        if (c->name_ == name && c->life_->alive) return c.get();
    return nullptr;
}

bool Object::IsComponentDestroyed(const Component& c) { return c.IsDestroyed(); }

std::size_t Object::SiblingIndex() const {
    return listener_ ? listener_->SiblingIndexOf(*this) : 0;
}

void Object::SetSiblingIndex(std::size_t index) {
    if (listener_) listener_->MoveAmongSiblings(*this, index);
}

}  // namespace kh
