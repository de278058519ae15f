// Mutation fuzzing of replays: real runs recorded by the autopilot (and any
// replay files given) are changed at random, in their bytes and in what
// they hold, their checksum mostly made good again so that the change
// reaches the reader and the game behind it, and each is read and checked
// as the server checks a posted run. A case is refused, or read and played
// to its end; never a crash, a hang, undefined behaviour (in a sanitized
// build), or a play form that disagrees with the reader.
//
//   pp_replay_fuzz [--seed S] [--cases N] [--first K] [--keep DIR] [--quiet] [--trace] [FILE.ppr ...]
//   pp_replay_fuzz --flood FILE EVENTS   writes a replay of EVENTS two-byte events
//
// Files given join three short runs the autopilot records here, and are
// mutated in one case in two hundred. Case K of seed S is the same on
// every run, so `--first K --cases 1` repeats it; in a sanitized build a
// case that fails is written to DIR/failing.ppr before the process stops.
// Prints one JSON line: cases, refused, played, the longest check of an
// unchanged file, and the slowest check of a changed one against it: its
// CPU time over the unchanged file's, for a run as long (a run longer than
// it may take as much longer as it is longer). A case over half again that
// is measured once more beside the unchanged file, and the lower figure kept,
// so a moment of load elsewhere does not count as a slow case.
//
// [SECTION] corpus     the runs mutated
// [SECTION] mutations  what is done to them
// [SECTION] cases      reading and checking one
#include <algorithm>
#include <bit>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "game/bot/autopilot_run.hpp"
#include "game/host/replay_check.hpp"
#include "platform/input_events.hpp"
#include "platform/random_source.hpp"
#include "platform/replay/byte_stream.hpp"
#include "platform/replay/replay.hpp"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define PP_FUZZ_SANITIZED 1
#endif

namespace {

using bytes = std::vector<std::uint8_t>;

// ============================================================================
// [SECTION] corpus
// ============================================================================

// A recorded run's start with `events` events of two bytes each (a finger
// taken away), 32 a tick: the largest input a body of its size can hold,
// for measuring what reading it costs.
bytes flood(std::size_t events) {
    eng::replay_read r = eng::decode_replay(autopilot_replay(1, false, 20));
    if (!r.ok) return {};
    r.value.events.clear();
    constexpr std::size_t per_tick = 32;
    r.value.ticks = r.value.claim.frames = static_cast<std::uint32_t>(events / per_tick + 1);
    eng::input_event lift;
    lift.type = eng::input_event::kind::touch_cancel;
    for (std::size_t i = 0; i < events; ++i) r.value.events.push_back({static_cast<std::uint32_t>(i / per_tick), lift});
    return eng::encode_replay(r.value);
}

bool read_file(const std::string& path, bytes& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return !out.empty();
}

// ============================================================================
// [SECTION] mutations
// ============================================================================

constexpr float odd_floats[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 1.0f / 60, 1e-7f, 1e-30f, 1e30f, -1e30f,
                                FLT_MAX, -FLT_MAX, FLT_MIN, 1e-45f, INFINITY, -INFINITY, NAN, 2147483648.0f,
                                9.3e18f, -9.3e18f, 1e9f, -1e9f, 65536.0f, 10.0f, 1e-3f, 3.0f, 1e8f, -1e8f};
constexpr double odd_doubles[] = {0.0, -0.0, 1.0, -1.0, 1e-300, 1e300, -1e300, DBL_MAX, INFINITY, -INFINITY,
                                  NAN, 9.3e18, 1e9, 1e12, 4e9, 0.02, 86400.0 * 365};
constexpr std::int64_t odd_ints[] = {0, 1, -1, 2, 9, 10, 63, 64, 127, 128, 255, 256, 32767, 65535, 65536,
                                     INT32_MAX, INT32_MIN, std::int64_t{1} << 32, 999'999'999, 1'000'000'000,
                                     INT64_MAX, INT64_MIN, INT64_MAX / 2};

class mutator {
public:
    explicit mutator(std::uint64_t seed) : rng_(seed) {}

