#pragma once
// Where the window's start-up goes: the steps from main() to the first
// frame on the screen and what runs after it, each with its length, as one
// log line ("window: start-up: world 3.6 ms, video 12.0 ms, ...").
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace eng {

class start_timeline {
public:
    using clock = std::chrono::steady_clock;

    start_timeline() : last_(clock::now()), begin_(last_) {}

    // The step just finished, named for what it did.
    void mark(const char* step) {
        const clock::time_point now = clock::now();
        steps_.push_back({step, std::chrono::duration<double, std::milli>(now - last_).count()});
        last_ = now;
    }
    // Marks the first frame on the screen: the total counts to here.
    void mark_shown(const char* step) {
        mark(step);
        shown_ms_ = std::chrono::duration<double, std::milli>(last_ - begin_).count();
    }

    std::string line() const {
        std::string out = "window: start-up:";
        char buf[64];
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            std::snprintf(buf, sizeof buf, "%s %s %.1f ms", i ? "," : "", steps_[i].name, steps_[i].ms);
            out += buf;
        }
        std::snprintf(buf, sizeof buf, "; first frame shown %.1f ms after main", shown_ms_);
        return out + buf;
    }

private:
    struct step {
        const char* name;
        double ms;
    };
    std::vector<step> steps_;
    clock::time_point last_, begin_;
    double shown_ms_ = 0;
};

} // namespace eng
