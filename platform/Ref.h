#pragma once
// References to objects and components that read as empty once their target is
// destroyed. The target owns a small token; a reference shares it, so reading a
// reference is one load and never touches freed memory.
#include <memory>
#include <stdexcept>
#include <string>

namespace kh {

struct LifeToken {
    bool alive = true;
};

// Thrown when code uses an empty reference or a lookup that found nothing. The engine
// catches it where the handler or step began, so only that call stops.
class NullReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A NullReference whose cause has already been written to the log.
class ReportedNullReference : public NullReference {
public:
    using NullReference::NullReference;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads like a pointer
    Ref(T* target, std::shared_ptr<LifeToken> token) : target_(target), token_(std::move(token)) {}
    // Any live object or component: it hands out its own token.
    Ref(T* target)  // NOLINT(google-explicit-constructor)
        : target_(target), token_(target ? target->LifeOf() : nullptr) {}
    template <class U>
    Ref(const Ref<U>& other)  // NOLINT(google-explicit-constructor): upcast
        : target_(other.Get()), token_(other.Token()) {}

    T* Get() const { return token_ && token_->alive ? target_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return &Deref(); }
    T& operator*() const { return Deref(); }
    const std::shared_ptr<LifeToken>& Token() const { return token_; }
    bool operator==(const T* p) const { return Get() == p; }

private:
    T& Deref() const {
        T* p = Get();
        if (!p) throw NullReference("empty reference");
        return *p;
    }
    T* target_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace kh