    int below(int n) { return n <= 1 ? 0 : rng_.range_int(0, n); }
    bool chance(int percent) { return below(100) < percent; }
    std::size_t at(std::size_t size) { return size == 0 ? 0 : static_cast<std::size_t>(rng_.next_u32() % size); }
    std::uint8_t byte() { return static_cast<std::uint8_t>(rng_.next_u32()); }
    float odd_float() { return chance(20) ? rng_.range_float(-1000, 1000) : odd_floats[below(std::size(odd_floats))]; }
    double odd_double() { return odd_doubles[below(std::size(odd_doubles))]; }
    std::int64_t odd_int() {
        return chance(20) ? static_cast<std::int64_t>(rng_.next_u32()) - INT32_MAX : odd_ints[below(std::size(odd_ints))];
    }
    std::uint64_t wide() { return (static_cast<std::uint64_t>(rng_.next_u32()) << 32) | rng_.next_u32(); }

    // Changes to the bytes between the version and the checksum.
    void in_bytes(bytes& b, std::string& did) {
        if (b.size() < 12) return;
        const std::size_t lo = 6, hi = b.size() - 4;
        const std::size_t p = lo + at(hi - lo);
        switch (below(10)) {
            case 0: b[p] ^= static_cast<std::uint8_t>(1u << below(8)); did += " flip"; break;
            case 1: b[p] = byte(); did += " byte"; break;
            case 2: b[p] = static_cast<std::uint8_t>(b[p] + below(33) - 16); did += " nudge"; break;
            case 3: {
                eng::byte_writer w;
                if (chance(50)) w.varint(static_cast<std::uint64_t>(odd_int()));
                else w.zigzag(odd_int());
                overwrite(b, p, hi, w.bytes());
                did += " varint";
                break;
            }
            case 4: {
                eng::byte_writer w;
                w.f32(odd_float());
                overwrite(b, p, hi, w.bytes());
                did += " f32";
                break;
            }
            case 5: {
                eng::byte_writer w;
                w.f64(odd_double());
                overwrite(b, p, hi, w.bytes());
                did += " f64";
                break;
            }
            case 6: {
                const std::size_t n = std::min<std::size_t>(1 + at(64), hi - p);
                b.erase(b.begin() + static_cast<std::ptrdiff_t>(p), b.begin() + static_cast<std::ptrdiff_t>(p + n));
                did += " cut";
                break;
            }
            case 7: {
                bytes extra(1 + at(64));
                for (auto& x : extra) x = byte();
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(p), extra.begin(), extra.end());
                did += " insert";
                break;
            }
            case 8: {
                const std::size_t from = lo + at(hi - lo);
                const std::size_t n = std::min<std::size_t>(1 + at(256), hi - from);
                const bytes chunk(b.begin() + static_cast<std::ptrdiff_t>(from),
                                  b.begin() + static_cast<std::ptrdiff_t>(from + n));
                b.insert(b.begin() + static_cast<std::ptrdiff_t>(p), chunk.begin(), chunk.end());
                did += " copy";
                break;
            }
            default: b.resize(p + 4); did += " truncate"; break;
        }
    }

