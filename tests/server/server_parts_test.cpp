// The server's small parts: names, rate limits, the checking pool, metrics,
// options.
#include "server/board_cache.hpp"
#include "server/metrics.hpp"
#include "server/player_names.hpp"
#include "server/rate_limiter.hpp"
#include "server/secrets.hpp"
#include "server/cors.hpp"
#include "server/server_options.hpp"
#include "server/verification_pool.hpp"
#include "test_verifier.hpp"

#include <gtest/gtest.h>

#include <latch>
#include <map>
#include <mutex>

namespace srv {
namespace {

TEST(player_names, accepts_what_players_type_and_refuses_what_breaks_the_board) {
    struct row {
        std::string name;
        bool good;
    };
    // The name with a NUL is built with an explicit length, because a plain literal would end at
    // the NUL and test "nul" instead. Literals such as "\xe2\x80\xae" "evil" are split because a
    // hex escape takes in all hex digits that follow, and the e of "evil" is one.
    const std::vector<row> rows{
        {"Ace", true},
        {"a", true},
        {"Sixteen_chars_ok", true},
        {"Zoë Ærø ñandú", true},
        {"宇宙のパイロット", true},                              // 8 characters, 24 bytes
        {"🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀", true},  // 16 characters, 64 bytes
        {"", false},
        {"   ", false},
        {"Seventeen_chars_x", false},
        {"🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀", false},
        {"tab\there", false},
        {"new\nline", false},
        {std::string("nul\0x", 5), false},
        {"del\x7f", false},
        {"c1\xc2\x85", false},          // NEL
        {"sep\xe2\x80\xa8", false},     // U+2028
        {"Ace#1234", false},            // the tag is the server's
        {"\xc3", false},                // cut short
        {"\xc0\xaf", false},            // overlong '/'
        {"\xed\xa0\x80", false},        // a surrogate
        {"\xf4\x90\x80\x80", false},    // past U+10FFFF
        {"\xff", false},
        {"a\x80", false},
        // Ordinary names in several scripts, with spaces, digits and emoji.
        {"Пилот Иван", true},
        {"Ελλάδα 2", true},
        {"नमस्ते", true},
        {"مرحبا", true},
        {"Ace مرحبا", true},        // Latin with one script that is not Cyrillic or Greek
        {"한국어 ok", true},
        {"東京タワー", true},
        {"ace-of_spades!", true},
        {"Hearts \xe2\x9d\xa4\xef\xb8\x8f", true},  // U+2764 U+FE0F
        // Invisible, direction-changing and look-alike text.
        {"\xe2\x80\xae" "evil", false},            // U+202E right-to-left override
        {"ev\xe2\x80\x8b" "il", false},            // U+200B zero-width space
        {"\xef\xbb\xbf" "Ace", false},             // U+FEFF byte order mark
        {"Ace\xc2\xa0Pilot", false},               // U+00A0 no-break space
        {"Ace\xe3\x80\x80Pilot", false},          // U+3000 ideographic space
        {"Ace\xe2\x80\x8d", false},               // U+200D zero-width joiner
        {"a\xe2\x81\xa6" "b", false},              // U+2066 left-to-right isolate
        {"\xd8\x9c" "abc", false},                 // U+061C Arabic letter mark
        {"\xe3\x85\xa4", false},                  // U+3164 Hangul filler
        {"\xcc\x81", false},                       // a combining acute accent alone
        {"\xcc\x81\xcc\x88\xcc\xa3", false},       // marks alone
        {"e\xcc\x81\xcc\x81", false},              // the same mark twice
        {"P\xd0\xb0yPal", false},                  // Cyrillic a among Latin
        {"\xd0\xa0ilot", false},                   // Cyrillic Er for P
        {"Ace\xce\xb1", false},                    // Latin and Greek
        {"1\xd9\xa2", false},                      // two digit systems
        {"\xee\x80\x80", false},                  // private use
        {"\xcd\xb8", false},                       // unassigned U+0378
    };
    // check_name reports a refusal through a non-empty problem, so an empty one means the name was
    // accepted. The name is printed on a mismatch to show which row failed.
    for (const auto& r : rows) EXPECT_EQ(check_name(r.name).problem.empty(), r.good) << r.name;
}

// check_name returns the composed form in name, and the limit of 16 characters applies to that
// form. In the second case the last o and U+0301 become one ó, which brings 17 code points down to
// 16.
TEST(player_names, names_are_kept_in_nfc_and_counted_after_it) {
    // "e" with a combining acute is one character, stored composed.
    EXPECT_EQ(check_name("Zoe\xcc\x88").name, "Zo\xc3\xab");
    EXPECT_EQ(check_name("Ace").name, "Ace");
    // Seventeen code points as typed, sixteen once composed.
    EXPECT_EQ(check_name("Sixteen_chars_oo\xcc\x81").name, "Sixteen_chars_o\xc3\xb3");
    // Also 17 code points, but plain letters have nothing to compose with, so the name stays too
    // long.
    EXPECT_FALSE(check_name("Sixteen_chars_ooo").problem.empty());
    // Hangul jamo compose into one syllable.
    EXPECT_EQ(check_name("\xe1\x84\x80\xe1\x85\xa1").name, "\xea\xb0\x80");
}

TEST(player_names, tags_are_four_digits) {
    // Short tags are padded with zeros to four digits, so 7 becomes 0007.
    EXPECT_EQ(tagged_name("Ace", 7), "Ace#0007");
    EXPECT_EQ(tagged_name("Ace", 9999), "Ace#9999");
    // A tag of 10000 or more would need a fifth digit. The draws are random, so 200 of them sample
    // the range and do not prove it.
    for (int i = 0; i < 200; ++i) EXPECT_LT(random_tag(), 10000u);
}

TEST(secrets, tokens_and_ids_are_random_hex_and_digests_are_sha256) {
    EXPECT_TRUE(is_player_id(new_player_id()));
    EXPECT_NE(new_token(), new_token());
    EXPECT_EQ(new_token().size(), 64u);
    // An id has to be checked for its form, not just for being there: a path is refused, and so
    // are 32 characters of G, which is not a hex digit.
    EXPECT_FALSE(is_player_id("../../etc/passwd"));
    EXPECT_FALSE(is_player_id(std::string(32, 'G')));
    // The published SHA-256 digest of "abc", which pins both the algorithm and the lower-case hex
    // output.
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(rate_limiter, a_burst_then_the_rate_and_keys_apart) {
    rate_limiter limiter(2, 4);  // 2 a second, bursts of 4
    // The test hands in its own times, so it needs no sleeping and does not depend on how fast it
    // runs.
    const auto t0 = rate_limiter::clock::time_point{} + std::chrono::hours(1);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(limiter.allow("a", t0)) << i;
    EXPECT_FALSE(limiter.allow("a", t0));
    // At 2 a second the next request is half a second away; the answer is in whole seconds and
    // rounds up to 1, so a client is not told to retry at once.
    EXPECT_EQ(limiter.retry_after("a", t0), 1);
    EXPECT_TRUE(limiter.allow("b", t0));
    // After 400 ms only 0.8 of a request has come back, which is not enough; at 500 ms it is a
    // whole one. The refusal in between must cost nothing, or the next call would fail.
    EXPECT_FALSE(limiter.allow("a", t0 + std::chrono::milliseconds(400)));
    EXPECT_TRUE(limiter.allow("a", t0 + std::chrono::milliseconds(500)));
    // A long pause refills no more than the burst.
    const auto later = t0 + std::chrono::hours(1);
    // An hour at 2 a second would be 7200 requests, but the store for a key is capped at the burst
    // of 4.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(limiter.allow("a", later));
    EXPECT_FALSE(limiter.allow("a", later));
}

TEST(rate_limiter, the_table_stays_bounded_and_forgets_refilled_keys) {
    // One request a second, a burst of one and room for three keys.
    rate_limiter limiter(1, 1, 3);
    const auto t0 = rate_limiter::clock::time_point{} + std::chrono::hours(1);
    EXPECT_TRUE(limiter.allow("a", t0));
    EXPECT_TRUE(limiter.allow("b", t0));
    EXPECT_TRUE(limiter.allow("c", t0));
    EXPECT_FALSE(limiter.allow("d", t0));  // full, and nobody has refilled
    EXPECT_EQ(limiter.tracked(), 3u);
    // Five seconds later a, b and c have long refilled their single request. A full key behaves
    // like one never seen, so it can be forgotten without letting anyone exceed the limit, and d
    // gets its place.
    EXPECT_TRUE(limiter.allow("d", t0 + std::chrono::seconds(5)));
    EXPECT_LE(limiter.tracked(), 3u);
}

TEST(rate_limiter, rate_zero_is_no_limit) {
    rate_limiter limiter(0, 1);
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(limiter.allow("a"));
    // With no limit there is nothing to remember, so the thousand calls must leave no key in the
    // table.
    EXPECT_EQ(limiter.tracked(), 0u);
}

TEST(verification_pool, clients_take_turns_none_holds_more_than_half_and_a_full_queue_turns_work_away) {
    test::gated_verifier gate;
    // The callbacks write to these from the pool's worker, so they are declared outside the pool's
    // scope and outlive it.
    std::mutex mutex;
    std::vector<std::string> order;
    // Counts the five checks that are accepted: a1, a2, a3, b1 and c1. The refused a4 and d1 must
    // not call back, and the exact list compared at the end would show it if they had.
    std::latch all_done(5);
    {
        // One worker makes the order of checks definite, and the queue has room for four waiting
        // ones.
        verification_pool pool(gate, {}, 1, 4);
        const auto submit = [&](const std::string& client, const std::string& name) {
            return pool.submit(std::make_shared<const std::string>(test::test_replay(1, name)), client, nullptr,
                               [&, name](verification v) {
                                   EXPECT_EQ(v.verdict, replay_verdict::verified) << name;
                                   std::lock_guard lock(mutex);
                                   order.push_back(name);
                                   all_done.count_down();
                               });
        };
        using q = verification_pool::queued_as;
        EXPECT_EQ(submit("a", "a1"), q::waiting);
        // Without this wait a1 might still be in the queue when the next ones come. It would then
        // count toward a's share, and a3 could be refused instead of a4.
        gate.wait_for_entered(1);  // the worker holds the first one
        EXPECT_EQ(submit("a", "a2"), q::waiting);
        EXPECT_EQ(submit("a", "a3"), q::waiting);
        // Half of the four places is two, taken by a2 and a3. The check that is already running
        // does not count, and the refusal comes while two places are still free for others.
        EXPECT_EQ(submit("a", "a4"), q::client_full);  // half the queue is a's already
        EXPECT_EQ(submit("b", "b1"), q::waiting);
        EXPECT_EQ(submit("c", "c1"), q::waiting);
        // Waiting are a2, a3, b1 and c1; the running a1 is not included. The queue is now full for
        // everybody, so d is refused although it has nothing waiting.
        EXPECT_EQ(pool.queued(), 4u);
        EXPECT_EQ(submit("d", "d1"), q::queue_full);
        // Nothing can finish until the gate opens, which is what kept the counts above steady.
        gate.open();
        all_done.wait();
    }
    // b and c come before a's second waiting check, not after all of a's.
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "a2", "b1", "c1", "a3"}));
}

