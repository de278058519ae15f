// The last and the best run kept by the front-ends: the best is replaced
// only by a better score, and a damaged kept best gives way.
#include <gtest/gtest.h>

#include "game/host/run_keeper.hpp"
#include "platform/random_source.hpp"

namespace {

eng::replay run_scoring(std::int64_t score) {
    eng::replay r;
    r.game_version = "test";
    r.start.scene = "fase1";
    r.ticks = 10;
    r.claim = {score, "gameover", 10, static_cast<std::uint64_t>(score) * 31};
    return r;
}

// -1 means nothing is kept and -2 that the bytes do not decode; no test score is negative, so a
// failure tells the two apart.
std::int64_t score_in(const std::optional<std::vector<std::uint8_t>>& bytes) {
    if (!bytes) return -1;
    eng::replay_read r = eng::decode_replay(*bytes);
    return r.ok ? r.value.claim.score : -2;
}

// True keeps the runs as text, false as bytes; both forms must behave alike.
class run_keeping : public ::testing::TestWithParam<bool> {};

TEST_P(run_keeping, keeps_the_last_run_and_the_best_score) {
    eng::memory_storage last, best;
    eng::debug_log log;
    run_keeper keeper(last, best, GetParam(), log);
    // 300 replaces the last run but not the best. The repeated 900 reads the same whether or not
    // an equal score replaces the best.
    struct step { std::int64_t score, last, best; } steps[] = {{500, 500, 500}, {300, 300, 500}, {900, 900, 900}, {900, 900, 900}};
    for (const step& s : steps) {
        keeper.keep(run_scoring(s.score));
        EXPECT_EQ(score_in(keeper.last()), s.last);
        EXPECT_EQ(score_in(keeper.best()), s.best);
    }
    // A new keeper (the next start) reads the kept best before replacing it.
    run_keeper again(last, best, GetParam(), log);
    // A keeper that took the best as empty at its start would let 800 in.
    again.keep(run_scoring(800));
    EXPECT_EQ(score_in(again.best()), 900);
}

TEST_P(run_keeping, a_damaged_best_gives_way_with_a_log_line) {
    eng::memory_storage last, best;
    best.contents = "not a replay at all";
    eng::debug_log log;
    run_keeper keeper(last, best, GetParam(), log);
    keeper.keep(run_scoring(10));
    EXPECT_EQ(score_in(keeper.best()), 10);
    EXPECT_TRUE(log.contains("replays: the kept best run is unreadable"));
}

INSTANTIATE_TEST_SUITE_P(slots, run_keeping, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "as_text" : "as_bytes"; });

TEST(base64, round_trips_every_length_and_refuses_junk) {
    eng::random_source rng(5);
    // 0 to 39 covers the three remainders modulo 3, so endings with no, one and two padding signs.
    for (int n = 0; n < 40; ++n) {
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(rng.next_u32()));
        const std::string text = to_base64(bytes);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(from_base64(text), bytes) << n;
    }
    // A fixed pair pins the alphabet; a round trip alone would pass with any consistent one.
    EXPECT_EQ(to_base64(std::vector<std::uint8_t>{'M', 'a', 'n'}), "TWFu");
    // A bad length, padding in the wrong place or too much of it, and a line break are refused
    // whole.
    for (const char* junk : {"abc", "ab=c", "a===", "ab\ncd==", "=abc", "ab==cd=="}) EXPECT_FALSE(from_base64(junk)) << junk;
}

} // namespace