    // Changes to what the replay holds, written back whole: these reach
    // the game itself.
    void in_replay(eng::replay& r, std::string& did) {
        switch (below(9)) {
            case 0: in_start(r.start, did); break;
            case 1: {
                did += " ticks";
                r.ticks = chance(50) ? static_cast<std::uint32_t>(odd_int())
                                     : r.ticks + static_cast<std::uint32_t>(below(7)) - 3;
                break;
            }
            case 2: case 3: in_events(r, did); break;
            case 4: {
                did += " carried";
                if (r.carried.empty() || chance(30)) r.carried.push_back({"score", "0"});
                eng::replay_value& v = r.carried[at(r.carried.size())];
                switch (below(4)) {
                    case 0: v.value = std::to_string(odd_int()); break;
                    case 1: {
                        char buf[24];
                        std::snprintf(buf, sizeof buf, "%llx", static_cast<unsigned long long>(
                                                                   chance(50) ? std::bit_cast<std::uint32_t>(odd_float())
                                                                              : std::bit_cast<std::uint64_t>(odd_double())));
                        v.value = buf;
                        break;
                    }
                    case 2: v.name = "unknown" + std::to_string(below(3)); break;
                    default: v.value = chance(50) ? "" : std::string(1 + at(300), ','); break;
                }
                break;
            }
            case 5: {
                did += " setting";
                if (r.settings.empty() || chance(30))
                    r.settings.push_back({"fase" + std::to_string(below(10)), eng::settings_store::kind::integer, 1, 0, {}});
                eng::replay_setting& s = r.settings[at(r.settings.size())];
                if (chance(60)) {
                    s.type = eng::settings_store::kind::integer;
                    s.i = static_cast<std::int32_t>(std::clamp<std::int64_t>(odd_int(), INT32_MIN, INT32_MAX));
                } else if (chance(50)) {
                    s.type = eng::settings_store::kind::real;
                    s.f = odd_float();
                } else {
                    s.type = eng::settings_store::kind::text;
                    s.s = std::string(at(40), 'x');
                }
                break;
            }
            case 6: {
                did += " claim";
                if (chance(50)) r.claim.frames = static_cast<std::uint32_t>(odd_int());
                else r.claim.score = odd_int();
                break;
            }
            case 7: {
                did += " scene";
                const char* scenes[] = {"fase1", "fase2", "fase8", "fase1_solo", "menu", "splash", "gameover", ""};
                r.start.scene = scenes[below(std::size(scenes))];
                break;
            }
            default: {
                did += " more_ticks";
                r.ticks += 1 + static_cast<std::uint32_t>(at(600));
                if (chance(50)) r.claim.frames = r.ticks;
                break;
            }
        }
    }

private:
    static void overwrite(bytes& b, std::size_t p, std::size_t hi, const bytes& with) {
        for (std::size_t i = 0; i < with.size() && p + i < hi; ++i) b[p + i] = with[i];
    }

    void in_start(eng::replay_start& s, std::string& did) {
        did += " start";
        switch (below(8)) {
            case 0: s.random_state = wide(); break;
            case 1: s.random_inc = wide(); break;
            case 2: s.game_time = odd_double(); break;
            case 3: s.unscaled_time = odd_double(); break;
            case 4: s.frame = static_cast<std::uint64_t>(odd_int()); break;
            case 5: s.fixed_owed = odd_double(); break;
            case 6: s.stick = {odd_float(), odd_float()}; break;
            default: s.touches.push_back({static_cast<int>(odd_int() & 0xff), {odd_float(), odd_float()}, false}); break;
        }
    }

    eng::input_event odd_event() {
        using K = eng::input_event::kind;
        eng::input_event e;
        e.type = static_cast<K>(below(static_cast<int>(K::touch_cancel) + 1));
        e.finger = chance(70) ? below(3) : static_cast<int>(odd_int() & 0x3f);
        e.position = chance(50) ? eng::vec2{static_cast<float>(below(640)), static_cast<float>(below(360))}
                                : eng::vec2{odd_float(), odd_float()};
        if (e.type == K::axis) e.position = {rng_.range_float(-1, 1), rng_.range_float(-1, 1)};
        e.k = static_cast<eng::key>(below(static_cast<int>(eng::key::count)));
        e.on = chance(50);
        const char* names[] = {"botaopause", "bt_retry", "bt_desistir", "ad_close", "fase1", "bt_continuar", "", "x"};
        e.text = names[below(std::size(names))];
        return e;
    }

