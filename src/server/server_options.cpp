/*
 * Turns the command line into a server_options value, or into a message that says what is wrong
 * with it. Flags without a value are handled in the loop; the other options are looked up in a
 * table that maps each name to a small function, which parses the text, checks its range and
 * writes straight into the options. The first bad argument ends the parse, so after an error the
 * options are only partly filled and the caller must look at the error first. Rules that need the
 * whole command line are checked after the loop.
 */
#include "server/server_options.hpp"

#include <charconv>
#include <functional>
#include <map>

namespace srv {
namespace {

// The whole text must be a number from 0 up to but not including 1e9: "1.5x" fails because end
// stops short, while "nan" and "inf" parse but fail the range test. Since out is written before
// the range is known, it may hold a refused value when this returns false.
bool to_number(const std::string& text, double& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size() && out >= 0 && out < 1e9;
}

// Reads into a long long first, so that the range is checked before the cast narrows: with a top
// of 65535, "70000" is refused instead of wrapping to 4464 in a 16-bit field. Text too large for a
// long long fails through ec. On failure out keeps its old value.
template <class Int>
bool to_int(const std::string& text, Int& out, long long min, long long max) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size() || v < min || v > max) return false;
    out = static_cast<Int>(v);
    return true;
}

// Whole seconds from 1 to an hour; "0" and "2.5" are both refused.
bool to_seconds(const std::string& text, std::chrono::seconds& out) {
    int s = 0;
    if (!to_int(text, s, 1, 3600)) return false;
    out = std::chrono::seconds(s);
    return true;
}

} // namespace

// A single literal, so the pointer stays valid for the program's life. The defaults it quotes are
// set elsewhere, for instance the replay limits in replay_verifier.hpp and the stop timeout in
// server_options.hpp, and a change there has to be repeated here.
const char* server_usage() {
    return "usage: parsec-patrol-server --data-dir DIR [options]\n"
           "       parsec-patrol-server --database postgresql://... [options]\n"
           "  --data-dir DIR          keep the leaderboard in DIR/leaderboard.sqlite3\n"
           "  --database URL          keep it in PostgreSQL instead (libpq's URL form)\n"
           "  --listen ADDRESS        address to listen on (default 127.0.0.1)\n"
           "  --port N                port (default 8787; 0 picks a free one)\n"
           "  --threads N             request threads, each with its database connection\n"
           "                          (default: SQLite one per core, at most 8; PostgreSQL 32)\n"
           "  --verify-workers N      replay-checking threads (default: one per core but one)\n"
           "  --verify-queue N        replays that may wait for a worker (default 4 per worker)\n"
           "  --max-replay-bytes N    largest replay accepted (default 2097152)\n"
           "  --replay-seconds S      longest run a replay may hold, in game seconds (default 10800)\n"
           "  --replay-cpu-seconds S  CPU time one check may take (default 5; a whole campaign\n"
           "                          takes about 0.65); a replay past it is refused\n"
           "  --replay-wall-seconds S time one check may take once started (default 15); past it\n"
           "                          the post gets 503 and may be tried again\n"
           "  --check-budget-player S CPU seconds of checks a player may use an hour (default 60;\n"
           "                          0 for no budget); past it posts get 429 with Retry-After\n"
           "  --check-budget-address S  the same per client address (default 300)\n"
           "  --idle-timeout S        time a kept-alive connection may wait for its next request\n"
           "                          (default 30)\n"
           "  --header-timeout S      time a request's header may take from its first byte (default 10)\n"
           "  --request-timeout S     time a whole request may take from its first byte (default 20)\n"
           "  --max-connections N     open connections at most (default: what the descriptor\n"
           "                          limit leaves after the server's own files)\n"
           "  --max-connections-per-address N  open connections from one address (default 64;\n"
           "                          trusted proxies have no such cap)\n"
           "  --max-body-mib N        request bodies held in memory at once, in MiB (default 256)\n"
           "  --stop-timeout S        on SIGTERM, how long requests in flight have to finish\n"
           "                          (default 10); a second signal exits at once\n"
           "  --trusted-proxy CIDR    a reverse proxy (10.0.0.0/8, ::1, ...) whose X-Forwarded-For\n"
           "                          or Forwarded names the client; repeatable\n"
           "  --address-rate R        requests a second per address, 0 for no limit (default 100)\n"
           "  --sign-in-rate R        sign-ins a second per address, 0 for no limit (default 0.5)\n"
           "  --player-rate R         names and scores a second per player, 0 for no limit (default 1)\n"
           "  --board-cache-ms MS     how long the best hundred are kept in memory (default 1000;\n"
           "                          changes through this server show at once, through others\n"
           "                          on the same database within this time)\n"
           "  --allow-origin URL      a browser page's origin (http[s]://host[:port]) that may call\n"
           "                          the server; repeatable; no others get CORS headers\n"
           "  --reverify              check every stored run again with this build, on\n"
           "                          --verify-workers threads, report each that does not verify\n"
           "                          and exit (3 when a run no longer verifies); runs of another\n"
           "                          game version are kept, runs that fail are marked, none removed\n"
           "  --export                write every board (each kept period) as JSON lines to\n"
           "                          standard output and exit\n"
           "  --web-root DIR          serve the browser build in DIR (scripts/build_web.sh) under\n"
           "                          /play/, and /watch/PLAYER_ID or /watch/run/RUN_ID to watch a\n"
           "                          run in it; the boards' page at / links to them\n"
           "  --help                  this text\n";
}

