#pragma once
// The answer of anything that reads data or loads a file: a value, or an Error
// saying where and what. Such faults are the content's or the machine's, not the
// code's, so they are answers the caller decides on, never exceptions.
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/Assert.h"

namespace kh {

struct Error {
    std::string where;  // the file, then the place in it; empty when the what says it all
    std::string what;

    // "where: what", as every such fault is logged and printed.
    std::string Message() const { return where.empty() ? what : where + ": " + what; }
    // The same fault seen from outside: `outer` goes in front of where.
    Error In(const std::string& outer) && {
        where = where.empty() ? outer : outer + ": " + where;
        return std::move(*this);
    }
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

    explicit operator bool() const { return v_.index() == 0; }
    T& value() & { return Check(true), std::get<0>(v_); }
    const T& value() const& { return Check(true), std::get<0>(v_); }
    T&& value() && { return Check(true), std::get<0>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const { return Check(false), std::get<1>(v_); }
    T value_or(T otherwise) const { return *this ? std::get<0>(v_) : std::move(otherwise); }
    // The error's message; empty for a value.
    std::string Message() const { return *this ? std::string() : error().Message(); }

private:
    // Asking a result for what it does not hold is the caller's mistake.
    void Check(bool wantValue) const {
        KH_ASSERT(bool(*this) == wantValue,
                  wantValue ? "the value of a failed result" : "the error of a result that worked");
    }

    std::variant<T, Error> v_;
};

// A result with nothing in it but whether it worked.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    explicit operator bool() const { return !error_; }
    const Error& error() const {
        KH_ASSERT(error_, "the error of a result that worked");
        return *error_;
    }
    std::string Message() const { return error_ ? error_->Message() : std::string(); }

private:
    std::optional<Error> error_;
};

using Status = Result<void>;

}  // namespace kh