// The gate holds the check "running"; two more will wait behind it.
struct held_pool {
    // The members below are all set up before this body runs, so it can submit at once. It returns
    // only when the worker holds "running", so whatever a test submits next is sure to wait in the
    // queue.
    held_pool() {
        submit("running");
        gate.wait_for_entered(1);
    }
    test::gated_verifier gate;
    // Guards verdicts, which callbacks fill while a test may be reading it.
    std::mutex mutex;
    std::map<std::string, replay_verdict> verdicts;
    // Three answers: "running" and two more. Each test must submit exactly two checks of its own;
    // with fewer, all.wait() would never return.
    std::latch all{3};
    verification_pool pool{gate, {}, 1, 8};  // last, so that it goes first
    // The check's name is also its client, so each check belongs to a different client and the
    // limit per client does not come into play.
    void submit(const std::string& name, verification_pool::stop_flag stop = nullptr) {
        pool.submit(std::make_shared<const std::string>(test::test_replay(1, name)), name, std::move(stop),
                    [this, name](verification v) {
                        // The verdict is stored before the latch counts down, so a test that has
                        // waited on the latch can read the map without the lock.
                        std::lock_guard lock(mutex);
                        verdicts[name] = v.verdict;
                        all.count_down();
                    });
    }
};

TEST(verification_pool, a_check_whose_client_left_while_it_waited_is_dropped_unchecked) {
    held_pool p;
    // The flag is shared between the test and the pool: the test keeps its own pointer and can set
    // it after the check was handed over.
    auto gone = std::make_shared<std::atomic<bool>>(false);
    p.submit("left", gone);
    p.submit("stays");
    // Set while the worker is still held at the gate, so the flag is already up when the worker
    // gets to this check. "stays" passed no flag and must still be checked.
    gone->store(true);
    p.gate.open();
    p.all.wait();
    EXPECT_EQ(p.verdicts["running"], replay_verdict::verified);
    EXPECT_EQ(p.verdicts["left"], replay_verdict::cancelled);
    EXPECT_EQ(p.verdicts["stays"], replay_verdict::verified);
}

