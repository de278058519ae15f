// The leaderboard and nickname in the menu: the post of the high score at
// each menu start (controlemenu.AddScore), the leaderboard pop-up
// (raking_nuvem) and the nickname pop-up (tela_nick), against the scripted
// leaderboard and game services.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/run_state.hpp"
#include "game/services/local_leaderboard.hpp"
#include "game/services/raking_nuvem.hpp"
#include "game/services/tela_nick.hpp"
#include "game/services/watch_link.hpp"
#include "finger_reach.hpp"
#include "menu_test_world.hpp"
#include "platform/animator.hpp"
#include "platform/raster/utf8.hpp"
#include "platform/raster/font.hpp"
#include "platform/raster/scene_renderer.hpp"
#include "platform/services/scripted_leaderboard.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/outline.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"

namespace {

using eng::leaderboard_entry;

// A run viewer that keeps what it was asked to play.
struct asked_viewer final : eng::run_viewer {
    // One entry for each watch_run call, in call order. The bytes are moved in whole, so a test
    // can compare them with the replay that the board handed out.
    std::vector<std::vector<std::uint8_t>> runs;
    bool has_best_run() override { return false; }
    void watch_best_run() override {}
    void watch_run(std::vector<std::uint8_t> file) override { runs.push_back(std::move(file)); }
};

// Fixture for a menu whose leaderboard service is the scripted one. Requests show up in
// board.calls as soon as they are made, while the answers need later frames, so tests press first,
// check the request, and then run frames before reading the screen.
class board_world : public menu_test::menu_world {
protected:
    eng::scripted_leaderboard board;

