#pragma once
// A replay checker for the server's tests only: it reads a made-up text
// replay instead of re-simulating a run, so that tests can post many scores
// quickly and choose every verdict.
//
//   "test-replay score=N ..."          verified with score N
//   "test-replay score=N mismatch ..." plays, but not to its claim
//   "test-replay version=old ..."      another game version
//   "test-replay long ..."             past the limits
//   "test-replay spin ..."             never ends (for CPU limits in a child)
//   "... cpu=S"                        says the check took S CPU seconds
//   "... level=F:S:T"                  the run won level F with S points in T ms (repeatable)
//   anything else                      malformed
#include "server/replay_verifier.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <string>

namespace srv::test {

class text_replay_verifier : public replay_verifier {
public:
    verification verify(std::string_view replay, const replay_limits&) const override {
        constexpr std::string_view head = "test-replay ";
        if (!replay.starts_with(head)) return {replay_verdict::malformed, 0, "not a replay"};
        const std::string_view rest = replay.substr(head.size());
        if (rest.starts_with("version=")) return {replay_verdict::foreign_version, 0, "other version"};
        if (rest.starts_with("long")) return {replay_verdict::over_limit, 0, "too long"};
        if (rest.starts_with("spin")) {
            volatile std::uint64_t n = 0;
            for (;;) n = n + 1;
        }
        if (!rest.starts_with("score=")) return {replay_verdict::malformed, 0, "no score"};
        std::int64_t score = 0;
        std::size_t i = 6;
        if (i >= rest.size() || rest[i] < '0' || rest[i] > '9') return {replay_verdict::malformed, 0, "bad score"};
        for (; i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && score < 1'000'000'000; ++i)
            score = score * 10 + (rest[i] - '0');
        const double cpu = cpu_of(rest);
        if (rest.find("mismatch") != std::string_view::npos) return {replay_verdict::mismatch, 0, "score differs", cpu};
        verification v{replay_verdict::verified, score, {}, cpu, "test"};
        for (auto at = rest.find("level="); at != std::string_view::npos; at = rest.find("level=", at + 1)) {
            level_result l;
            long long f = 0, s = 0, t = 0;
            if (std::sscanf(std::string(rest.substr(at + 6)).c_str(), "%lld:%lld:%lld", &f, &s, &t) != 3)
                return {replay_verdict::malformed, 0, "bad level"};
            l.level = static_cast<int>(f);
            l.score = s;
            l.time_ms = t;
            v.levels.push_back(l);
        }
        return v;
    }

private:
    static double cpu_of(std::string_view rest) {
        const auto at = rest.find("cpu=");
        return at == std::string_view::npos ? 0 : std::atof(std::string(rest.substr(at + 4)).c_str());
    }
};

inline std::string test_replay(std::int64_t score, const std::string& salt) {
    return "test-replay score=" + std::to_string(score) + " " + salt;
}

// Counts the checks it makes.
class counting_verifier : public text_replay_verifier {
public:
    verification verify(std::string_view replay, const replay_limits& limits) const override {
        ++checks_;
        return text_replay_verifier::verify(replay, limits);
    }
    int checks() const { return checks_; }

private:
    mutable std::atomic<int> checks_{0};
};

// Holds every check until released, to fill the queue on purpose.
class gated_verifier : public text_replay_verifier {
public:
    verification verify(std::string_view replay, const replay_limits& limits) const override {
        {
            std::unique_lock lock(mutex_);
            ++entered_;
            changed_.notify_all();
            changed_.wait(lock, [&] { return open_; });
        }
        return text_replay_verifier::verify(replay, limits);
    }
    void wait_for_entered(int n) const {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return entered_ >= n; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable int entered_ = 0;
    bool open_ = false;
};

} // namespace srv::test