TEST(verification_pool, a_stop_answers_the_waiting_checks_at_once_and_lets_the_running_one_finish) {
    held_pool p;
    p.submit("w1");
    p.submit("w2");
    // The waiting checks have their answers by the time this returns. Their callbacks take
    // p.mutex, so the test must not hold it here, or the two would block each other.
    p.pool.stop_waiting();
    {
        std::lock_guard lock(p.mutex);  // answered before the running check ends
        EXPECT_EQ(p.verdicts["w1"], replay_verdict::cancelled);
        EXPECT_EQ(p.verdicts["w2"], replay_verdict::cancelled);
        // count() is used because operator[] would add an entry for "running" with a default
        // verdict. The gate is still shut, so no answer can be there yet.
        EXPECT_EQ(p.verdicts.count("running"), 0u);
    }
    p.gate.open();
    p.all.wait();
    // Stopping cancels only what was waiting: the running check ends with its real verdict once
    // the gate opens.
    EXPECT_EQ(p.verdicts["running"], replay_verdict::verified);
}

TEST(verification_pool, a_checker_that_throws_is_a_rejection_not_a_crash) {
    // An exception that left the worker's thread would end the whole process. The pool has to
    // catch it and still call back, or done.wait() below would hang.
    struct throwing : replay_verifier {
        verification verify(std::string_view, const replay_limits&) const override {
            throw std::runtime_error("boom");
        }
    } checker;
    // Declared before the pool so that they are still there when it is destroyed. The callback
    // stores the result before it counts down, which makes got readable after the wait.
    std::latch done(1);
    verification got;
    verification_pool pool(checker, {}, 1, 1);
    pool.submit(std::make_shared<const std::string>("x"), "a", nullptr, [&](verification v) {
        got = v;
        done.count_down();
    });
    done.wait();
    EXPECT_EQ(got.verdict, replay_verdict::malformed);
}

