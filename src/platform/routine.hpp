#pragma once
// Timed sequences as C++20 coroutines:
//
//   eng::routine blink() {
//       for (int i = 0; i < 3; ++i) { hide(); co_await eng::wait_seconds(0.2f); show(); }
//   }
//   start_routine(blink());
//
// A routine belongs to a behaviour; it ends when the behaviour's object is
// deactivated or destroyed. Waits count scaled game time, so a time scale of
// 0 freezes them.
#include <coroutine>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <type_traits>
#include <utility>

namespace eng {

class routine_scheduler;

struct routine_wait {
    enum class kind { none, seconds, until, next_frame };
    kind type = kind::none;
    double until_time = 0;          // game clock value to reach
    std::function<bool()> condition;
    std::uint64_t set_in_frame = 0; // a wait never ends in the frame it was set
};

class routine {
public:
    struct promise_type {
        routine_wait wait;
        routine_scheduler* scheduler = nullptr;

        routine get_return_object() {
            return routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::abort(); }
    };
    using handle_type = std::coroutine_handle<promise_type>;

    routine() = default;
    explicit routine(handle_type h) : h_(h) {}
    routine(routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    routine& operator=(routine&& o) noexcept {
        if (this != &o) { reset(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    routine(const routine&) = delete;
    routine& operator=(const routine&) = delete;
    ~routine() { reset(); }

    handle_type release() { return std::exchange(h_, {}); }

private:
    void reset() { if (h_) h_.destroy(); h_ = {}; }
    handle_type h_;
};

// What a routine needs from its scheduler while it suspends.
class routine_scheduler {
public:
    virtual ~routine_scheduler() = default;
    virtual double game_clock() const = 0;
    virtual std::uint64_t frame_number() const = 0;
};

struct wait_seconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(routine::handle_type h) const {
        auto& p = h.promise();
        p.wait.type = routine_wait::kind::seconds;
        p.wait.until_time = p.scheduler->game_clock() + seconds;
        p.wait.set_in_frame = p.scheduler->frame_number();
    }
    void await_resume() const noexcept {}
};

// g++ 12 destroys a temporary made inside a co_await expression twice (and
// copies an aggregate awaiter by its bytes). So wait_until is no aggregate,
// and a condition written in the co_await must have nothing to destroy:
// capture this, pointers, references or numbers, or name the lambda first:
//     auto ready = [shared] { return shared->done; };
//     co_await eng::wait_until(ready);
template <class F>
concept safe_in_co_await = std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>;

struct wait_until {
    template <class F>
        requires safe_in_co_await<F>
    explicit wait_until(F&& c) : condition(std::forward<F>(c)) {}
    template <class F>
        requires(!safe_in_co_await<F>)
    [[deprecated("g++ 12 destroys this condition twice: name it before the co_await (see wait_until)")]]
    explicit wait_until(F&& c) : condition(std::forward<F>(c)) {}

    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(routine::handle_type h) {
        auto& p = h.promise();
        p.wait.type = routine_wait::kind::until;
        p.wait.condition = std::move(condition);
        p.wait.set_in_frame = p.scheduler->frame_number();
    }
    void await_resume() const noexcept {}
};

struct next_frame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(routine::handle_type h) const {
        auto& p = h.promise();
        p.wait.type = routine_wait::kind::next_frame;
        p.wait.set_in_frame = p.scheduler->frame_number();
    }
    void await_resume() const noexcept {}
};

} // namespace eng