    void in_events(eng::replay& r, std::string& did) {
        did += " events";
        const std::uint32_t last = r.ticks;
        switch (below(5)) {
            case 0: {  // a new event anywhere
                const std::uint32_t f = last == 0 ? 0 : static_cast<std::uint32_t>(at(last + 1));
                auto it = std::find_if(r.events.begin(), r.events.end(), [&](const auto& e) { return e.frame > f; });
                r.events.insert(it, {f, odd_event()});
                break;
            }
            case 1:  // one left out
                if (!r.events.empty()) r.events.erase(r.events.begin() + static_cast<std::ptrdiff_t>(at(r.events.size())));
                break;
            case 2:  // a burst in one frame
                if (!r.events.empty()) {
                    const std::size_t i = at(r.events.size());
                    const eng::replay_event e = r.events[i];
                    r.events.insert(r.events.begin() + static_cast<std::ptrdiff_t>(i), 1 + at(chance(90) ? 20 : 5000), e);
                }
                break;
            case 3:  // one changed in place
                if (!r.events.empty()) {
                    eng::replay_event& e = r.events[at(r.events.size())];
                    const std::uint32_t f = e.frame;
                    e.event = odd_event();
                    e.frame = f;
                }
                break;
            default:  // one moved to a neighbouring frame, keeping the order
                if (!r.events.empty()) {
                    const std::size_t i = at(r.events.size());
                    const std::uint32_t lo = i == 0 ? 0 : r.events[i - 1].frame;
                    const std::uint32_t hi = i + 1 < r.events.size() ? r.events[i + 1].frame : last;
                    r.events[i].frame = lo + static_cast<std::uint32_t>(at(hi - lo + 1));
                }
                break;
        }
    }

    eng::random_source rng_;
};

void fix_checksum(bytes& b) {
    if (b.size() < 10) return;
    const std::uint32_t c = eng::crc32(std::span<const std::uint8_t>(b).first(b.size() - 4));
    for (int i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<std::uint8_t>(c >> (8 * i));
}

// ============================================================================
// [SECTION] cases
// ============================================================================

struct options {
    std::uint64_t seed = 1;
    std::uint64_t first = 0, cases = 1000;
    std::string keep;
    std::string flood_file;
    std::uint64_t flood_events = 0;
    bool quiet = false;
    bool trace = false;  // name each case before it is checked
    std::vector<std::string> files;
};

struct tally {
    std::uint64_t cases = 0, refused = 0, played = 0, matched = 0, faults = 0;
    double original_cpu = 0;        // the longest check of an unchanged file
    std::uint32_t original_ticks = 1;  // and the ticks it played
    std::size_t original_index = 0;    // and which file of the corpus it is
    double slowest = 0;             // the highest CPU time of a case over what its length allows
    double slowest_cpu = 0;
    std::uint32_t slowest_ticks = 0;
    std::uint64_t slowest_number = 0;
    std::string slowest_edits;
    std::map<std::string, std::uint64_t> reasons;
};

const bytes* current_case = nullptr;
std::string current_name;  // "case N of seed S (edits)"
std::string keep_dir;

#if defined(PP_FUZZ_SANITIZED)
void keep_failing_case() {
    if (!current_case) return;
    std::fprintf(stderr, "pp_replay_fuzz: stopped in %s\n", current_name.c_str());
    if (keep_dir.empty()) return;
    const std::string path = keep_dir + "/failing.ppr";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(current_case->data(), 1, current_case->size(), f);
        std::fclose(f);
        std::fprintf(stderr, "pp_replay_fuzz: the failing case is in %s\n", path.c_str());
    }
}
#endif

double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The reason's first words, for the summary.
std::string reason_of(const std::string& error) {
    const std::string tail = error.substr(error.find(':') == std::string::npos ? 0 : error.find(':') + 1);
    std::string out;
    int words = 0;
    for (char c : tail) {
        if (c == ' ' && !out.empty() && ++words == 4) break;
        if (c != ' ' || !out.empty()) out += c;
    }
    return out;
}

// Reads and checks one file; false on a fault the harness itself sees.
bool check_case(const bytes& b, tally& t, double& cpu, std::uint32_t& ticks, std::string& fault) {
    current_case = &b;
    const double t0 = cpu_seconds();
    const eng::replay_read read = eng::decode_replay(b);
    std::vector<std::uint8_t> form;
    const std::string form_error =
        eng::read_play_form(b, {}, [&](std::span<const std::uint8_t> p) { form.insert(form.end(), p.begin(), p.end()); });
    if (form_error != read.error) {
        fault = "the play form's reading says \"" + form_error + "\", the reader \"" + read.error + "\"";
        return false;
    }
    if (!read.ok) {
        ++t.refused;
        ++t.reasons[reason_of(read.error)];
        cpu = cpu_seconds() - t0;
        return true;
    }
    if (form != eng::play_form(read.value)) {
        fault = "the play form read from the file differs from the decoded replay's";
        return false;
    }
    const eng::replay_read again = eng::decode_replay(eng::encode_replay(read.value));
    if (!again.ok || eng::play_form(again.value) != form) {
        fault = "the replay written again does not read back the same";
        return false;
    }
    const replay_result played = play_replay(read.value);
    cpu = cpu_seconds() - t0;
    if (!played.read) {
        ++t.refused;
        ++t.reasons[reason_of(played.error)];
        return true;
    }
    ++t.played;
    if (played.matches) ++t.matched;
    ticks = played.got.frames;
    return true;
}