TEST(board_cache, serves_from_memory_while_fresh_and_reads_again_after_a_change) {
    int reads = 0, renders = 0;
    std::int64_t best = 10;
    // Stands in for the store: it counts its calls and gives at most three entries, scored best,
    // best - 1 and best - 2. It sees a change to best only when it is called again.
    const auto read = [&](int n) {
        ++reads;
        std::vector<board_entry> out;
        for (int i = 0; i < std::min(n, 3); ++i) out.push_back({std::to_string(i), "n", i, best - i});
        return out;
    };
    const auto render = [&](const std::vector<board_entry>& list) {
        ++renders;
        std::string text;
        for (const auto& e : list) text += std::to_string(e.score) + ";";
        return text;
    };
    // An hour is far longer than the test takes, so nothing goes stale by itself and only drop()
    // can cause a new read.
    board_cache cache(std::chrono::hours(1));
    EXPECT_EQ(cache.top(2, read, render), "10;9;");
    // A larger limit than the first one still needs no second read, so the first read must have
    // fetched more than the two entries asked for.
    EXPECT_EQ(cache.top(10, read, render), "10;9;8;");
    EXPECT_EQ(cache.top(2, read, render), "10;9;");
    EXPECT_EQ(reads, 1);
    // The texts for limits 2 and 10 were made once each; the second request for 2 got the finished
    // text back.
    EXPECT_EQ(renders, 2);  // each limit made once
    best = 50;
    // Limit 1 has no text yet, but it is made from the list in memory, so it shows the old 10 and
    // not the new 50.
    EXPECT_EQ(cache.top(1, read, render), "10;");  // still the kept list
    // Both the list and the texts made from it must go: limit 2, whose text was "10;9;", gives
    // "50;49;" afterwards. One read serves both calls that follow.
    cache.drop();
    EXPECT_EQ(cache.top(1, read, render), "50;");
    EXPECT_EQ(cache.top(2, read, render), "50;49;");
    EXPECT_EQ(reads, 2);

    // With a lifetime of zero nothing is fresh a second time, so two equal calls add two reads to
    // the earlier two.
    board_cache uncached(std::chrono::milliseconds(0));
    uncached.top(1, read, render);
    uncached.top(1, read, render);
    EXPECT_EQ(reads, 4);
}

