#pragma once
// Timed sequences: C++20 coroutines that wait seconds of game time or one frame between steps.
// A sequence is created suspended; the engine's scheduler (owned by the scene) adopts it through
// Component::startSequence, runs it to its first wait at once, and resumes it when the wait has passed.
#include "common/coroutine.h"
#include <exception>
#include <utility>

class Sequence {
public:
    enum class Wait { None, Seconds, Frame };

    struct promise_type {
        Wait wait = Wait::None;
        double seconds = 0;
        Sequence get_return_object() {
            return Sequence(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    bool valid() const { return bool(handle_); }
    Handle handle() const { return handle_; }
    bool done() const { return !handle_ || handle_.done(); }
    // Runs the next step; returns false when the sequence has finished.
    bool resume() {
        if (done()) return false;
        handle_.promise().wait = Wait::None;
        handle_.resume();
        return !handle_.done();
    }
    Wait wait() const { return handle_ ? handle_.promise().wait : Wait::None; }
    double waitSeconds() const { return handle_ ? handle_.promise().seconds : 0; }
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

private:
    Handle handle_{};
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept {
        h.promise().wait = Sequence::Wait::Seconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = Sequence::Wait::Frame; }
    void await_resume() const noexcept {}
};

// co_await wait(0.3) waits 0.3 s of game time; co_await nextFrame() waits one frame.
inline WaitSeconds wait(double seconds) { return {seconds}; }
inline WaitFrame nextFrame() { return {}; }
