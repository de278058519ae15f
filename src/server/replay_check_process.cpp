/*
 * Runs a replay check in a separate process and carries its result back as text. In the parent,
 * verify_until() forks the checker, exchange() feeds it the replay and collects the answer, and
 * verdict_of() combines that answer with the way the child ended. In the child, run_replay_check()
 * reads the replay until its input closes and prints verdict_line(). parse_verdict_line() must
 * accept what verdict_line() writes, so the two change together.
 */
#include "server/replay_check_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace srv {
namespace {

// The verdicts that travel as text. Cancelled and timed_out are missing because only the parent
// reaches them, in verdict_of(); a child that prints either name is read as malformed.
constexpr std::array<std::pair<replay_verdict, std::string_view>, 6> verdict_names{{
    {replay_verdict::verified, "verified"},
    {replay_verdict::mismatch, "mismatch"},
    {replay_verdict::malformed, "malformed"},
    {replay_verdict::foreign_version, "foreign_version"},
    {replay_verdict::over_limit, "over_limit"},
    {replay_verdict::unavailable, "unavailable"},
}};

void close_quietly(int fd) {
    if (fd >= 0) ::close(fd);
}

enum class exchange_end { answered, stopped, late };

// Writes all of `bytes` to `in` while reading what comes from `out`, so
// that neither side can stall the other; `out` is read to its end, unless
// `stop` is set or `deadline` passes first.
std::string exchange(int in, int out, std::string_view bytes, const std::atomic<bool>& stop,
                     std::chrono::steady_clock::time_point deadline, exchange_end& end) {
    std::string answer;
    std::size_t written = 0;
    end = exchange_end::answered;
    // Closing the pipe is how the child learns that the replay is complete, so an empty one has to
    // close it at once.
    if (bytes.empty()) {
        close_quietly(in);
        in = -1;
    }
    for (;;) {
        if (stop.load()) {
            end = exchange_end::stopped;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            end = exchange_end::late;
            break;
        }
        pollfd fds[2] = {{out, POLLIN, 0}, {in, POLLOUT, 0}};
        // Once `in` is closed only the first entry is polled, and the loop just waits for the
        // answer to end.
        const int n = ::poll(fds, in >= 0 ? 2 : 1, 50);  // a stop is seen within 50 ms
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        if (in >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t w = ::write(in, bytes.data() + written, bytes.size() - written);
            if (w > 0) written += static_cast<std::size_t>(w);
            if (w < 0 || written == bytes.size()) {
                close_quietly(in);
                in = -1;
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char chunk[1024];
            const ssize_t r = ::read(out, chunk, sizeof chunk);
            if (r <= 0) break;
            // Output past the cap is still read but dropped, so a talkative child does not block
            // on a full pipe. The size is tested before the append, so the answer can reach 4095 +
            // 1024 = 5119 bytes.
            if (answer.size() < 4096) answer.append(chunk, static_cast<std::size_t>(r));
        }
    }
    close_quietly(in);
    return answer;
}

double cpu_seconds_of(const rusage& use) {
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

verification verdict_of(int status, const std::string& answer, exchange_end end) {
    // How the exchange ended comes first: verify_until() kills a stopped or late child with
    // SIGKILL, which the test below would otherwise take for the CPU limit.
    if (end == exchange_end::stopped) return {replay_verdict::cancelled, 0, "the check was stopped"};
    if (end == exchange_end::late) return {replay_verdict::timed_out, 0, "the check took too long; try again later"};
    // The kernel sends SIGXCPU at the soft CPU limit and SIGKILL at the hard one, a second later.
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))
        return {replay_verdict::over_limit, 0, "the replay took more CPU time than allowed"};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.empty()) {
        // 127 is what the forked child exits with when execv() fails.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
            return {replay_verdict::unavailable, 0, "cannot start the replay checker"};
        return {replay_verdict::malformed, 0, "the replay made the checker fail"};
    }
    return parse_verdict_line(answer);
}

} // namespace