TEST(board_cache, each_board_keeps_its_current_period_only_and_a_change_drops_that_board_alone) {
    std::map<std::string, std::int64_t> best{{"weekly/2027-W01", 10}, {"weekly/2027-W02", 70}, {"daily/2027-01-04", 5}};
    // Makes a read function for one board. It copies the key because it is used after this call
    // has ended, but refers to best, so it gives the value at the time of reading.
    const auto reader = [&](const board_key& key) {
        return [&, key](int) {
            return std::vector<board_entry>{{"a", "n", 0, best[key.board + "/" + key.period]}};
        };
    };
    const auto render = [](const std::vector<board_entry>& list) { return std::to_string(list.at(0).score); };
    period_caches caches(std::chrono::hours(1));
    const board_key w1{"weekly", "2027-W01"}, w2{"weekly", "2027-W02"}, day{"daily", "2027-01-04"};
    EXPECT_EQ(caches.of(w1)->top(1, reader(w1), render), "10");
    EXPECT_EQ(caches.of(day)->top(1, reader(day), render), "5");
    // These change the data behind the caches without telling them. Old values in the answers that
    // follow prove that they came from memory.
    best["weekly/2027-W01"] = 11;
    best["daily/2027-01-04"] = 6;
    EXPECT_EQ(caches.of(w1)->top(1, reader(w1), render), "10");  // held
    // The week turns: the new week's entries at once, never the old week's.
    EXPECT_EQ(caches.of(w2)->top(1, reader(w2), render), "70");
    // Only the weekly board is dropped. The daily one still answers 5 although its data says 6,
    // and shows 6 after its own drop.
    caches.drop("weekly");
    EXPECT_EQ(caches.of(day)->top(1, reader(day), render), "5");  // another board, untouched
    caches.drop("daily");
    EXPECT_EQ(caches.of(day)->top(1, reader(day), render), "6");
    best["daily/2027-01-04"] = 7;
    // No board is named here: a rename concerns each held board that lists the player. The daily
    // list has "a", so it is read again and gives 7.
    caches.drop_if_held("a");
    EXPECT_EQ(caches.of(day)->top(1, reader(day), render), "7");
}

TEST(board_cache, a_rename_drops_it_only_for_a_player_it_holds_or_while_it_is_being_read) {
    int reads = 0;
    std::string name = "old";
    // A hook that runs in the middle of a read, used at the end to place a rename exactly there.
    std::function<void()> during_read;
    const auto read = [&](int) {
        ++reads;
        if (during_read) during_read();
        return std::vector<board_entry>{{"a", name, 0, 30}, {"b", name, 1, 20}};
    };
    const auto render = [](const std::vector<board_entry>& list) {
        std::string text;
        for (const auto& e : list) text += e.player_id + "=" + e.player_name + ";";
        return text;
    };
    board_cache cache(std::chrono::hours(1));
    cache.top(2, read, render);
    // This player is not in the list, so the cached names stay right and the list is kept. The old
    // names and the single read below show it.
    cache.drop_if_held("far-down");
    name = "new";
    EXPECT_EQ(cache.top(2, read, render), "a=old;b=old;");
    EXPECT_EQ(reads, 1);
    // b is in the list, so the list is dropped and the next call picks up the new name for both
    // players.
    cache.drop_if_held("b");
    EXPECT_EQ(cache.top(2, read, render), "a=new;b=new;");
    EXPECT_EQ(reads, 2);
    // A rename landing while a read is under way: that read's answer is not kept.
    cache.drop();
    during_read = [&] {
        during_read = nullptr;
        cache.drop_if_held("far-down");
    };
    // The drop comes from inside the read, before the list is known, so the cache cannot tell
    // whether the player is in it and must assume so. It comes on the same thread too, so the
    // cache must not hold an ordinary lock while it reads.
    cache.top(2, read, render);
    EXPECT_EQ(reads, 3);
    cache.top(2, read, render);
    // A fourth read shows that the third one's list was not kept. It may have been read before the
    // rename and would have shown the old name for up to an hour.
    EXPECT_EQ(reads, 4);
}

