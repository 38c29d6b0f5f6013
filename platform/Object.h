#pragma once
// A scene object: a node of the loaded scene with a name, an active flag, a local
// position and rotation, a size and a list of components.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"

namespace kh {

class Object;
class Component;
struct LifecycleAccess;

// Told when a live object changes what the frame walks or draws; the runtime behind
// these headers implements it.
class ObjectListener {
public:
    virtual ~ObjectListener() = default;
    virtual void ActivityChanged() = 0;
    virtual void Touched() = 0;
    // Where an object stands among its siblings, and moving it there.
    virtual std::size_t SiblingIndexOf(const Object& object) = 0;
    virtual void MoveAmongSiblings(Object& object, std::size_t index) = 0;
};

class Object {
public:
    explicit Object(std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return name_; }
    // The path from the top of its tree, "Parent/Child".
    std::string Path() const;

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; Touch(); }
    Vec3 WorldPosition() const;
    void SetWorldPosition(Vec3 p);
    // Rotation about z (out of the screen), degrees.
    float LocalRotationZ() const { return rotationZ_; }
    float WorldRotationZ() const;
    // Sets the rotation in world space from angles about x, y and z; this 2D engine
    // keeps only z.
    void SetWorldRotation(Vec3 eulerDegrees);
    Vec2 Size() const { return size_; }
    void SetSize(Vec2 s) { size_ = s; Touch(); }
    // The object's rectangle in canvas units (centred on its world position).
    Rect WorldRect() const;

    Object* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<Object>>& Children() const { return children_; }
    // The place among its parent's children (or the top objects): later is drawn, and
    // tapped, over earlier.
    std::size_t SiblingIndex() const;
    // Moves it to that place, the others keeping their order; past the end is the end.
    void SetSiblingIndex(std::size_t index);
    Object* FindChild(std::string_view name) const;

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentDestroyed(*c)) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    bool IsDestroyed() const { return !life_->alive; }
    const std::shared_ptr<LifeToken>& LifeOf() const { return life_; }

private:
    friend struct LifecycleAccess;
    static bool IsComponentDestroyed(const Component& c);
    void Touch();
    void RefreshActiveInHierarchy(bool parentActive);

    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    Vec3 localPosition_{};
    float rotationZ_ = 0;
    Vec2 size_{};
    Object* parent_ = nullptr;
    ObjectListener* listener_ = nullptr;
    bool persistent_ = false;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

}  // namespace kh
