// Every level run a player can make verifies: random plays from the splash
// (see honest_play.hpp), each recorded run played again on a fresh host.
// The short form runs here; scripts/honest_runs.sh runs thousands of plays
// through the same test with PP_HONEST_PLAYS, PP_HONEST_FIRST_SEED and
// PP_HONEST_SECONDS.
#include <gtest/gtest.h>

#include <cstdlib>

#include "honest_play.hpp"

namespace {

std::uint64_t setting(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

TEST(honest_runs, every_recorded_run_verifies) {
    const std::uint64_t plays = setting("PP_HONEST_PLAYS", 30);
    const std::uint64_t first = setting("PP_HONEST_FIRST_SEED", 1);
    const double seconds = static_cast<double>(setting("PP_HONEST_SECONDS", 150));
    std::size_t runs = 0, failed = 0, under_ads = 0, ad_up = 0;
    for (std::uint64_t seed = first; seed < first + plays; ++seed) {
        const honest_play play = play_honestly(seed, seconds);
        runs += play.runs.size();
        for (const eng::replay& r : play.runs)
            for (const eng::replay_value& v : r.carried)
                if ((v.name == "ad_network.shows" || v.name == "ad_network.on_screen") && !v.value.empty()) {
                    ++under_ads;
                    if (v.name == "ad_network.on_screen") ++ad_up;
                }
        for (const honest_failure& f : verify_play(play)) {
            ++failed;
            ADD_FAILURE() << "seed " << seed << ", run " << f.run << " of " << play.runs.size() << ": " << f.why
                          << "\n  the play: " << play.story;
        }
    }
    std::printf("honest runs: %llu plays from seed %llu, %zu runs (%zu entered under an ad, %zu with it up), %zu failed\n",
                static_cast<unsigned long long>(plays), static_cast<unsigned long long>(first), runs, under_ads, ad_up, failed);
}

} // namespace