TEST(metrics, prometheus_text_has_counters_gauge_and_histograms) {
    metrics m;
    // The gauge is a function and not a stored number, so the text shows the queue's length at the
    // moment it is made.
    m.set_queue_gauge([] { return std::size_t{3}; });
    // Of the two times for this route, 0.002 falls within the 0.0025 bucket and 0.02 does not.
    // Prometheus buckets are cumulative, so that one reads 1 while +Inf, like the count, reads 2.
    m.record_request(route::top, 200, 0.002);
    m.record_request(route::top, 200, 0.02);
    m.record_request(route::post_score, 422, 0.3);
    m.record_verification(true, 0.1);
    m.record_verification(false, 0.2);
    const std::string text = m.prometheus_text();
    EXPECT_NE(text.find("pp_http_requests_total{route=\"top\",status=\"200\"} 2\n"), std::string::npos);
    EXPECT_NE(text.find("pp_http_requests_total{route=\"post_score\",status=\"422\"} 1\n"), std::string::npos);
    EXPECT_NE(text.find("pp_http_request_duration_seconds_bucket{route=\"top\",le=\"0.0025\"} 1\n"), std::string::npos);
    EXPECT_NE(text.find("pp_http_request_duration_seconds_bucket{route=\"top\",le=\"+Inf\"} 2\n"), std::string::npos);
    EXPECT_NE(text.find("pp_http_request_duration_seconds_count{route=\"top\"} 2\n"), std::string::npos);
    EXPECT_NE(text.find("pp_verification_queue_length 3\n"), std::string::npos);
    EXPECT_NE(text.find("pp_verifications_total{result=\"accepted\"} 1\n"), std::string::npos);
    EXPECT_NE(text.find("pp_verifications_total{result=\"rejected\"} 1\n"), std::string::npos);
    EXPECT_NE(text.find("# TYPE pp_http_request_duration_seconds histogram\n"), std::string::npos);
}

TEST(cors, origins_are_kept_as_browsers_send_them_and_the_rest_refused) {
    // Kept origins have scheme and host in lower case, no final slash and no default port: 443
    // goes from https and 80 from http, while 8000 stays. Browsers send that form, so a plain
    // comparison with the Origin header is enough. The port 123456 is refused as it is beyond
    // 65535.
    const struct {
        const char* given;
        const char* kept;  // "" refused
    } rows[] = {
        {"http://127.0.0.1:8000", "http://127.0.0.1:8000"},
        {"HTTPS://Play.Example.ORG/", "https://play.example.org"},
        {"https://play.example.org:443", "https://play.example.org"},
        {"http://localhost:80", "http://localhost"},
        {"http://[::1]:8080", "http://[::1]:8080"},
        {"http://127.0.0.1:8000/index.html", ""},  // an origin has no path
        {"http://127.0.0.1:8000?x", ""},
        {"http://user@127.0.0.1", ""},
        {"http://127.0.0.1:", ""},
        {"http://127.0.0.1:123456", ""},
        {"ftp://127.0.0.1", ""},
        {"null", ""},
        {"*", ""},
        {"http://", ""},
        {"http://a b", ""},
    };
    for (const auto& r : rows) EXPECT_EQ(normalized_origin(r.given), r.kept) << r.given;
}

TEST(server_options, allow_origin_is_repeatable_and_refuses_what_is_not_an_origin) {
    // The first origin has a final slash and the expected one has not: options go through the same
    // clean-up as above, and repeating the flag adds to the list in the order given.
    const auto two = parse_server_options({"--data-dir", "d", "--allow-origin", "http://127.0.0.1:8000/",
                                           "--allow-origin", "https://play.example.org"});
    ASSERT_EQ(two.error, "");
    EXPECT_EQ(two.options.http.cors.origins,
              (std::vector<std::string>{"http://127.0.0.1:8000", "https://play.example.org"}));
    EXPECT_TRUE(parse_server_options({"--data-dir", "d"}).options.http.cors.origins.empty());
    // The wildcard is refused like any other text that is not an origin, and so is a flag with no
    // value after it.
    EXPECT_NE(parse_server_options({"--data-dir", "d", "--allow-origin", "*"}).error, "");
    EXPECT_NE(parse_server_options({"--data-dir", "d", "--allow-origin"}).error, "");
}

