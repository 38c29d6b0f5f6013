#pragma once
// Routines: C++20 coroutines owned by a component and resumed once per frame.
// `co_await kh::NextFrame{}` ends a step. A routine goes with its owner.
#if __has_include(<coroutine>)
#include <coroutine>
#else
// libc++ 14 (the browser build's) has coroutines only under experimental/.
#include <experimental/coroutine>
#endif
#include <exception>
#include <utility>

namespace kh {

#if __has_include(<coroutine>)
namespace coro = std;
#else
namespace coro = std::experimental;
#endif

class Routine {
public:
    struct promise_type {
        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        std::exception_ptr error;
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Runs one step. False once the routine has finished; an exception thrown by
    // the step is passed on to the caller.
    bool Step() {
        if (!handle_ || handle_.done()) return false;
        handle_.resume();
        if (auto e = handle_.promise().error) {
            handle_.promise().error = nullptr;
            std::rethrow_exception(e);
        }
        return !handle_.done();
    }
    bool Done() const { return !handle_ || handle_.done(); }

private:
    explicit Routine(coro::coroutine_handle<promise_type> h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    coro::coroutine_handle<promise_type> handle_;
};

// Awaiting this ends the current step; the routine goes on in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(coro::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

}  // namespace kh