// A verified run may read "verified 1200 ok", then "version 1.4", then "level 1 700 35000", each
// on its own line. A verdict without a name in the table is written as unavailable.
std::string verdict_line(const verification& v) {
    std::string name = "unavailable";
    for (const auto& [verdict, text] : verdict_names)
        if (verdict == v.verdict) name = text;
    std::string detail;
    // A line break inside the detail would start a new line, which the parser would read as a
    // version or level.
    for (char c : v.detail.substr(0, 300)) detail += (c == '\n' || c == '\r') ? ' ' : c;
    std::string out = name + " " + std::to_string(v.score) + " " + detail + "\n";
    // What a verified run adds: its version and the levels it won, a line each.
    if (!v.version.empty() && v.version.find('\n') == std::string::npos) out += "version " + v.version + "\n";
    for (const auto& l : v.levels)
        out += "level " + std::to_string(l.level) + " " + std::to_string(l.score) + " " + std::to_string(l.time_ms) + "\n";
    return out;
}

// The verdict, score and detail.
static verification parse_first_line(std::string_view line);

namespace {

// "level F SCORE TIME_MS" into the verification; false when it is not one.
bool read_level_line(std::string_view line, verification& v) {
    level_result l;
    char tail = 0;
    const std::string text(line);
    long long level = 0, score = 0, time = 0;
    // The final %c catches anything after the third number: "level 3 500 42000" converts three
    // fields and passes, while "level 3 500 42000 x" converts four and is refused.
    if (std::sscanf(text.c_str(), "level %lld %lld %lld%c", &level, &score, &time, &tail) != 3) return false;
    if (level < 1 || level > 1000 || time < 0) return false;
    l.level = static_cast<int>(level);
    l.score = score;
    l.time_ms = time;
    v.levels.push_back(l);
    return true;
}

} // namespace

verification parse_verdict_line(std::string_view answer) {
    const auto end_of_first = answer.find('\n');
    std::string_view rest = end_of_first == std::string_view::npos ? std::string_view{} : answer.substr(end_of_first + 1);
    verification v = parse_first_line(answer.substr(0, end_of_first));
    // One unreadable line discards the whole answer, even after a good first line, so a garbled
    // result is never half accepted. Empty lines are skipped.
    while (!rest.empty()) {
        const auto nl = rest.find('\n');
        const std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        if (line.starts_with("version ")) v.version = std::string(line.substr(8));
        else if (!line.empty() && !read_level_line(line, v)) return {replay_verdict::malformed, 0, "the replay checker failed"};
    }
    // Version and levels count only for a verified run; with another verdict they are dropped,
    // even if the child sent them.
    if (v.verdict != replay_verdict::verified) {
        v.version.clear();
        v.levels.clear();
    }
    return v;
}

verification parse_first_line(std::string_view line) {
    const auto first = line.find(' ');
    if (first == std::string_view::npos) return {replay_verdict::malformed, 0, "the replay checker failed"};
    const std::string_view name = line.substr(0, first);
    line.remove_prefix(first + 1);
    const auto second = line.find(' ');
    const std::string_view score_text = line.substr(0, second);
    std::string detail(second == std::string_view::npos ? std::string_view{} : line.substr(second + 1));
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) detail.pop_back();
    std::int64_t score = 0;
    bool negative = false;
    for (std::size_t i = 0; i < score_text.size(); ++i) {
        const char c = score_text[i];
        if (i == 0 && c == '-') negative = true;
        else if (c >= '0' && c <= '9' && score < 1'000'000'000'000) score = score * 10 + (c - '0');
        else return {replay_verdict::malformed, 0, "the replay checker failed"};
    }
    for (const auto& [verdict, text] : verdict_names)
        if (text == name) return {verdict, negative ? -score : score, detail};
    return {replay_verdict::malformed, 0, "the replay checker failed"};
}

// Only the limits the child applies itself are passed. CPU time, memory and wall-clock time are
// enforced from outside, by verify_until().
std::vector<std::string> replay_check_arguments(const replay_limits& limits, std::size_t max_bytes) {
    return {"--check-replay", "--replay-seconds", std::to_string(limits.max_simulated_seconds), "--max-replay-bytes",
            std::to_string(max_bytes)};
}

int run_replay_check(const replay_verifier& checker, const replay_limits& limits, std::size_t max_bytes) {
    std::string replay;
    char chunk[65536];
    for (;;) {
        const ssize_t r = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        replay.append(chunk, static_cast<std::size_t>(r));
        // Checked after each chunk, so an oversized replay is held only up to one chunk beyond the
        // limit.
        if (replay.size() > max_bytes) {
            std::cout << verdict_line({replay_verdict::malformed, 0, "the replay is too large"}) << std::flush;
            return 0;
        }
    }
    verification v;
    try {
        v = checker.verify(replay, limits);
    } catch (const std::exception& e) {
        // Even a failed check prints a verdict and returns 0, because verdict_of() ignores the
        // answer of a child with another exit code.
        v = {replay_verdict::malformed, 0, e.what()};
    }
    std::cout << verdict_line(v) << std::flush;
    return 0;
}