// What a check of `ticks` ticks may cost: as much as the unchanged file's,
// or as much longer as the run is longer.
double allowed_cpu(double original_cpu, std::uint32_t original_ticks, std::uint32_t ticks) {
    return original_cpu * std::max(1.0, static_cast<double>(ticks) / original_ticks);
}

constexpr double recheck_above = 1.5;

// The case's CPU time over what it may cost, both measured again now.
double ratio_now(const bytes& b, const bytes& original, std::uint32_t ticks) {
    tally scratch;
    double original_cpu = 0, cpu = 0;
    std::uint32_t original_ticks = 0, case_ticks = 0;
    std::string fault;
    check_case(original, scratch, original_cpu, original_ticks, fault);
    check_case(b, scratch, cpu, case_ticks, fault);
    return cpu / allowed_cpu(original_cpu, std::max<std::uint32_t>(original_ticks, 1), ticks);
}

int usage() {
    std::fputs("usage: pp_replay_fuzz [--seed S] [--cases N] [--first K] [--keep DIR] [--quiet] [--trace] [FILE.ppr ...]\n"
               "       pp_replay_fuzz --flood FILE EVENTS\n",
               stderr);
    return 2;
}

bool parse(int argc, char** argv, options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto number = [&](std::uint64_t& v) {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            v = std::strtoull(argv[++i], &end, 10);
            return end && *end == '\0';
        };
        if (a == "--seed") {
            if (!number(o.seed)) return false;
        } else if (a == "--cases") {
            if (!number(o.cases)) return false;
        } else if (a == "--first") {
            if (!number(o.first)) return false;
        } else if (a == "--keep" && i + 1 < argc) {
            o.keep = argv[++i];
        } else if (a == "--flood" && i + 1 < argc) {
            o.flood_file = argv[++i];
            if (!number(o.flood_events)) return false;
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (!a.starts_with("--")) {
            o.files.push_back(a);
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    options o;
    if (!parse(argc, argv, o)) return usage();
    keep_dir = o.keep;
    if (!o.flood_file.empty()) {
        const bytes b = flood(o.flood_events);
        std::ofstream out(o.flood_file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        return b.empty() || !out ? 1 : 0;
    }
#if defined(PP_FUZZ_SANITIZED)
    __sanitizer_set_death_callback(keep_failing_case);
#endif
    std::vector<bytes> corpus;
    corpus.push_back(autopilot_replay(1, false, 20));
    corpus.push_back(autopilot_replay(2, true, 20));
    corpus.push_back(autopilot_replay(3, false, 35));
    const std::size_t recorded = corpus.size();
    for (const std::string& f : o.files) {
        bytes b;
        if (!read_file(f, b)) {
            std::fprintf(stderr, "pp_replay_fuzz: cannot read \"%s\"\n", f.c_str());
            return 2;
        }
        corpus.push_back(std::move(b));
    }
    tally t;
    for (const bytes& b : corpus) {
        double cpu = 0;
        std::uint32_t ticks = 0;
        std::string fault;
        tally unchanged;
        if (b.empty() || !check_case(b, unchanged, cpu, ticks, fault) || unchanged.matched != 1) {
            std::fprintf(stderr, "pp_replay_fuzz: a file of the corpus does not verify %s\n", fault.c_str());
            return 1;
        }
        if (cpu > t.original_cpu) {
            t.original_cpu = cpu;
            t.original_index = static_cast<std::size_t>(&b - corpus.data());
            t.original_ticks = std::max<std::uint32_t>(ticks, 1);
        }
    }
    for (std::uint64_t n = o.first; n < o.first + o.cases; ++n) {
        // Each case from its own numbers alone, so any one can be run again.
        mutator m(o.seed * 0x9e3779b97f4a7c15ULL + n);
        // The files given (a whole campaign, say) are few and slow to
        // check: one case in two hundred.
        const std::size_t pick = o.files.empty() || m.below(200) != 0
                                     ? m.at(recorded)
                                     : recorded + m.at(corpus.size() - recorded);
        bytes b = corpus[pick];
        std::string did;
        if (m.chance(60)) {
            eng::replay_read r = eng::decode_replay(b);
            if (r.ok) {
                const int edits = 1 + m.below(3);
                for (int i = 0; i < edits; ++i) m.in_replay(r.value, did);
                b = eng::encode_replay(r.value);
            }
        }
        if (did.empty() || m.chance(30)) {
            const int edits = 1 + m.below(4);
            for (int i = 0; i < edits; ++i) m.in_bytes(b, did);
        }
        if (m.chance(95)) fix_checksum(b);
        double cpu = 0;
        std::uint32_t ticks = 0;
        std::string fault;
        ++t.cases;
        const std::string edits = did.empty() ? "none" : did.substr(1);
        current_name = "case " + std::to_string(n) + " of seed " + std::to_string(o.seed) + " (" + edits + ")";
        // A sanitizer's report stops the process at once: the last line
        // named is the case that made it.
        if (o.trace) std::fprintf(stderr, "pp_replay_fuzz: %s\n", current_name.c_str());
        if (!check_case(b, t, cpu, ticks, fault)) {
            ++t.faults;
            std::fprintf(stderr, "pp_replay_fuzz: %s: %s\n", current_name.c_str(), fault.c_str());
        }
        double ratio = cpu / allowed_cpu(t.original_cpu, t.original_ticks, ticks);
        // A busy machine can slow one check by half again; a case that is
        // truly slow stays slow when measured once more beside the file it
        // is judged against.
        if (ratio > recheck_above) ratio = std::min(ratio, ratio_now(b, corpus[t.original_index], ticks));
        if (ratio > t.slowest) {
            t.slowest = ratio;
            t.slowest_cpu = cpu;
            t.slowest_ticks = ticks;
            t.slowest_number = n;
            t.slowest_edits = edits;
        }
        if (!o.quiet && (n - o.first + 1) % 1000 == 0)
            std::fprintf(stderr, "pp_replay_fuzz: %llu cases\n", static_cast<unsigned long long>(n - o.first + 1));
    }
    current_case = nullptr;
    std::string reasons;
    for (const auto& [why, count] : t.reasons) {
        std::string escaped;
        for (char c : why) escaped += (c == '"' || c == '\\') ? ' ' : c;
        reasons += (reasons.empty() ? "" : ", ") + std::string("\"") + escaped + "\": " + std::to_string(count);
    }
    std::printf("{\"seed\": %llu, \"first\": %llu, \"cases\": %llu, \"refused\": %llu, \"played\": %llu, \"matched\": %llu, "
                "\"faults\": %llu, \"unchanged_cpu\": %.4f, \"unchanged_ticks\": %u, \"slowest\": %.3f, "
                "\"slowest_cpu\": %.4f, \"slowest_ticks\": %u, \"slowest_case\": %llu, \"slowest_edits\": \"%s\", "
                "\"reasons\": {%s}}\n",
                static_cast<unsigned long long>(o.seed), static_cast<unsigned long long>(o.first),
                static_cast<unsigned long long>(t.cases), static_cast<unsigned long long>(t.refused),
                static_cast<unsigned long long>(t.played), static_cast<unsigned long long>(t.matched),
                static_cast<unsigned long long>(t.faults), t.original_cpu, t.original_ticks, t.slowest, t.slowest_cpu,
                t.slowest_ticks, static_cast<unsigned long long>(t.slowest_number), t.slowest_edits.c_str(),
                reasons.c_str());
    return t.faults == 0 ? 0 : 1;
}
