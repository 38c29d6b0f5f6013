#pragma once
// The registry of component types: their fields (scene data and the driver read
// them), handlers (bound by name in scene data) and delayed-call methods. Each class
// names its own in a `static void Bind(kh::Registry&)` next to the class.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace kh {

struct HandlerInfo;

// A handler bound in scene data: a button's tap, a slider's or dropdown's change.
struct Binding {
    Ref<Component> target;
    const HandlerInfo* handler = nullptr;
};
using Bindings = std::vector<Binding>;

enum class FieldKind {
    Bool, Int, Float, String, Color, Vec2,
    BoolList, IntList, FloatList, StringList,
    ObjectRef, ObjectRefList, ComponentRef,
    Sprite, SpriteList, Clip, ClipList,
    BindingList,
};

struct FieldInfo {
    std::string name;
    FieldKind kind;
    // The member's address, typed by `kind` (not used for ComponentRef).
    std::function<void*(Component&)> address;
    // ComponentRef only: the referenced type, a test that a component is one, and
    // access to the member.
    std::string refTypeName;
    std::function<bool(const Component&)> accepts;
    std::function<void(Component&, Component*)> setRef;
    std::function<Component*(const Component&)> getRef;
};

enum class ArgKind { None, Int, Float };

struct HandlerInfo {
    std::string name;      // "Moves.STAGE001"'s "STAGE001"
    std::string typeName;  // "Moves"
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, double)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::map<std::string, HandlerInfo, std::less<>> handlers;
    std::map<std::string, std::function<void(Component&)>, std::less<>> delayed;

    const FieldInfo* Field(std::string_view n) const;
    const HandlerInfo* Handler(std::string_view n) const;
};

// A fault in the program itself (not in data): registering a name twice, invoking
// a method that was never registered.
class ProgrammerError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

template <class M>
struct FieldTraits;  // maps a member type to its FieldKind
template <> struct FieldTraits<bool> { static constexpr FieldKind kind = FieldKind::Bool; };
template <> struct FieldTraits<int> { static constexpr FieldKind kind = FieldKind::Int; };
template <> struct FieldTraits<float> { static constexpr FieldKind kind = FieldKind::Float; };
template <> struct FieldTraits<std::string> { static constexpr FieldKind kind = FieldKind::String; };
template <> struct FieldTraits<Color> { static constexpr FieldKind kind = FieldKind::Color; };
template <> struct FieldTraits<Vec2> { static constexpr FieldKind kind = FieldKind::Vec2; };
template <> struct FieldTraits<std::vector<bool>> { static constexpr FieldKind kind = FieldKind::BoolList; };
template <> struct FieldTraits<std::vector<int>> { static constexpr FieldKind kind = FieldKind::IntList; };
template <> struct FieldTraits<std::vector<float>> { static constexpr FieldKind kind = FieldKind::FloatList; };
template <> struct FieldTraits<std::vector<std::string>> { static constexpr FieldKind kind = FieldKind::StringList; };
template <> struct FieldTraits<Ref<Object>> { static constexpr FieldKind kind = FieldKind::ObjectRef; };
template <> struct FieldTraits<std::vector<Ref<Object>>> { static constexpr FieldKind kind = FieldKind::ObjectRefList; };
template <> struct FieldTraits<Sprite> { static constexpr FieldKind kind = FieldKind::Sprite; };
template <> struct FieldTraits<std::vector<Sprite>> { static constexpr FieldKind kind = FieldKind::SpriteList; };
template <> struct FieldTraits<AudioClip> { static constexpr FieldKind kind = FieldKind::Clip; };
template <> struct FieldTraits<std::vector<AudioClip>> { static constexpr FieldKind kind = FieldKind::ClipList; };
template <> struct FieldTraits<Bindings> { static constexpr FieldKind kind = FieldKind::BindingList; };

class Registry;

template <class T>
class TypeBuilder {
public:
    TypeBuilder(Registry& registry, TypeInfo& info) : registry_(registry), info_(info) {}

