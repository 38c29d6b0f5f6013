#pragma once
// The registry of component types: their fields (scene data and the driver read
// them), handlers (bound by name in scene data) and delayed-call methods. Each class
// names its own in a `static void Bind(kh::Registry&)` next to the class.
#include <any>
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
#include "platform/Assert.h"
#include "platform/Ref.h"

namespace kh {

struct HandlerInfo;

// A handler bound in scene data: a button's tap, a slider's or dropdown's change.
struct Binding {
    Ref<Component> target;
    const HandlerInfo* handler = nullptr;
};
using Bindings = std::vector<Binding>;

// What the scene loader hands a field's codec: one value of scene data, read with
// the loader's own checks. A value of the wrong shape ends the load with a message
// naming the place, so a read returns only what fits.
class FieldSource {
public:
    virtual ~FieldSource() = default;
    virtual bool IsNull() const = 0;
    virtual bool Bool() = 0;
    virtual int Int() = 0;
    virtual float Number() = 0;
    virtual std::string String() = 0;
    virtual Color ColorValue() = 0;
    // Between `min` and `max` numbers in an array.
    virtual std::vector<float> Numbers(std::size_t min, std::size_t max) = 0;
    // Between `min` and `max` strings in an array.
    virtual std::vector<std::string> Strings(std::size_t min, std::size_t max) = 0;
    // A file under the content folder's `folder`; empty for none.
    virtual std::string Asset(const char* folder) = 0;
    // An array: its length, then each entry in order.
    virtual std::size_t Size() = 0;
    virtual void Element(std::size_t i, const std::function<void(FieldSource&)>& read) = 0;
    // References by path are resolved once every object of the scene exists.
    virtual void ObjectAt(std::function<void(Object&)> set) = 0;
    virtual void ComponentAt(std::type_index type, std::function<bool(const Component&)> accepts,
                             std::function<void(Component&)> set) = 0;
    virtual void HandlerAt(std::function<void(Binding)> set) = 0;
};

// What a field's codec writes its value to (the driver prints it as JSON).
class QueryAnswer;

class FieldSink {
public:
    virtual ~FieldSink() = default;
    virtual void Null() = 0;
    virtual void Bool(bool v) = 0;
    virtual void Int(int v) = 0;
    virtual void Number(float v) = 0;
    virtual void String(const std::string& v) = 0;
    // A reference to a live object: its state, as the driver shows an object.
    virtual void ObjectState(const Object& o) = 0;
    virtual void Array(const std::function<void(FieldSink&)>& entries) = 0;
    // An object: its values written by key (platform/ScriptExtensions.h).
    virtual void Fields(const std::function<void(QueryAnswer&)>& fields) = 0;
};

// The codecs: one Load/Dump pair per member type that scene data may hold. A member
// of any other type does not compile.
inline void LoadField(bool& v, FieldSource& in) {
    v = in.Bool();
}
inline void LoadField(int& v, FieldSource& in) {
    v = in.Int();
}
inline void LoadField(float& v, FieldSource& in) {
    v = in.Number();
}
inline void LoadField(std::string& v, FieldSource& in) {
    v = in.String();
}
inline void LoadField(Color& v, FieldSource& in) {
    v = in.ColorValue();
}
inline void LoadField(Vec2& v, FieldSource& in) {
    auto n = in.Numbers(2, 2);
    v = {n[0], n[1]};
}
inline void LoadField(Sprite& v, FieldSource& in) {
    v.path = in.Asset("pictures");
}
inline void LoadField(AudioClip& v, FieldSource& in) {
    v.path = in.Asset("sounds");
}
inline void LoadField(Ref<Object>& v, FieldSource& in) {
    v = nullptr;
    if (!in.IsNull()) in.ObjectAt([&v](Object& o) { v = Ref<Object>(&o); });
}
inline void LoadField(Binding& v, FieldSource& in) {
    in.HandlerAt([&v](Binding b) { v = std::move(b); });
}
template <class U>
requires(!std::is_same_v<U, Object> && std::is_base_of_v<Component, U>) void LoadField(Ref<U>& v, FieldSource& in) {
    v = nullptr;
    if (in.IsNull()) return;
    in.ComponentAt(
        typeid(U), [](const Component& c) { return dynamic_cast<const U*>(&c) != nullptr; },
        [&v](Component& c) { v = Ref<U>(dynamic_cast<U*>(&c)); });
}
// Entries are read in place: a reference resolved later writes to its own entry.
template <class T>
void LoadField(std::vector<T>& v, FieldSource& in) {
    v.clear();
    v.resize(in.Size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        if constexpr (std::is_same_v<T, bool>) {
            in.Element(i, [&v, i](FieldSource& e) { v[i] = e.Bool(); });
        } else {
            in.Element(i, [&v, i](FieldSource& e) { LoadField(v[i], e); });
        }
    }
}

inline void DumpField(bool v, FieldSink& out) {
    out.Bool(v);
}
inline void DumpField(int v, FieldSink& out) {
    out.Int(v);
}
inline void DumpField(float v, FieldSink& out) {
    out.Number(v);
}
inline void DumpField(const std::string& v, FieldSink& out) {
    out.String(v);
}
inline void DumpField(const Color& v, FieldSink& out) {
    out.Array([&v](FieldSink& a) {
        for (float c : {v.r, v.g, v.b, v.a}) a.Number(c);
    });
}
inline void DumpField(const Vec2& v, FieldSink& out) {
    out.Array([&v](FieldSink& a) {
        a.Number(v.x);
        a.Number(v.y);
    });
}
inline void DumpField(const Sprite& v, FieldSink& out) {
    out.String(v.path);
}
inline void DumpField(const AudioClip& v, FieldSink& out) {
    out.String(v.path);
}
template <class U>
void DumpField(const Ref<U>& v, FieldSink& out) {
    U* target = v.Get();
    if (!target) return out.Null();
    if constexpr (std::is_same_v<U, Object>)
        out.ObjectState(*target);
    else
        out.ObjectState(target->Owner());
}
template <class T>
void DumpField(const std::vector<T>& v, FieldSink& out) {
    out.Array([&v](FieldSink& a) {
        for (const auto& e : v) DumpField(static_cast<const T&>(e), a);
    });
}

struct FieldInfo {
    std::string name;
    std::function<void(Component&, FieldSource&)> load;
    std::function<void(const Component&, FieldSink&)> dump;
    // The member itself, for code that knows its type (null for another type).
    template <class M>
    M* Get(Component& c) const {
        std::any at = address(c);
        M** typed = std::any_cast<M*>(&at);
        return typed ? *typed : nullptr;
    }
    std::function<std::any(Component&)> address;
};

enum class ArgKind { None, Int, Float };

struct HandlerInfo {
    std::string name;      // "Moves.STAGE001"'s "STAGE001"
    std::string typeName;  // "Moves"
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, double)> call;
};