    // The base SetUp has to run first, because the service tick it leaves in w is copied here and
    // wrapped. The copy is captured by value: calling w.service_tick from inside its own
    // replacement would recurse without end.
    void SetUp() override {
        menu_world::SetUp();
        svc.leaderboard = &board;
        auto others = w.service_tick;
        w.service_tick = [this, others](float step) {
            others(step);
            board.tick(w, step);
        };
    }
    // The tick with a zero step completes the sign-in on the spot, without running a menu frame,
    // so it can come before open() and the menu then starts already signed in.
    void sign_in() {
        games.sign_in_anonymously(nullptr);
        games.tick(w, 0);
    }
    // Menu open, signed in, a nickname stored: the ranking button opens the leaderboard.
    void open_ranking() {
        // With no stored nickname the same button opens the nickname pop-up instead, and without a
        // sign-in the leaderboard fetches nothing, so both must be in place before the press.
        w.store.set_string("nome", "Ace");
        sign_in();
        open();
        press("bt_ranking");
        frames(2);  // the answers
    }
    raking_nuvem& rk() { return *named("pop_ranking").get<raking_nuvem>(); }
    // Any cell, on the page shown or not.
    std::string text(const std::string& name) {
        // A missing object fails the test by name and yields an empty string, so the test goes on.
        // An object that exists must carry a ui_text, because that pointer is not checked.
        eng::scene_object* o = w.find_even_inactive(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->get<eng::ui_text>()->text : std::string();
    }
    // Rows count from 1 and the number is appended to the kind: cell("nome", 1) reads "nome1".
    // Plain "nome" is a different object, the input field of the nickname pop-up.
    std::string cell(const char* kind, int row) { return text(kind + std::to_string(row)); }
    bool loading() {
        // A loading object that is gone counts as not loading. Only its own active flag is read,
        // so a hidden parent makes no difference.
        eng::scene_object* l = rk().loading.get();
        return l && l->active_self();
    }
    // Counts the recorded requests that begin with the prefix; rfind with position 0 can match
    // only at the start. "get_scores" therefore counts every board, while "get_scores weekly 10"
    // narrows it to one.
    int calls(const std::string& prefix) const {
        return static_cast<int>(std::count_if(board.calls.begin(), board.calls.end(),
                                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    // Asks for the data again in the open pop-up, without closing it, and gives the answers two
    // frames to arrive. Tests that must look while the answer is still pending call
    // atualizar_perfil themselves.
    void refill() {
        rk().atualizar_perfil();
        frames(2);
    }
    // Builds n entries with ranks from 0 and scores falling by 10: table(3) holds id0, id1 and id2
    // with 1000, 990 and 980. On screen the first one reads as rank 1, name P0, score 01000.
    static std::vector<leaderboard_entry> table(int n) {
        std::vector<leaderboard_entry> t;
        for (int i = 0; i < n; ++i)
            t.push_back({"id" + std::to_string(i), "P" + std::to_string(i) + "#0000", i, 1000.0 - 10 * i});
        return t;
    }
};

// ---- the post at menu start ------------------------------------------------------

TEST_F(board_world, the_menu_start_posts_the_high_score_and_logs_the_entry_as_json) {
    w.store.set_int("highscore", 1200);
    // The quotes inside the name check that the log line is escaped; written raw they would end
    // the JSON string early and the parse below would fail.
    board.player_name = "Zoë \"Ace\"#0042";
    open();
    EXPECT_EQ(board.calls, (std::vector<std::string>{"add_score ranking 1200"}));
    EXPECT_EQ(w.store.get_int("gravou"), 1) << "at once, without waiting";
    frames(2);
    const std::string& last = w.log.lines().back();
    // With exceptions turned off a bad line gives a discarded value, which is not an object. The
    // ASSERT then stops the test and prints the line before any key is read.
    nlohmann::json j = nlohmann::json::parse(last, nullptr, false);
    ASSERT_TRUE(j.is_object()) << last;
    EXPECT_EQ(j["playerName"], "Zoë \"Ace\"#0042");
    EXPECT_EQ(j["score"], 1200.0);
    // Ranks in entries count from 0; only the screen adds one.
    EXPECT_EQ(j["rank"], 0);
}

TEST_F(board_world, no_high_score_no_post_and_a_refused_post_is_logged) {
    // No high score is stored yet, so this start must neither post nor set the flag. The second
    // start below differs in having a score to post.
    open();
    EXPECT_TRUE(board.calls.empty());
    EXPECT_EQ(w.store.get_int("gravou"), 0);

    w.store.set_int("highscore", 50);
    sign_in();
    // Must be scripted before the menu loads again, since the post is made during the menu start
    // itself.
    board.fail_next_add_score("timeout");
    w.load_scene_now("menu");
    frames(3);
    EXPECT_EQ(calls("add_score"), 1);
    EXPECT_TRUE(w.log.contains("unhandled error: leaderboard post: timeout"));
}

TEST_F(board_world, a_menu_opened_without_a_sign_in_posts_and_logs_no_unhandled_error) {
    w.store.set_int("highscore", 50);
    // sign_in is left out on purpose, and the service answers with its sign-in refusal. Unlike the
    // timeout in the test above, this failure is expected, so it gets a plain log line and not an
    // unhandled error.
    board.fail_next_add_score("player is not signed in");
    open();
    frames(3);
    EXPECT_EQ(calls("add_score"), 1) << "the post is still attempted";
    EXPECT_TRUE(w.log.contains("leaderboard post: not signed in, so the high score is not posted"));
    EXPECT_FALSE(w.log.contains("unhandled error"));
}

// ---- the leaderboard pop-up --------------------------------------------------------

TEST_F(board_world, names_show_up_to_their_first_hash) {
    // Three cases of the cut: a hash after the name, no hash at all, where the whole name stays,
    // and a hash in first place, which leaves an empty name.
    board.top = {{"a", "Ace#4821", 0, 300}, {"b", "Plain Name", 1, 200}, {"c", "#1234", 2, 100}};
    open_ranking();
    EXPECT_EQ(cell("nome", 1), "Ace");
    EXPECT_EQ(cell("nome", 2), "Plain Name");
    EXPECT_EQ(cell("nome", 3), "");
}

TEST_F(board_world, a_1200_score_shows_five_digits_and_the_best_player_shows_rank_1) {
    // The flag says a score has been posted. Without it the pop-up does not ask for the player's
    // own entry, and the rank would not be filled in.
    w.store.set_int("gravou", 1);
    w.store.set_int("highscore", 1200);
    board.top = {{"me", "Ace#0001", 0, 1200}};
    board.own = board.top[0];
    open_ranking();
    // Scores are padded with zeros to five digits, so 1200 reads 01200. The own entry has rank 0,
    // shown as 1.
    EXPECT_EQ(cell("pontos", 1), "01200");
    EXPECT_EQ(text("posicaoatual"), "1");
    EXPECT_EQ(text("nomeatual"), "Ace");
    EXPECT_EQ(text("melhor_ponto"), "01200");
    EXPECT_FALSE(loading());
}

TEST_F(board_world, rows_past_a_short_answer_keep_what_they_showed) {
    board.top = table(10);
    open_ranking();
    std::vector<std::string> before;
    // Name and score are joined with a bar so one comparison covers both cells. Row r lands at
    // index r - 1.
    for (int r = 1; r <= 10; ++r) before.push_back(cell("nome", r) + "|" + cell("pontos", r));
    board.top = {{"x", "New#1", 0, 5}, {"y", "Two", 1, 4}, {"z", "Three", 2, 3}};
    refill();
    // The row count follows the latest answer, down from ten to three, although the texts of rows
    // 4 to 10 are left alone.
    EXPECT_EQ(rk().ranking_i, 3);
    EXPECT_EQ(cell("nome", 1), "New");
    EXPECT_EQ(cell("pontos", 3), "00003");
    for (int r = 4; r <= 10; ++r)
        EXPECT_EQ(cell("nome", r) + "|" + cell("pontos", r), before[static_cast<std::size_t>(r - 1)]) << r;
}

TEST_F(board_world, without_a_posted_score_only_the_top_list_is_fetched) {
    // The board does have an entry for the player, so the missing rank below can only come from
    // the pop-up not asking. No high score is stored, so the menu start posts nothing and the flag
    // stays 0.
    board.own = leaderboard_entry{"me", "Ace", 4, 10};
    open_ranking();
    EXPECT_EQ(w.store.get_int("gravou"), 0);
    EXPECT_EQ(calls("get_scores ranking 10"), 1);
    EXPECT_EQ(calls("get_player_score"), 0);
    EXPECT_EQ(text("posicaoatual"), "NO ENTRY YET") << "nothing posted: no board has the player";
}

TEST_F(board_world, a_failed_top_list_takes_loading_down_and_leaves_the_rows_as_they_were) {
    board.top = table(10);
    open_ranking();
    // Loading has to be down before the second fetch; otherwise seeing it up later would prove
    // nothing about that fetch.
    ASSERT_FALSE(loading());
    std::string first = cell("nome", 1);
    board.top = table(2);
    board.fail_next_scores("timeout");
    // Holding the answers back opens a window in which loading can be observed. The fetch is
    // started directly because refill would expect its answers within its two frames.
    board.hold = true;
    rk().atualizar_perfil();
    frames(1);
    EXPECT_TRUE(loading()) << "while the answer is on its way";
    board.hold = false;
    frames(2);
    EXPECT_FALSE(loading()) << "nothing is on its way any more";
    EXPECT_EQ(cell("nome", 1), first);
    EXPECT_TRUE(w.log.contains("unhandled error: leaderboard top list: timeout"));
}

TEST_F(board_world, a_failed_own_entry_read_keeps_the_rank) {
    w.store.set_int("gravou", 1);
    board.own = leaderboard_entry{"me", "Ace", 6, 10};
    open_ranking();
    EXPECT_EQ(text("posicaoatual"), "7");
    // Only the read of the own entry fails here; the top list still answers. The rank must stay at
    // 7, from entry rank 6, and not fall back to a text that says there is no entry.
    board.fail_next_player_score("gone");
    refill();
    EXPECT_EQ(text("posicaoatual"), "7");
    EXPECT_TRUE(w.log.contains("unhandled error: leaderboard own entry: gone"));
}

TEST_F(board_world, not_signed_in_the_pop_up_shows_only_the_nickname_and_high_score) {
    w.store.set_string("nome", "Ace");
    w.store.set_int("highscore", 42);
    w.store.set_int("gravou", 1);
    open();
    // The menu start has already tried to post the stored 42, so the record is emptied to leave
    // only what the pop-up itself asks for, which must be nothing.
    board.calls.clear();
    press("bt_ranking");
    frames(2);
    EXPECT_TRUE(board.calls.empty());
    EXPECT_EQ(text("nomeatual"), "Ace");
    EXPECT_EQ(text("melhor_ponto"), "00042");
    // No answer ever filled this row, so it still shows its placeholder.
    EXPECT_EQ(cell("nome", 1), "-");
}

TEST_F(board_world, the_offline_mark_shows_exactly_while_the_service_cannot_be_reached) {
    w.store.set_int("highscore", 1200);
    w.store.set_int("gravou", 1);
    board.own = leaderboard_entry{"me", "Ace", 2, 1200};
    board.top = table(10);
    open_ranking();
    // The mark counts as shown only if its parents are active too, and a missing object counts as
    // not shown.
    auto mark = [&] {
        eng::scene_object* o = rk().offline.get();
        return o && o->active_in_hierarchy();
    };
    EXPECT_FALSE(mark());
    EXPECT_EQ(text("posicaoatual"), "3");
    // The server goes away: the fetches fail, the mark comes up, and the
    // pop-up keeps the stored nickname and high score, the rank and rows.
    std::string row = cell("nome", 1);
    // Reachability and failing requests are scripted separately: this flag drives the mark, and
    // the two calls below make the next fetch of each kind fail.
    board.unreachable = true;
    board.fail_next_player_score("server unreachable");
    board.fail_next_scores("server unreachable");
    refill();
    EXPECT_TRUE(mark());
    EXPECT_FALSE(loading()) << "the offline state alone";
    EXPECT_EQ(text("nomeatual"), "Ace");
    EXPECT_EQ(text("melhor_ponto"), "01200");
    EXPECT_EQ(text("posicaoatual"), "3");
    EXPECT_EQ(cell("nome", 1), row);
    board.unreachable = false;
    // The scripted failures were used up by the previous refill, so this fetch succeeds and the
    // mark goes.
    refill();
    EXPECT_FALSE(mark());
    EXPECT_FALSE(loading());
}

TEST_F(board_world, the_offline_mark_sits_in_the_title_band_and_a_board_on_the_device_is_never_offline) {
    local_leaderboard on_device;
    // Asked through the service interface, which is how the pop-up knows its board.
    EXPECT_FALSE(static_cast<eng::leaderboard_service&>(on_device).offline());
    board.unreachable = true;
    open_ranking();
    eng::scene_object* mark = rk().offline.get();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(named("offline_txt").get<eng::ui_text>()->text, "OFFLINE");
    // One frame without a new fetch is enough, so the mark follows the service's state and not the
    // outcome of a request.
    board.unreachable = false;
    frames(1);
    EXPECT_FALSE(mark->active_self());
}

// Watching an entry's run from the pop-up, where the board keeps runs.
class watch_world : public board_world {
protected:
    asked_viewer viewer;

    // The viewer goes in before any test opens the menu, on top of the scripted board set up by
    // the parent fixture.
    void SetUp() override {
        board_world::SetUp();
        svc.viewer = &viewer;
    }
    // Takes a row from 1 and looks it up from 0; at() throws for a row outside the list. Parents
    // count, so a button on a page that is not displayed is not shown.
    bool shown(int row) {
        eng::scene_object* b = rk().assistir.at(static_cast<std::size_t>(row - 1)).get();
        return b && b->active_in_hierarchy();
    }
};

TEST_F(watch_world, each_filled_row_offers_its_run_and_a_press_downloads_and_plays_that_one) {
    board.top = table(3);
    // The third entry, id2, has no run on purpose. Its button still appears, since that depends on
    // the row being filled, and the failure shows only after the press.
    board.replays = {{"id0", {1, 2, 3}}, {"id1", {4, 5}}};
    open_ranking();
    for (int row : {1, 2, 3}) EXPECT_TRUE(shown(row)) << row;
    for (int row : {4, 10}) EXPECT_FALSE(shown(row)) << "an empty row offers nothing: " << row;
    press("assistir2");
    // Row 2 is the entry at index 1, hence id1.
    EXPECT_EQ(calls("get_replay id1"), 1);
    EXPECT_TRUE(loading()) << "while the run comes";
    frames(2);
    EXPECT_FALSE(loading());
    ASSERT_EQ(viewer.runs.size(), 1u);
    EXPECT_EQ(viewer.runs[0], (std::vector<std::uint8_t>{4, 5}));
    // A row whose run the board does not have: one log line, nothing plays.
    press("assistir3");
    frames(2);
    EXPECT_EQ(viewer.runs.size(), 1u);
    EXPECT_TRUE(w.log.contains("leaderboard: the entry's replay could not be had: no replay for this player"));
}

// A clipboard that keeps what it was given.
struct kept_clipboard final : eng::text_clipboard {
    // The texts in the order they were copied, so a test can see both the content and the number
    // of copies.
    std::vector<std::string> texts;
    bool copy(std::string_view text) override {
        texts.emplace_back(text);
        return true;
    }
};

// Adds three rows that differ in what they can be linked by: a player id alone, a player id with a
// run id, and an id of the wrong form. The clipboard is not installed here, so each test decides
// whether there is one.
class copy_link_world : public watch_world {
protected:
    kept_clipboard clip;
    // Lengths matter: player ids have 32 characters and run ids 64, the forms that watch_address
    // accepts.
    const std::string ace = std::string(32, 'a'), bea = std::string(32, 'b'), bea_run = std::string(64, 'c');

    void SetUp() override {
        watch_world::SetUp();
        board.top = {{ace, "Ace#0001", 0, 900}, {bea, "Bea#0002", 1, 800, bea_run}, {"not-an-id", "Cid#0003", 2, 700}};
        board.replays = {{ace, {1}}};
        // The trailing slash is deliberate; the copied links must not contain a double slash after
        // the host.
        board.origin = "https://board.example.org/";
    }
    bool copy_shown(int row) {
        eng::scene_object* b = rk().copiar.at(static_cast<std::size_t>(row - 1)).get();
        return b && b->active_in_hierarchy();
    }
};

TEST_F(copy_link_world, each_filled_row_copies_the_link_that_plays_its_run_in_a_browser) {
    svc.clipboard = &clip;
    open_ranking();
    for (int row : {1, 2, 3}) EXPECT_TRUE(copy_shown(row)) << row;
    for (int row : {4, 5}) EXPECT_FALSE(copy_shown(row)) << "an empty row offers nothing: " << row;
    press("copiar1");
    press("copiar2");
    // Row 1 names no run and is linked by its player, while row 2 names one and is linked by that
    // run, which stays the same run even if the player's best changes.
    EXPECT_EQ(clip.texts, (std::vector<std::string>{"https://board.example.org/watch/" + ace,
                                                     "https://board.example.org/watch/run/" + bea_run}));
    EXPECT_TRUE(viewer.runs.empty()) << "copying plays nothing";
    // An id the server could not have made links to nothing.
    press("copiar3");
    // The refused press leaves the clipboard as it was, with the two earlier links, and the reason
    // goes to the log.
    EXPECT_EQ(clip.texts.size(), 2u);
    EXPECT_TRUE(w.log.contains("leaderboard: this row has no run to link to"));
    // Side by side, each within a fingertip's reach.
    const eng::ui_box copy = named("copiar1").get<eng::ui_rect>()->box();
    const eng::ui_box watch = named("assistir1").get<eng::ui_rect>()->box();
    // The copy button starts at or beyond the right edge of the watch button, so the two boxes
    // cannot overlap and a press belongs to one of them.
    EXPECT_GE(copy.min.x, watch.max.x);
    EXPECT_NEAR(copy.max.x - copy.min.x, watch.max.x - watch.min.x, 0.01f);
    // The helper reports short targets across the whole screen; only the two kinds of row button
    // matter here.
    for (const std::string& miss : test::short_of_a_finger(w))
        if (miss.starts_with("copiar") || miss.starts_with("assistir")) ADD_FAILURE() << miss;
}

TEST_F(copy_link_world, without_a_clipboard_there_is_no_copy_button) {
    open_ranking();
    for (int row : {1, 2}) EXPECT_FALSE(copy_shown(row)) << row;
    EXPECT_TRUE(shown(1)) << "watching stays";
}

TEST_F(copy_link_world, without_a_server_whose_pages_play_the_runs_there_is_no_copy_button) {
    svc.clipboard = &clip;
    // The origin is emptied after SetUp but before the pop-up opens. The clipboard is present, so
    // only the missing address can keep the buttons away.
    board.origin.clear();
    open_ranking();
    for (int row : {1, 2}) EXPECT_FALSE(copy_shown(row)) << row;
}

TEST(watch_link, the_address_takes_the_run_before_the_player_and_only_ids_a_server_gives) {
    const std::string player(32, 'f'), run(64, '0');
    // Both ids are valid here, and the run wins over the player.
    EXPECT_EQ(watch_address("http://127.0.0.1:8787", player, run), "http://127.0.0.1:8787/watch/run/" + run);
    // All trailing slashes are dropped, not just one, and an empty run falls back to the player.
    EXPECT_EQ(watch_address("http://127.0.0.1:8787//", player, ""), "http://127.0.0.1:8787/watch/" + player);
    // The run keeps the right length, 3 + 61 = 64, but holds characters no id has, so it is
    // ignored and the player is used. The path after the host is kept.
    EXPECT_EQ(watch_address("https://b.example/x", player, "../" + run.substr(3)), "https://b.example/x/watch/" + player);
    EXPECT_EQ(watch_address("", player, run), "");
    EXPECT_EQ(watch_address("http://h", std::string(32, 'F'), ""), "");
    EXPECT_EQ(watch_address("http://h", player + "0", ""), "");
}

TEST_F(watch_world, a_board_without_runs_offers_none) {
    // The viewer is installed and the rows are filled as in the other tests; only the board's
    // replays are left empty, and that alone must hide the buttons.
    board.top = table(3);
    open_ranking();
    for (int row : {1, 2, 3}) EXPECT_FALSE(shown(row)) << row;
    local_leaderboard on_device;
    EXPECT_FALSE(static_cast<eng::leaderboard_service&>(on_device).keeps_replays());
}

TEST_F(board_world, closing_the_leaderboard_frees_the_menu_buttons) {
    open_ranking();
    // Despite its name this flag is shared by both pop-ups: while it is set the menu's own buttons
    // ignore presses.
    EXPECT_TRUE(run_of(w).pop_nick);
    press("bt_fechar_ranking");
    EXPECT_FALSE(run_of(w).pop_nick);
    eng::scene_object& pop = named("pop_ranking");
    // Input stops at once, while the closing animation is still playing, so a second press during
    // it hits nothing.
    EXPECT_FALSE(pop.get<eng::canvas_group>()->pointer_input);
    EXPECT_EQ(pop.get<eng::animator>()->current_state(), "scale_sair");
}

// Renders the same frame with and without the two names and compares the pixels, so whatever
// differs was drawn by a name and can be checked against the cells.
TEST_F(board_world, a_name_of_any_length_or_content_draws_only_inside_its_cell) {
    // Sixty zero-width spaces: a name that has bytes and characters but no visible width.
    const std::string zero_width = [] {
        std::string z;
        for (int i = 0; i < 60; ++i) z += "\u200b";
        return z;
    }();
    const struct {
        const char* what;
        std::string name;
    } cases[] = {
        {"10 kB", std::string(10240, 'W')},
        {"zero-width only", zero_width},
        {"bidirectional overrides", "\u202e" + std::string(40, 'M') + "\u202d\u2067x\u2069"},
        {"accented", "\u00c9lodie \u0141ukasz \u0150rs \u00d1and\u00fa \u00c7elik"},
    };
    eng::font f = eng::load_game_font(w.log);
    auto render = [&] {
        eng::framebuffer fb;
        fb.resize(640, 360);
        eng::render_scene(w, fb, f, false);
        return fb;
    };
    board.top = table(2);  // rows with entries show (an empty board shows its state instead)
    open_ranking();
    frames(32);  // fully open
    // Every pixel a name changes lies in its own cell (less the drop shadow's pixel).
    const char* cell_names[] = {"nomeatual", "nome1"};
    std::vector<eng::ui_box> cells;
    for (const char* n : cell_names) cells.push_back(named(n).get<eng::ui_rect>()->box());
    // If the opening animation were still scaling the pop-up, the cell boxes would be measured too
    // small and the comparison would use the wrong limits.
    ASSERT_GT(cells[1].size().x, 200) << "the pop-up at full size";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        board.top = {{"id0", c.name + "#1234", 0, 900}, {"id1", "Short", 1, 800}};
        w.store.set_string("nome", c.name);
        refill();
        const eng::framebuffer fb = render();
        // Clearing the labels directly, without a refill, keeps the rest of the scene unchanged
        // between the two renders.
        for (const char* n : cell_names) named(n).get<eng::ui_text>()->text.clear();
        const eng::framebuffer calm = render();  // the same frame without the names
        int changed = 0, outside = 0;
        for (int y = 0; y < fb.height; ++y)
            for (int x = 0; x < fb.width; ++x) {
                if (fb.at(x, y) == calm.at(x, y)) continue;
                ++changed;
                // Converts the pixel to its centre in UI coordinates, where y grows upwards. With
                // a height of 360, framebuffer row 0 becomes 359.5 and row 359 becomes 0.5.
                const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(fb.height - y) - 0.5f;
                bool inside = false;
                // The two cells are tested together, with a margin of 2 to the right and below,
                // the sides where the shadow falls. Left and above get no margin.
                for (const eng::ui_box& b : cells)
                    inside = inside || (cx >= b.min.x && cx <= b.max.x + 2 && cy >= b.min.y - 2 && cy <= b.max.y);
                outside += !inside;
            }
        // Guards the next check: if nothing had been drawn, zero pixels outside would pass without
        // meaning anything.
        EXPECT_GT(changed, 0) << "the name shows";
        EXPECT_EQ(outside, 0);
        // Puts back the texts that were cleared for the second render, since the label is compared
        // with the store below.
        refill();
        // The store bounds text values (a 10 kB name is kept to its first 4 KiB);
        // the label keeps what is stored whole, only its drawing is cut.
        EXPECT_LE(w.store.get_string("nome").size(), eng::settings_store::max_text_bytes);
        // Position 0 means the stored text must be a prefix of the name: it may be cut at the end
        // but not altered.
        EXPECT_EQ(c.name.rfind(w.store.get_string("nome"), 0), 0u);
        EXPECT_EQ(text("nomeatual"), w.store.get_string("nome")) << "the stored name itself is kept whole";
    }
}

// ---- the boards: tabs, the level picker, around me, pages ------------------------------

class boards_world : public board_world {
protected:
    asked_viewer viewer;

    void SetUp() override {
        board_world::SetUp();
        svc.viewer = &viewer;
        // Marks a score as already posted, so each board is also asked for the player's own entry
        // and the rank can be tested.
        w.store.set_int("gravou", 1);
    }
    // A missing object reads as not shown, so a misspelt name would satisfy an EXPECT_FALSE; the
    // tests also expect true for most names they use.
    bool on(const std::string& name) {
        eng::scene_object* o = w.find_even_inactive(name);
        return o && o->active_in_hierarchy();
    }
    // What the player reads in the list: "RANK NAME SCORE" for each row shown.
    std::vector<std::string> rows_shown() {
        std::vector<std::string> out;
        // Covers up to 15 rows, three pages of five. Rows on other pages are inactive and drop
        // out, so the list is exactly the current page.
        for (int r = 1; r <= 15; ++r)
            if (on("linha" + std::to_string(r))) out.push_back(cell("lugar", r) + " " + cell("nome", r) + " " + cell("pontos", r));
        return out;
    }
    // An empty result means that the state line is hidden, which is the normal case when rows are
    // on display.
    std::string state() { return on("estado") ? text("estado") : std::string(); }
    std::string chosen_tab() {
        // The names of all outlined tabs are joined, so two tabs marked at once give a string
        // equal to no single name and the comparison fails.
        std::string chosen;
        for (const char* t : {"aba_sempre", "aba_semana", "aba_hoje", "aba_fase"})
            if (named(t).get<eng::outline>()->enabled()) chosen += t;
        return chosen;
    }
    // Builds n neighbours starting at the zero-based rank from, with the score 5000 - rank. If me
    // is given it takes the middle: ranked(17, 11, me) puts it at 17 + 5 = 22, with score 4978.
    static std::vector<leaderboard_entry> ranked(int from, int n, const std::string& me = "") {
        std::vector<leaderboard_entry> t;
        for (int i = from; i < from + n; ++i)
            t.push_back({i == from + n / 2 && !me.empty() ? me : "p" + std::to_string(i), "P" + std::to_string(i), i, 5000.0 - i});
        return t;
    }
};

TEST_F(boards_world, each_tab_shows_its_own_board_and_the_player_s_rank_there) {
    // top and own answer for the "ranking" board; tops and owns hold the others by id. The daily
    // board is given an empty list and no own entry, which is a valid answer and not an error.
    board.top = table(10);
    board.own = leaderboard_entry{"me", "Ace", 6, 10};
    board.tops["weekly"] = {{"w1", "Week#0001", 0, 700}, {"w2", "Two#0002", 1, 600}};
    board.owns["weekly"] = leaderboard_entry{"me", "Ace", 1, 600};
    board.tops["daily"] = {};
    board.owns["daily"] = std::nullopt;
    open_ranking();
    EXPECT_EQ(chosen_tab(), "aba_sempre");
    EXPECT_EQ(text("posicaoatual"), "7");
    EXPECT_EQ(rows_shown().size(), 5u) << "a page of the ten best";

    press("aba_semana");
    frames(2);
    EXPECT_EQ(calls("get_scores weekly 10"), 1);
    EXPECT_EQ(calls("get_player_score weekly"), 1);
    EXPECT_EQ(chosen_tab(), "aba_semana");
    EXPECT_EQ(rows_shown(), (std::vector<std::string>{"1 Week 00700", "2 Two 00600"}))
        << "the all-time rows do not linger under the week's";
    EXPECT_EQ(text("posicaoatual"), "2");
    EXPECT_EQ(state(), "");

    press("aba_hoje");
    frames(2);
    EXPECT_EQ(state(), "NO ENTRIES YET");
    EXPECT_TRUE(rows_shown().empty());
    EXPECT_EQ(text("posicaoatual"), "NO ENTRY YET");
    EXPECT_FALSE(w.log.contains("unhandled error: leaderboard own entry")) << "no entry is a state, not a failure";

    press("aba_sempre");
    frames(2);
    EXPECT_EQ(text("posicaoatual"), "7");
    EXPECT_EQ(rows_shown().front(), "1 P0 01000");
    // Each opening starts on the all-time board.
    press("aba_semana");
    frames(2);
    press("bt_fechar_ranking");
    // Lets the closing animation run out before the ranking button is pressed again; closing on
    // the weekly tab shows whether that choice is wrongly remembered.
    frames(40);
    board.calls.clear();
    press("bt_ranking");
    frames(2);
    EXPECT_EQ(chosen_tab(), "aba_sempre");
    EXPECT_EQ(calls("get_scores ranking 10"), 1);
    EXPECT_EQ(rows_shown().front(), "1 P0 01000");
}

TEST_F(boards_world, the_level_picker_walks_the_level_table_and_shows_each_level_s_time) {
    board.top = table(3);
    // The last field is the level time in milliseconds: 65300 is one minute and 5.3 seconds, shown
    // as 1:05.3, and the 600000 below is ten minutes, 10:00.0.
    board.tops["level-1"] = {{"a", "A#1", 0, 900, "", 65300}};
    board.tops["level-2"] = {{"b", "B#2", 0, 800, "", 600000}};
    board.tops["level-8"] = {};
    open_ranking();
    EXPECT_EQ(cell("tempo", 1), "") << "the all-time board has no level time";
    press("aba_fase");
    frames(2);
    EXPECT_EQ(chosen_tab(), "aba_fase");
    EXPECT_EQ(text("aba_fase_txt"), "LEVEL 1");
    EXPECT_EQ(cell("nome", 1), "A");
    EXPECT_EQ(cell("tempo", 1), "1:05.3");
    press("bt_fase_mais");
    frames(2);
    EXPECT_EQ(text("aba_fase_txt"), "LEVEL 2");
    EXPECT_EQ(calls("get_scores level-2 10"), 1);
    EXPECT_EQ(cell("tempo", 1), "10:00.0");
    // Round the table both ways: as many levels as the level table has.
    press("bt_fase_menos");
    // The picker stands on level 2, so the first press back reaches level 1 and this one wraps to
    // level 8, the last. One step forward later wraps to level 1 again.
    press("bt_fase_menos");
    frames(2);
    EXPECT_EQ(text("aba_fase_txt"), "LEVEL 8");
    EXPECT_EQ(calls("get_scores level-8 10"), 1);
    EXPECT_EQ(state(), "NO ENTRIES YET");
    press("bt_fase_mais");
    frames(2);
    EXPECT_EQ(text("aba_fase_txt"), "LEVEL 1");
}

TEST_F(boards_world, an_answer_for_a_board_no_longer_shown_is_dropped) {
    board.top = table(10);
    board.tops["weekly"] = {{"w", "Week#1", 0, 700}};
    board.tops["daily"] = {{"d", "Day#1", 0, 300}};
    open_ranking();
    // Keeps the weekly answer pending while the daily board is chosen. Once released, both answers
    // can arrive, and only the daily one may reach the rows or take loading down.
    board.hold = true;
    press("aba_semana");
    EXPECT_EQ(state(), "LOADING...");
    EXPECT_TRUE(loading());
    press("aba_hoje");
    board.hold = false;
    frames(2);
    EXPECT_EQ(rows_shown(), (std::vector<std::string>{"1 Day 00300"}));
    EXPECT_EQ(chosen_tab(), "aba_hoje");
    EXPECT_FALSE(loading());
}

TEST_F(boards_world, a_player_below_the_ten_best_sees_five_above_and_five_below) {
    // The player id exists only after signing in, and the scripted lists need it to mark the
    // player's own entry, so this comes before open_ranking signs in as well.
    sign_in();
    const std::string me = games.player_id();
    ASSERT_FALSE(me.empty());
    board.top = table(10);
    board.own = leaderboard_entry{me, "Ace", 22, 4978};
    board.around = ranked(17, 11, me);  // ranks 17..27, the player in the middle
    open_ranking();
    EXPECT_EQ(text("posicaoatual"), "23");
    ASSERT_TRUE(on("bt_ao_redor"));
    EXPECT_EQ(text("bt_ao_redor_txt"), "AROUND ME");
    press("bt_ao_redor");
    frames(2);
    EXPECT_EQ(calls("get_around_me ranking 5"), 1);
    EXPECT_EQ(text("bt_ao_redor_txt"), "TOP 10");
    // The page that holds the player: the player and four below; the five
    // above a page up, the fifth below a page down.
    EXPECT_EQ(rows_shown(), (std::vector<std::string>{"23 P22 04978", "24 P23 04977", "25 P24 04976", "26 P25 04975",
                                                      "27 P26 04974"}));
    // Of the eleven rows the player is the sixth, so with five to a page the view opens on page 2
    // of 3.
    EXPECT_TRUE(on("destaque6")) << "the player's own row is marked";
    EXPECT_EQ(text("txt_pagina"), "2/3");
    // Turning a page is checked without waiting for an answer: all eleven rows are already there
    // and only their visibility changes.
    press("bt_pagina_cima");
    EXPECT_EQ(rows_shown().front(), "18 P17 04983");
    EXPECT_EQ(rows_shown().size(), 5u);
    press("bt_pagina_baixo");
    // The first press returns from page 1 to page 2 and this one reaches page 3, which holds the
    // eleventh row alone.
    press("bt_pagina_baixo");
    EXPECT_EQ(rows_shown(), (std::vector<std::string>{"28 P27 04973"}));
    EXPECT_EQ(text("posicaoatual"), "23");
    press("bt_ao_redor");
    frames(2);
    EXPECT_EQ(rows_shown().front(), "1 P0 01000");
    EXPECT_EQ(text("txt_pagina"), "1/2");

    // Among the ten best there is no around-me switch.
    board.own = leaderboard_entry{me, "Ace", 9, 910};
    // Rank 9 is tenth place, the last that still counts as among the ten best, so this tests the
    // edge where the switch disappears.
    refill();
    EXPECT_FALSE(on("bt_ao_redor"));
}

TEST_F(boards_world, loading_unreachable_and_a_board_the_service_lacks_each_say_so) {
    board.top = table(10);
    open_ranking();
    // The server goes away while another board is chosen.
    board.unreachable = true;
    board.fail_next_scores("server unreachable");
    board.fail_next_player_score("server unreachable");
    press("aba_semana");
    frames(2);
    EXPECT_EQ(state(), "SERVER UNREACHABLE");
    EXPECT_TRUE(rows_shown().empty());
    // A dash means that the rank is unknown because nothing could be fetched; NO ENTRY YET is kept
    // for a board that answered without the player. Rows go too, since the old ones belong to
    // another board.
    EXPECT_EQ(text("posicaoatual"), "-");
    // A service that keeps "ranking" only (the board kept on the device).
    board.unreachable = false;
    // Limits the scripted service to one board. The pop-up has to check this before fetching,
    // which is why the request record is emptied first.
    board.boards = {"ranking"};
    board.calls.clear();
    press("aba_hoje");
    frames(2);
    EXPECT_EQ(state(), "ONLINE RANKING ONLY");
    EXPECT_TRUE(board.calls.empty()) << "nothing asked of a board that is not there";
    local_leaderboard on_device;
    for (const char* id : {"weekly", "daily", "level-1"}) EXPECT_FALSE(on_device.has_board(id)) << id;
    EXPECT_TRUE(on_device.has_board("ranking"));
}

TEST_F(boards_world, pages_of_five_rows_each_a_fingertip_with_its_watch_button) {
    board.top = table(10);
    board.replays = {{"id0", {1}}, {"id7", {2}}};
    open_ranking();
    frames(32);  // fully open
    EXPECT_EQ(text("txt_pagina"), "1/2");
    EXPECT_FALSE(on("linha6"));
    int checked = 0;
    for (const std::string& miss : test::short_of_a_finger(w, &checked)) ADD_FAILURE() << miss;
    // The count shows that the targets were really measured: 1 + 4 + 2 + 2 + 5 = 14. An empty list
    // of misses would otherwise also pass if nothing had been looked at.
    EXPECT_GE(checked, 14) << "close, four tabs, two level steps, two page steps, five watch buttons";
    // The watch button's own box is a fingertip, not only its reach.
    const eng::ui_box b = named("assistir1").get<eng::ui_rect>()->box();
    EXPECT_GE(b.max.x - b.min.x, eng::finger_size);
    EXPECT_GE(b.max.y - b.min.y, eng::finger_size);
    press("bt_pagina_baixo");
    EXPECT_TRUE(on("linha6"));
    EXPECT_FALSE(on("linha1"));
    EXPECT_EQ(text("txt_pagina"), "2/2");
    for (const std::string& miss : test::short_of_a_finger(w, &checked)) ADD_FAILURE() << miss;
    // Row numbers run on across pages, so row 8 on the second page is the entry at index 7, id7.
    press("assistir8");
    EXPECT_EQ(calls("get_replay id7"), 1);
}

TEST_F(boards_world, a_row_naming_its_run_watches_that_run) {
    board.top = table(2);
    // The fifth field names the run behind this entry. The same player also has a replay under the
    // player id, with other bytes, so playing the wrong one would be noticed.
    board.tops["daily"] = {{"id0", "P0#0000", 0, 100, "abc123"}};
    board.replays = {{"id0", {1}}, {"abc123", {9, 9}}};
    open_ranking();
    press("aba_hoje");
    frames(2);
    press("assistir1");
    frames(2);
    EXPECT_EQ(calls("get_run abc123"), 1) << "today's run, not the all-time best";
    ASSERT_EQ(viewer.runs.size(), 1u);
    EXPECT_EQ(viewer.runs[0], (std::vector<std::uint8_t>{9, 9}));
}

// ---- the nickname pop-up ------------------------------------------------------------

class nick_world : public board_world {
protected:
    // No nickname is stored, so the ranking button brings up the nickname pop-up first and not the
    // leaderboard.
    void open_nick() {
        sign_in();
        open();
        press("bt_ranking");
        frames(1);
    }
    eng::button& confirm() { return *named("bt_confirmar").get<eng::button>(); }
    eng::input_field& field() { return *named("nome").get<eng::input_field>(); }
};

TEST_F(nick_world, confirm_works_from_the_first_character_typed) {
    open_nick();
    EXPECT_TRUE(field().focused) << "the open pop-up takes the keyboard";
    EXPECT_FALSE(confirm().interactable);
    // Looked up step by step from this pop-up, so the warning found is certain to be the one
    // inside its panel.
    eng::scene_object& why = *named("pop_nick").find_child("pop_nick_painel")->find_child("aviso_nick");
    EXPECT_FALSE(why.active_self());
    // The button is not interactable, yet a press on it must still have an effect: it brings up
    // the warning.
    press("bt_confirmar");
    EXPECT_EQ(w.store.get_string("nome"), "") << "a press while empty stores nothing";
    EXPECT_TRUE(why.active_self()) << "and says why";
    EXPECT_EQ(why.get<eng::ui_text>()->text, "TYPE A NICKNAME FIRST");
    type("A");
    EXPECT_FALSE(why.active_self()) << "gone once something is typed";
    EXPECT_TRUE(confirm().interactable);
    eng::input_event back;
    back.type = eng::input_event::kind::key_down;
    back.k = eng::key::backspace;
    w.push_event(back);
    frames(1);
    EXPECT_FALSE(confirm().interactable);
    EXPECT_FALSE(why.active_self()) << "an old warning does not come back by itself";
    w.push_event(eng::events::key_down(eng::key::enter));
    frames(1);
    EXPECT_TRUE(why.active_self()) << "Enter on an empty field says why too";
    // Turns the warning's duration into frames. The cast rounds down, and the extra 0.1 s makes
    // sure that the time has passed anyway.
    frames(static_cast<int>((tela_nick::tempo_aviso + 0.1f) / menu_test::dt));
    EXPECT_FALSE(why.active_self()) << "the warning goes after a while";
    EXPECT_TRUE(run_of(w).pop_nick) << "the pop-up stays open";
}

TEST_F(nick_world, confirming_stores_the_name_as_typed_sends_it_and_opens_the_leaderboard) {
    board.top = table(3);
    open_nick();
    // Leading, trailing and double spaces, accents and an emoji must all survive; the name is
    // neither trimmed nor normalised.
    type(" Zé  Ás 🚀 ");
    press("bt_confirmar");
    EXPECT_EQ(w.store.get_string("nome"), " Zé  Ás 🚀 ");
    // The record is the command, a space and then the name, so the name's own leading space gives
    // two in a row.
    EXPECT_EQ(games.calls.back(), "set_display_name  Zé  Ás 🚀 ");
    EXPECT_TRUE(run_of(w).pop_nick) << "the leaderboard comes next: the menu's buttons stay blocked";
    eng::scene_object& nick = named("pop_nick");
    EXPECT_FALSE(nick.get<eng::canvas_group>()->pointer_input);
    EXPECT_EQ(nick.get<eng::animator>()->current_state(), "scale_sair");
    EXPECT_FALSE(field().focused);

    eng::scene_object& pop = named("pop_ranking");
    // The leaderboard opens half a second after confirming: at 0.45 s it must not take input yet,
    // and after 0.1 s more it must.
    frames(static_cast<int>(0.45f / menu_test::dt));
    EXPECT_FALSE(pop.get<eng::canvas_group>()->pointer_input) << "not before half a second";
    frames(static_cast<int>(0.1f / menu_test::dt));
    EXPECT_TRUE(pop.get<eng::canvas_group>()->pointer_input);
    EXPECT_EQ(pop.get<eng::animator>()->current_state(), "scale_aparecer");
    EXPECT_TRUE(run_of(w).pop_nick) << "blocked while the leaderboard shows";
    // The leaderboard now covers the menu. The press goes to a menu button behind it and must
    // leave the stored setting alone.
    press("bt_modo");
    EXPECT_NE(w.store.get_int("visual_retro"), 1) << "the classic-mode button behind it ignores presses";
    frames(2);
    EXPECT_EQ(text("nomeatual"), " Zé  Ás 🚀 ");
    EXPECT_EQ(cell("nome", 1), "P0");
}

TEST_F(nick_world, the_field_holds_sixteen_characters_of_any_kind_and_enter_confirms) {
    open_nick();
    type("ÀÉÎÕÜàéîõü雷電🚀🛸ab");  // 16 characters, 34 bytes
    type("overflow");
    // The limit counts characters and not bytes, so accented letters, ideographs and emoji each
    // take one place, and the text typed after the sixteenth is dropped.
    EXPECT_EQ(field().length(), 16);
    w.push_event(eng::events::key_down(eng::key::enter));
    frames(1);
    EXPECT_EQ(w.store.get_string("nome"), "ÀÉÎÕÜàéîõü雷電🚀🛸ab");
    EXPECT_TRUE(run_of(w).pop_nick) << "the leaderboard comes next";
}

TEST_F(nick_world, a_pasted_10_kb_of_invisible_and_bidirectional_text_stays_sixteen_characters_and_is_refused) {
    open_nick();
    // Each pass adds three invisible characters of three bytes, so the loop ends after 1138 passes
    // with 10242 bytes, far beyond what the field can hold.
    std::string paste;
    while (paste.size() < 10240) paste += "\u200b\u202e\u2067";
    type(paste);
    EXPECT_EQ(field().length(), 16);
    eng::scene_object& why = *named("pop_nick").find_child("pop_nick_painel")->find_child("aviso_nick");
    // The field is not empty, so here the button is blocked by the kind of characters, and the
    // warning appears without a press.
    EXPECT_FALSE(confirm().interactable);
    EXPECT_TRUE(why.active_self());
    EXPECT_EQ(why.get<eng::ui_text>()->text, "NO INVISIBLE CHARACTERS");
    w.push_event(eng::events::key_down(eng::key::enter));
    frames(1);
    EXPECT_EQ(w.store.get_string("nome"), "") << "what the server refuses is not stored or sent";
    EXPECT_TRUE(why.active_self());
}

TEST_F(nick_world, a_name_the_server_refused_opens_the_field_again_with_its_reason) {
    open_nick();
    type("Ace");
    press("bt_confirmar");
    // The leaderboard takes input only half a second after confirming, so its close button would
    // ignore an earlier press.
    frames(static_cast<int>(0.6f / menu_test::dt));
    press("bt_fechar_ranking");
    // The refusal arrives after the name was stored and both pop-ups were closed. A stored
    // nickname alone would lead to the leaderboard, so the refusal must take precedence at the
    // next press.
    games.refusal = "name looks like another script";
    frames(1);
    press("bt_ranking");
    frames(1);
    EXPECT_TRUE(named("pop_nick").get<eng::canvas_group>()->pointer_input) << "the nickname pop-up, not the board";
    EXPECT_EQ(field().text, "Ace") << "the refused name is there to mend";
    eng::scene_object& why = *named("pop_nick").find_child("pop_nick_painel")->find_child("aviso_nick");
    EXPECT_TRUE(why.active_self());
    EXPECT_EQ(why.get<eng::ui_text>()->text, "SERVER: name looks like another script");
    // The refusal belongs to the exact name "Ace"; with "Acex" in the field it no longer applies.
    type("x");
    frames(1);
    EXPECT_FALSE(why.active_self()) << "another name: the server has not said no to it";
}

TEST_F(nick_world, closing_without_confirming_stores_nothing) {
    open_nick();
    type("Ace");
    press("bt_fechar_nick");
    // Unlike confirming, which keeps the menu blocked for the leaderboard to come, closing gives
    // the menu's buttons back at once.
    EXPECT_FALSE(run_of(w).pop_nick);
    EXPECT_EQ(w.store.get_string("nome"), "");
    EXPECT_FALSE(field().focused);
    // Typed after closing: the field has lost the focus, so it must keep the three characters it
    // had.
    type("more");
    EXPECT_EQ(field().text, "Ace") << "a closed pop-up takes no keys";
}

} // namespace