    // The member may belong to a base class of T.
    template <class M, class B>
        requires std::is_base_of_v<B, T>
    TypeBuilder& Field(std::string name, M B::*member) {
        FieldInfo f;
        f.name = std::move(name);
        if constexpr (IsComponentRef<M>::value) {
            using Target = typename IsComponentRef<M>::Target;
            f.kind = FieldKind::ComponentRef;
            f.refTypeName = TargetName<Target>();
            f.accepts = [](const Component& c) { return dynamic_cast<const Target*>(&c) != nullptr; };
            f.setRef = [member](Component& self, Component* c) {
                static_cast<T&>(self).*member = Ref<Target>(c ? dynamic_cast<Target*>(c) : nullptr);
            };
            f.getRef = [member](const Component& self) -> Component* {
                return (static_cast<const T&>(self).*member).Get();
            };
        } else {
            f.kind = FieldTraits<M>::kind;
            f.address = [member](Component& self) -> void* { return &(static_cast<T&>(self).*member); };
        }
        AddField(std::move(f));
        return *this;
    }

    template <class B>
        requires std::is_base_of_v<B, T>
    TypeBuilder& Handler(std::string name, void (B::*method)()) {
        return Add(std::move(name), ArgKind::None, [method](Component& c, double) { (static_cast<T&>(c).*method)(); });
    }
    template <class B>
        requires std::is_base_of_v<B, T>
    TypeBuilder& Handler(std::string name, void (B::*method)(int)) {
        return Add(std::move(name), ArgKind::Int,
                   [method](Component& c, double v) { (static_cast<T&>(c).*method)(static_cast<int>(v)); });
    }
    template <class B>
        requires std::is_base_of_v<B, T>
    TypeBuilder& Handler(std::string name, void (B::*method)(float)) {
        return Add(std::move(name), ArgKind::Float,
                   [method](Component& c, double v) { (static_cast<T&>(c).*method)(static_cast<float>(v)); });
    }
    // One entry of a family of operations registered onto a parameterised
    // implementation (STAGE001 ... STAGE120 onto one view setter).
    TypeBuilder& Handler(std::string name, std::function<void(T&)> fn) {
        return Add(std::move(name), ArgKind::None, [fn = std::move(fn)](Component& c, double) { fn(static_cast<T&>(c)); });
    }

    template <class B>
        requires std::is_base_of_v<B, T>
    TypeBuilder& Delayed(std::string name, void (B::*method)()) {
        if (!info_.delayed.emplace(name, [method](Component& c) { (static_cast<T&>(c).*method)(); }).second)
            throw ProgrammerError(info_.name + "." + name + " is registered twice");
        return *this;
    }

private:
    template <class M>
    struct IsComponentRef : std::false_type {};
    template <class U>
        requires(!std::is_same_v<U, Object>)
    struct IsComponentRef<Ref<U>> : std::true_type {
        using Target = U;
    };

    template <class U>
    std::string TargetName();

    void AddField(FieldInfo f) {
        for (const auto& existing : info_.fields)
            if (existing.name == f.name) throw ProgrammerError(info_.name + "." + f.name + " is registered twice");
        info_.fields.push_back(std::move(f));
    }
    TypeBuilder& Add(std::string name, ArgKind arg, std::function<void(Component&, double)> call) {
        HandlerInfo h{name, info_.name, arg, std::move(call)};
        if (!info_.handlers.emplace(std::move(name), std::move(h)).second)
            throw ProgrammerError(info_.name + "." + h.name + " is registered twice");
        return *this;
    }

    Registry& registry_;
    TypeInfo& info_;
};

class Registry {
public:
    template <class T>
    TypeBuilder<T> Type(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        if (byName_.contains(name) || byType_.contains(typeid(T)))
            throw ProgrammerError("component type " + name + " is registered twice");
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        TypeInfo& ref = *info;
        byType_.emplace(typeid(T), &ref);
        byName_.emplace(std::move(name), std::move(info));
        return TypeBuilder<T>(*this, ref);
    }

    const TypeInfo* Find(std::string_view name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : it->second.get();
    }
    const TypeInfo* Find(std::type_index type) const {
        auto it = byType_.find(type);
        return it == byType_.end() ? nullptr : it->second;
    }
    // The registered name of T; its C++ name when T was never registered.
    template <class T>
    std::string NameOf() const {
        const TypeInfo* t = Find(typeid(T));
        return t ? t->name : typeid(T).name();
    }
    const std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& All() const { return byName_; }

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

template <class T>
template <class U>
std::string TypeBuilder<T>::TargetName() {
    return registry_.template NameOf<U>();
}

// The registry of the engine running on this thread.
Registry& Types();

}  // namespace kh