TEST(server_options, limits_for_checks_connections_and_proxies) {
    // Each number differs from the others around it or from its default, so a value that landed in
    // the wrong field would show.
    const auto o = parse_server_options({"--data-dir", "d", "--trusted-proxy", "127.0.0.1", "--trusted-proxy",
                                         "10.0.0.0/8", "--check-budget-player", "0", "--check-budget-address", "90",
                                         "--replay-cpu-seconds", "2", "--replay-wall-seconds", "7", "--idle-timeout",
                                         "5", "--header-timeout", "3", "--stop-timeout", "4",
                                         "--max-connections-per-address", "9"});
    ASSERT_EQ(o.error, "");
    const auto at = [](const char* a) { return boost::asio::ip::make_address(a); };
    EXPECT_TRUE(o.options.http.proxies.trusts(at("10.20.30.40")));
    EXPECT_TRUE(o.options.http.proxies.trusts(at("127.0.0.1")));
    EXPECT_FALSE(o.options.http.proxies.trusts(at("127.0.0.2")));
    // Zero is taken for a check budget, unlike for the wall time and the stop timeout, where it is
    // refused at the end of this test.
    EXPECT_EQ(o.options.limits.check_budget.player_seconds, 0);
    EXPECT_EQ(o.options.limits.check_budget.address_seconds, 90);
    EXPECT_EQ(o.options.replay.max_cpu_seconds, 2);
    EXPECT_EQ(o.options.replay.max_wall_seconds, 7);
    EXPECT_EQ(o.options.http.idle_timeout, std::chrono::seconds(5));
    EXPECT_EQ(o.options.http.header_timeout, std::chrono::seconds(3));
    EXPECT_EQ(o.options.stop_timeout, std::chrono::seconds(4));
    EXPECT_EQ(o.options.http.max_connections_per_address, 9u);
    const auto defaults = parse_server_options({"--data-dir", "d"}).options;
    EXPECT_TRUE(defaults.http.proxies.empty());
    EXPECT_EQ(defaults.http.max_connections, 0u);  // from the descriptor limit, once started
    EXPECT_EQ(defaults.replay.max_cpu_seconds, 5);
    // An IPv4 address has 32 bits, so a prefix of 40 is impossible, and a word is no address at
    // all.
    for (const char* bad : {"10.0.0.0/40", "everyone", ""})
        EXPECT_NE(parse_server_options({"--data-dir", "d", "--trusted-proxy", bad}).error, "") << bad;
    EXPECT_NE(parse_server_options({"--data-dir", "d", "--replay-wall-seconds", "0"}).error, "");
    EXPECT_NE(parse_server_options({"--data-dir", "d", "--stop-timeout", "0"}).error, "");
}

TEST(server_options, the_documented_command_and_bad_values) {
    const auto good = parse_server_options({"--data-dir", "/tmp/x", "--port", "8787"});
    EXPECT_EQ(good.error, "");
    EXPECT_EQ(good.options.http.port, 8787);
    EXPECT_EQ(good.options.http.listen, "127.0.0.1");  // loopback unless told
    // A database address is enough by itself; the data directory is not needed with it.
    const auto listen = parse_server_options({"--database", "postgresql://h/db", "--listen", "0.0.0.0"});
    EXPECT_EQ(listen.error, "");
    EXPECT_EQ(listen.options.http.listen, "0.0.0.0");
    // The flag takes no value: the word after it must be read as the next option, or the database
    // would be lost.
    const auto reverify = parse_server_options({"--reverify", "--database", "postgresql://h/db", "--verify-workers", "3"});
    EXPECT_EQ(reverify.error, "");
    EXPECT_TRUE(reverify.options.reverify && !reverify.options.export_boards);
    EXPECT_EQ(reverify.options.verify_workers, 3);
    EXPECT_TRUE(parse_server_options({"--data-dir", "d", "--export"}).options.export_boards);
    // Each list breaks one rule. 65536 is one past the highest port, and "80x" must not pass as 80
    // with the rest ignored. The empty list names no storage; its message is printed as "(none)"
    // because back() must not be called on an empty vector.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {},
             {"--data-dir"},
             {"--data-dir", "d", "--port", "65536"},
             {"--data-dir", "d", "--port", "-1"},
             {"--data-dir", "d", "--port", "80x"},
             {"--data-dir", "d", "--threads", "0"},
             {"--data-dir", "d", "--address-rate", "fast"},
             {"--data-dir", "d", "--bogus", "1"},
             {"--reverify"},                                   // the operators' commands need the storage
             {"--export", "--reverify", "--data-dir", "d"},    // and go alone
             {"--export", "--check-replay"},
         })
        EXPECT_NE(parse_server_options(bad).error, "") << (bad.empty() ? "(none)" : bad.back());
}

} // namespace
} // namespace srv
