// Records and re-simulates replays through the game host; built natively and
// for wasm32-wasi, so scripts/test.sh can check that a run recorded by one
// build plays out the same in the other. Files go through standard input
// and output (a WASI program under node sees no directories).
//
//   replay_check record SEED fixed|jitter SECONDS > FILE
//       the autopilot plays from the start-up scene for at most SECONDS of
//       frames (1/60 s each, or 1/144 to 1/20 s as a busy phone gives them)
//       and writes the level run's replay
//   replay_check verify < FILE
//       prints: score=N final_scene=NAME frames=N state_hash=HEX matches=0|1
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/bot/autopilot_run.hpp"
#include "game/host/replay_check.hpp"

namespace {

int usage() {
    std::fputs("usage: replay_check record SEED fixed|jitter SECONDS > FILE | replay_check verify < FILE\n", stderr);
    return 2;
}

int record(std::uint64_t seed, bool jitter, double seconds) {
    const std::vector<std::uint8_t> bytes = autopilot_replay(seed, jitter, seconds);
    if (bytes.empty()) {
        std::fputs("replay_check: no level was played\n", stderr);
        return 1;
    }
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0 ? 0 : 1;
}

int verify() {
    std::vector<std::uint8_t> bytes;
    unsigned char buf[65536];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    const replay_result r = verify_replay(bytes);
    if (!r.read) {
        std::fprintf(stderr, "replay_check: %s\n", r.error.c_str());
        return 2;
    }
    std::printf("score=%lld final_scene=%s frames=%u state_hash=%016llx matches=%d\n",
                static_cast<long long>(r.got.score), r.got.final_scene.c_str(), r.got.frames,
                static_cast<unsigned long long>(r.got.state_hash), r.matches ? 1 : 0);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "verify") == 0) return verify();
    if (argc == 5 && std::strcmp(argv[1], "record") == 0) {
        const bool jitter = std::strcmp(argv[3], "jitter") == 0;
        if (!jitter && std::strcmp(argv[3], "fixed") != 0) return usage();
        return record(std::strtoull(argv[2], nullptr, 10), jitter, std::strtod(argv[4], nullptr));
    }
    return usage();
}
