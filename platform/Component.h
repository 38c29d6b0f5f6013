#pragma once
// The base of every component: optional steps the engine calls in its frame order,
// and the engine services that belong to one component (delayed calls, routines).
#include <memory>
#include <string>
#include <string_view>

#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Result.h"
#include "platform/Routine.h"

namespace kh {

struct TypeInfo;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The scene object that carries this component.
    Object& Owner() const { return *owner_; }
    template <class T>
    T* GetComponent() const {
        return owner_->GetComponent<T>();
    }
    bool IsDestroyed() const { return !life_->alive; }
    const std::shared_ptr<LifeToken>& LifeOf() const { return life_; }
    const TypeInfo& Type() const { return *type_; }

    // Runs the registered delayed-call method `method` of this component after
    // `seconds`; dropped if the component goes first.
    void Invoke(std::string_view method, double seconds);
    // Runs the routine's first step now, then one step per frame until it ends or
    // this component goes.
    void StartRoutine(Routine routine);

    // Checks the values the scene gave; an error is a fault of the scene and stops
    // it from loading.
    virtual Status Validate() const { return {}; }

protected:
    // Early set-up: for every component of a newly loaded scene before any Start.
    virtual void Awake() {}
    // Set-up: once, before the first per-frame step.
    virtual void Start() {}
    // Per-frame step and GUI pass (drawn after the scene). When these base versions
    // run, the engine learns that the type has no such step and stops calling it for
    // that type, so an override never calls them.
    virtual void Update();
    virtual void OnGUI();
    // The app goes to the background (true) or comes back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    friend struct LifecycleAccess;
    Object* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
    bool awoken_ = false;
    bool started_ = false;
};

}  // namespace kh