// The arguments come without the program's name, since the first element is already read as an
// option. Given twice, a plain option keeps its last value, while --trusted-proxy and
// --allow-origin add up.
options_result parse_server_options(const std::vector<std::string>& args) {
    options_result r;
    server_options& o = r.options;
    std::vector<address_range> proxies;
    // Each function returns false for a value it refuses, and the loop words the error. They hold
    // references to this call's locals, so the table must not outlive it. The three replay limits
    // test for more than 0 themselves, because to_number lets 0 through for the rates and budgets,
    // where it means no limit.
    const std::map<std::string, std::function<bool(const std::string&)>> with_value{
        {"--data-dir", [&](const std::string& v) { o.data_dir = v; return !v.empty(); }},
        {"--database", [&](const std::string& v) { o.database_url = v; return !v.empty(); }},
        {"--web-root", [&](const std::string& v) { o.web_root = v; return !v.empty(); }},
        {"--listen", [&](const std::string& v) { o.http.listen = v; return !v.empty(); }},
        {"--port", [&](const std::string& v) { return to_int(v, o.http.port, 0, 65535); }},
        {"--threads", [&](const std::string& v) { return to_int(v, o.threads, 1, 256); }},
        {"--verify-workers", [&](const std::string& v) { return to_int(v, o.verify_workers, 1, 256); }},
        {"--verify-queue", [&](const std::string& v) { return to_int(v, o.verify_queue, 1, 100000); }},
        {"--max-replay-bytes", [&](const std::string& v) { return to_int(v, o.limits.max_replay_bytes, 1, 1 << 30); }},
        {"--replay-seconds", [&](const std::string& v) { return to_number(v, o.replay.max_simulated_seconds) && o.replay.max_simulated_seconds > 0; }},
        {"--replay-cpu-seconds", [&](const std::string& v) { return to_number(v, o.replay.max_cpu_seconds) && o.replay.max_cpu_seconds > 0; }},
        {"--request-timeout", [&](const std::string& v) { return to_seconds(v, o.http.request_timeout); }},
        {"--idle-timeout", [&](const std::string& v) { return to_seconds(v, o.http.idle_timeout); }},
        {"--header-timeout", [&](const std::string& v) { return to_seconds(v, o.http.header_timeout); }},
        {"--stop-timeout", [&](const std::string& v) { return to_seconds(v, o.stop_timeout); }},
        {"--replay-wall-seconds", [&](const std::string& v) { return to_number(v, o.replay.max_wall_seconds) && o.replay.max_wall_seconds > 0; }},
        {"--check-budget-player", [&](const std::string& v) { return to_number(v, o.limits.check_budget.player_seconds); }},
        {"--check-budget-address", [&](const std::string& v) { return to_number(v, o.limits.check_budget.address_seconds); }},
        {"--max-connections-per-address", [&](const std::string& v) { return to_int(v, o.http.max_connections_per_address, 1, 1000000); }},
        {"--trusted-proxy", [&](const std::string& v) {
             // Ranges gather in a local list and become the trusted set after the loop, when all
             // of them are known.
             const auto range = parse_address_range(v);
             if (!range) return false;
             proxies.push_back(*range);
             return true;
         }},
        {"--max-body-mib", [&](const std::string& v) {
             std::size_t mib = 0;
             if (!to_int(v, mib, 1, 1 << 20)) return false;
             // MiB to bytes: 256 << 20 is 268435456. The cap of 1 << 20 MiB keeps the result
             // within 2^40, which fits a 64-bit size_t.
             o.http.max_body_memory = mib << 20;
             return true;
         }},
        {"--max-connections", [&](const std::string& v) { return to_int(v, o.http.max_connections, 1, 1000000); }},
        {"--address-rate", [&](const std::string& v) {
             if (!to_number(v, o.limits.address_rate)) return false;
             // The burst follows the rate, so --address-rate 100 sets it to 200. Without the
             // option both keep their defaults from api_limits.
             o.limits.address_burst = 2 * o.limits.address_rate;
             return true;
         }},
        {"--board-cache-ms", [&](const std::string& v) {
             int ms = 0;
             if (!to_int(v, ms, 0, 60000)) return false;
             o.limits.board_cache_time = std::chrono::milliseconds(ms);
             return true;
         }},
        {"--sign-in-rate", [&](const std::string& v) { return to_number(v, o.limits.sign_in_rate); }},
        {"--player-rate", [&](const std::string& v) { return to_number(v, o.limits.player_rate); }},
        {"--allow-origin", [&](const std::string& v) {
             // The normalised form is what gets stored, not the text as typed.
             std::string origin = normalized_origin(v);
             if (origin.empty()) return false;
             o.http.cors.origins.push_back(std::move(origin));
             return true;
         }},
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Returns before the checks after the loop, so --help needs no database option beside it.
        // Arguments after it are not looked at, but a bad one before it has already ended the
        // parse.
        if (a == "--help") {
            o.help = true;
            return r;
        }
        // These three take no value, so the next argument is left for the next round.
        // --check-replay is not in the usage text, as it turns the process into a replay-checking
        // child.
        if (a == "--check-replay" || a == "--reverify" || a == "--export") {
            (a == "--check-replay" ? o.check_replay : a == "--reverify" ? o.reverify : o.export_boards) = true;
            continue;
        }
        const auto it = with_value.find(a);
        if (it == with_value.end()) {
            r.error = "unknown option " + a;
            return r;
        }
        if (i + 1 >= args.size()) {
            r.error = a + " needs a value";
            return r;
        }
        // The step to the value happens whatever it looks like: in "--data-dir --help" the second
        // word becomes the directory. The error message reads args[i] after the step and so quotes
        // the value.
        if (!it->second(args[++i])) {
            r.error = "bad value for " + a + ": " + args[i];
            return r;
        }
    }
    o.http.proxies = trusted_proxies(std::move(proxies));
    // The flags add up as integers, so a sum above 1 means two different modes; the same one given
    // twice still counts once.
    if (o.reverify + o.export_boards + o.check_replay > 1) r.error = "--reverify, --export and --check-replay go alone";
    // A replay-checking child is excused from naming a database. Tested last, this message
    // replaces the one above when both apply.
    if (o.data_dir.empty() && o.database_url.empty() && !o.check_replay) r.error = "--data-dir or --database is needed";
    return r;
}

} // namespace srv