child_process_verifier::child_process_verifier(std::string program, std::vector<std::string> arguments,
                                               std::size_t max_memory_bytes)
    : program_(std::move(program)), arguments_(std::move(arguments)), max_memory_(max_memory_bytes) {}

verification child_process_verifier::verify(std::string_view replay, const replay_limits& limits) const {
    const std::atomic<bool> never{false};
    return verify_until(replay, limits, never);
}

verification child_process_verifier::verify_until(std::string_view replay, const replay_limits& limits,
                                                  const std::atomic<bool>& stop) const {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(std::max(0.1, limits.max_wall_seconds)));
    // Everything the child needs is made before fork: after it, only calls
    // that are safe in a copy of a threaded process.
    std::vector<char*> argv{const_cast<char*>(program_.c_str())};
    for (const auto& a : arguments_) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The kernel counts CPU limits in whole seconds: 2.5 becomes a soft limit of 3 and a hard
    // limit of 4.
    const rlim_t cpu = static_cast<rlim_t>(std::ceil(std::max(0.1, limits.max_cpu_seconds)));
    const rlimit cpu_limit{cpu, cpu + 1};
    [[maybe_unused]] const rlimit memory_limit{max_memory_, max_memory_};

    int to_child[2], from_child[2];
    if (::pipe2(to_child, O_CLOEXEC) != 0) return {replay_verdict::unavailable, 0, "no pipe"};
    if (::pipe2(from_child, O_CLOEXEC) != 0) {
        close_quietly(to_child[0]);
        close_quietly(to_child[1]);
        return {replay_verdict::unavailable, 0, "no pipe"};
    }
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    // Used only if close_range() fails. The cap keeps a huge or unlimited setting from making that
    // loop endless.
    const int last_fd = static_cast<int>(std::min<rlim_t>(files.rlim_cur, 1 << 20));
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    // dup2() copies do not inherit close-on-exec, so the child's standard streams survive execv()
    // while the pipe ends they came from do not.
    if (pid == 0) {
        ::dup2(to_child[0], STDIN_FILENO);
        ::dup2(from_child[1], STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) ::dup2(null, STDERR_FILENO);
        // Nothing of the server's (its listening socket, connections,
        // database files) lives on in a check, whatever another thread
        // opened while this one forked; and the check ends with the server.
        if (::close_range(3, ~0U, 0) != 0)
            for (int fd = 3; fd < last_fd; ++fd) ::close(fd);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the server died before prctl() took effect, no signal would follow; a changed parent
        // id shows that case. _exit() skips the exit handlers and output buffers copied from the
        // server.
        if (::getppid() != parent) ::_exit(127);
        ::setrlimit(RLIMIT_CPU, &cpu_limit);
#if !defined(__SANITIZE_ADDRESS__)
        // (AddressSanitizer maps terabytes of shadow address space, which no
        // limit of address space lets it have; sanitized builds do without.)
        ::setrlimit(RLIMIT_AS, &memory_limit);
#endif
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // The parent must drop its copies of the child's ends: while it held the write end of the
    // answer pipe, exchange() would never see that pipe end.
    close_quietly(to_child[0]);
    close_quietly(from_child[1]);
    if (pid < 0) {
        close_quietly(to_child[1]);
        close_quietly(from_child[0]);
        return {replay_verdict::unavailable, 0, "cannot start the replay checker"};
    }
    exchange_end end = exchange_end::answered;
    const std::string answer = exchange(to_child[1], from_child[0], replay, stop, deadline, end);
    // Without the kill, the wait below would last until the child finished by itself.
    if (end != exchange_end::answered) ::kill(pid, SIGKILL);
    close_quietly(from_child[0]);
    int status = 0;
    rusage use{};
    // Waiting also removes the zombie, and wait4() reports the CPU time of this one child.
    while (::wait4(pid, &status, 0, &use) < 0 && errno == EINTR) {
    }
    verification v = verdict_of(status, answer, end);
    // Filled in for every outcome once the fork has succeeded, cancelled and timed-out checks
    // included.
    v.cpu_seconds = cpu_seconds_of(use);
    return v;
}

} // namespace srv