// A binding prints as "Type.Handler"; one bound to nothing is left out.
inline void DumpField(const Bindings& v, FieldSink& out) {
    out.Array([&v](FieldSink& a) {
        for (const auto& b : v)
            if (b.handler) a.String(b.handler->typeName + "." + b.handler->name);
    });
}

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

class Registry;

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // The member may belong to a base class of T. Its codec comes from its type.
    template <class M, class B>
    requires std::is_base_of_v<B, T> TypeBuilder& Field(std::string name, M B::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.load = [member](Component& self, FieldSource& in) { LoadField(static_cast<T&>(self).*member, in); };
        f.dump = [member](const Component& self, FieldSink& out) {
            DumpField(static_cast<const T&>(self).*member, out);
        };
        f.address = [member](Component& self) { return std::any(&(static_cast<T&>(self).*member)); };
        AddField(std::move(f));
        return *this;
    }

    template <class B>
    requires std::is_base_of_v<B, T> TypeBuilder& Handler(std::string name, void (B::*method)()) {
        return Add(std::move(name), ArgKind::None, [method](Component& c, double) { (static_cast<T&>(c).*method)(); });
    }
    template <class B>
    requires std::is_base_of_v<B, T> TypeBuilder& Handler(std::string name, void (B::*method)(int)) {
        return Add(std::move(name), ArgKind::Int,
                   [method](Component& c, double v) { (static_cast<T&>(c).*method)(static_cast<int>(v)); });
    }
    template <class B>
    requires std::is_base_of_v<B, T> TypeBuilder& Handler(std::string name, void (B::*method)(float)) {
        return Add(std::move(name), ArgKind::Float,
                   [method](Component& c, double v) { (static_cast<T&>(c).*method)(static_cast<float>(v)); });
    }
    // A named handler that calls one implementation with a value fixed here, so a
    // family the scenes bind by number ("PushBotton1" ... "PushBotton4") needs no
    // member per number: Handler("PushBotton1", &Box::PushBotton, 1).
    template <class B, class A>
    requires std::is_base_of_v<B, T> TypeBuilder& Handler(std::string name, void (B::*method)(A),
                                                          std::type_identity_t<A> arg) {
        return Add(std::move(name), ArgKind::None,
                   [method, arg](Component& c, double) { (static_cast<T&>(c).*method)(arg); });
    }
    // One entry of a family of operations registered onto a parameterised
    // implementation (STAGE001 ... STAGE120 onto one view setter).
    TypeBuilder& Handler(std::string name, std::function<void(T&)> fn) {
        return Add(std::move(name), ArgKind::None,
                   [fn = std::move(fn)](Component& c, double) { fn(static_cast<T&>(c)); });
    }

    template <class B>
    requires std::is_base_of_v<B, T> TypeBuilder& Delayed(std::string name, void (B::*method)()) {
        if (!info_.delayed.emplace(name, [method](Component& c) { (static_cast<T&>(c).*method)(); }).second)
            AssertFailed(info_.name + "." + name + " is registered twice");
        return *this;
    }

private:
    void AddField(FieldInfo f) {
        for (const auto& existing : info_.fields)
            KH_ASSERT(!(existing.name == f.name), info_.name + "." + f.name + " is registered twice");
        info_.fields.push_back(std::move(f));
    }
    TypeBuilder& Add(std::string name, ArgKind arg, std::function<void(Component&, double)> call) {
        HandlerInfo h{name, info_.name, arg, std::move(call)};
        if (!info_.handlers.emplace(std::move(name), std::move(h)).second)
            AssertFailed(info_.name + "." + h.name + " is registered twice");
        return *this;
    }

    TypeInfo& info_;
};

class Registry {
public:
    template <class T>
    TypeBuilder<T> Type(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        if (byName_.contains(name) || byType_.contains(typeid(T)))
            AssertFailed("component type " + name + " is registered twice");
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        TypeInfo& ref = *info;
        byType_.emplace(typeid(T), &ref);
        byName_.emplace(std::move(name), std::move(info));
        return TypeBuilder<T>(ref);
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

// The registry of the engine running on this thread.
Registry& Types();

}  // namespace kh
