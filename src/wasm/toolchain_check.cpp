// Proves the wasm toolchain carries what the core relies on: coroutines,
// std::format and nlohmann-json without exceptions. Prints one known line.
#include <coroutine>
#include <cstdio>
#include <format>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// The smallest generator: yields 1, 2, 3.
struct counter {
    struct promise_type {
        int value = 0;
        counter get_return_object() {
            return counter{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // Suspending at the end keeps the frame alive, so done() can still be asked and the
        // destructor has a frame to destroy.
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(int v) noexcept {
            value = v;
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
    };

    explicit counter(std::coroutine_handle<promise_type> h) : handle(h) {}
    // A copied handle would destroy the same frame twice.
    counter(const counter&) = delete;
    counter& operator=(const counter&) = delete;
    ~counter() { handle.destroy(); }

    std::coroutine_handle<promise_type> handle;
};

counter count_to_three() {
    for (int i = 1; i <= 3; ++i) co_yield i;
}

} // namespace

int main() {
    int sum = 0;
    counter c = count_to_three();
    // The body starts suspended, so a resume must come before the first read. The yields add 1 + 2
    // + 3 = 6; the fourth resume runs off the end, and done() stops the loop before 3 is added
    // again.
    for (c.handle.resume(); !c.handle.done(); c.handle.resume()) sum += c.handle.promise().value;

    // The false makes malformed text come back as a discarded value instead of throwing.
    const auto good = nlohmann::json::parse(R"({"speed": 2.5})", nullptr, false);
    const auto bad = nlohmann::json::parse("{oops", nullptr, false);
    const double speed = good.value("speed", 0.0);

    // Gives "sum=6 speed=2.50 bad=rejected".
    const std::string line =
        std::format("sum={} speed={:.2f} bad={}", sum, speed, bad.is_discarded() ? "rejected" : "accepted");
    std::puts(line.c_str());
    return 0;
}
