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
#include "menu_test_world.hpp"
#include "platform/animator.hpp"
#include "platform/raster/utf8.hpp"
#include "platform/raster/font.hpp"
#include "platform/raster/scene_renderer.hpp"
#include "platform/services/scripted_leaderboard.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"

namespace {

using eng::leaderboard_entry;

class board_world : public menu_test::menu_world {
protected:
    eng::scripted_leaderboard board;

    void SetUp() override {
        menu_world::SetUp();
        svc.leaderboard = &board;
        auto others = w.service_tick;
        w.service_tick = [this, others](float step) {
            others(step);
            board.tick(w, step);
        };
    }
    void sign_in() {
        games.sign_in_anonymously(nullptr);
        games.tick(w, 0);
    }
    // Menu open, signed in, a nickname stored: the ranking button opens the leaderboard.
    void open_ranking() {
        w.store.set_string("nome", "Ace");
        sign_in();
        open();
        press("bt_ranking");
        frames(2);  // the answers
    }
    raking_nuvem& rk() { return *named("pop_ranking").get<raking_nuvem>(); }
    std::string text(const std::string& name) { return named(name).get<eng::ui_text>()->text; }
    std::string cell(const char* kind, int row) { return text(kind + std::to_string(row)); }
    bool loading() {
        eng::scene_object* l = rk().loading.get();
        return l && l->active_self();
    }
    int calls(const std::string& prefix) const {
        return static_cast<int>(std::count_if(board.calls.begin(), board.calls.end(),
                                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
    void refill() {
        rk().atualizar_perfil();
        frames(2);
    }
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
    board.player_name = "Zoë \"Ace\"#0042";
    open();
    EXPECT_EQ(board.calls, (std::vector<std::string>{"add_score ranking 1200"}));
    EXPECT_EQ(w.store.get_int("gravou"), 1) << "at once, without waiting";
    frames(2);
    const std::string& last = w.log.lines().back();
    nlohmann::json j = nlohmann::json::parse(last, nullptr, false);
    ASSERT_TRUE(j.is_object()) << last;
    EXPECT_EQ(j["playerName"], "Zoë \"Ace\"#0042");
    EXPECT_EQ(j["score"], 1200.0);
    EXPECT_EQ(j["rank"], 0);
}

TEST_F(board_world, no_high_score_no_post_and_a_refused_post_is_logged) {
    open();
    EXPECT_TRUE(board.calls.empty());
    EXPECT_EQ(w.store.get_int("gravou"), 0);

    w.store.set_int("highscore", 50);
    sign_in();
    board.fail_next_add_score("timeout");
    w.load_scene_now("menu");
    frames(3);
    EXPECT_EQ(calls("add_score"), 1);
    EXPECT_TRUE(w.log.contains("unhandled error: leaderboard post: timeout"));
}

TEST_F(board_world, a_menu_opened_without_a_sign_in_posts_and_logs_no_unhandled_error) {
    w.store.set_int("highscore", 50);
    board.fail_next_add_score("player is not signed in");
    open();
    frames(3);
    EXPECT_EQ(calls("add_score"), 1) << "the post is still attempted";
    EXPECT_TRUE(w.log.contains("leaderboard post: not signed in, so the high score is not posted"));
    EXPECT_FALSE(w.log.contains("unhandled error"));
}

// ---- the leaderboard pop-up --------------------------------------------------------

TEST_F(board_world, names_show_up_to_their_first_hash) {
    board.top = {{"a", "Ace#4821", 0, 300}, {"b", "Plain Name", 1, 200}, {"c", "#1234", 2, 100}};
    open_ranking();
    EXPECT_EQ(cell("nome", 1), "Ace");
    EXPECT_EQ(cell("nome", 2), "Plain Name");
    EXPECT_EQ(cell("nome", 3), "");
}

TEST_F(board_world, a_1200_score_shows_five_digits_and_the_best_player_shows_rank_1) {
    w.store.set_int("gravou", 1);
    w.store.set_int("highscore", 1200);
    board.top = {{"me", "Ace#0001", 0, 1200}};
    board.own = board.top[0];
    open_ranking();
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
    for (int r = 1; r <= 10; ++r) before.push_back(cell("nome", r) + "|" + cell("pontos", r));
    board.top = {{"x", "New#1", 0, 5}, {"y", "Two", 1, 4}, {"z", "Three", 2, 3}};
    refill();
    EXPECT_EQ(rk().ranking_i, 3);
    EXPECT_EQ(cell("nome", 1), "New");
    EXPECT_EQ(cell("pontos", 3), "00003");
    for (int r = 4; r <= 10; ++r)
        EXPECT_EQ(cell("nome", r) + "|" + cell("pontos", r), before[static_cast<std::size_t>(r - 1)]) << r;
}

TEST_F(board_world, without_a_posted_score_only_the_top_list_is_fetched) {
    board.own = leaderboard_entry{"me", "Ace", 4, 10};
    open_ranking();
    EXPECT_EQ(w.store.get_int("gravou"), 0);
    EXPECT_EQ(calls("get_scores ranking 10"), 1);
    EXPECT_EQ(calls("get_player_score"), 0);
    EXPECT_EQ(text("posicaoatual"), "-");
}

TEST_F(board_world, a_failed_top_list_takes_loading_down_and_leaves_the_rows_as_they_were) {
    board.top = table(10);
    open_ranking();
    ASSERT_FALSE(loading());
    std::string first = cell("nome", 1);
    board.top = table(2);
    board.fail_next_scores("timeout");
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
    board.calls.clear();
    press("bt_ranking");
    frames(2);
    EXPECT_TRUE(board.calls.empty());
    EXPECT_EQ(text("nomeatual"), "Ace");
    EXPECT_EQ(text("melhor_ponto"), "00042");
    EXPECT_EQ(cell("nome", 1), "-");
}

TEST_F(board_world, the_offline_mark_shows_exactly_while_the_service_cannot_be_reached) {
    w.store.set_int("highscore", 1200);
    w.store.set_int("gravou", 1);
    board.own = leaderboard_entry{"me", "Ace", 2, 1200};
    board.top = table(10);
    open_ranking();
    auto mark = [&] {
        eng::scene_object* o = rk().offline.get();
        return o && o->active_in_hierarchy();
    };
    EXPECT_FALSE(mark());
    EXPECT_EQ(text("posicaoatual"), "3");
    // The server goes away: the fetches fail, the mark comes up, and the
    // pop-up keeps the stored nickname and high score, the rank and rows.
    std::string row = cell("nome", 1);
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
    refill();
    EXPECT_FALSE(mark());
    EXPECT_FALSE(loading());
}

TEST_F(board_world, the_offline_mark_sits_in_the_title_band_and_a_board_on_the_device_is_never_offline) {
    local_leaderboard on_device;
    EXPECT_FALSE(static_cast<eng::leaderboard_service&>(on_device).offline());
    board.unreachable = true;
    open_ranking();
    eng::scene_object* mark = rk().offline.get();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(named("offline_txt").get<eng::ui_text>()->text, "OFFLINE");
    board.unreachable = false;
    frames(1);
    EXPECT_FALSE(mark->active_self());
}

// Watching an entry's run from the pop-up, where the board keeps runs.
class watch_world : public board_world {
protected:
    struct asked_viewer final : eng::run_viewer {
        std::vector<std::vector<std::uint8_t>> runs;
        bool has_best_run() override { return false; }
        void watch_best_run() override {}
        void watch_run(std::vector<std::uint8_t> file) override { runs.push_back(std::move(file)); }
    } viewer;

    void SetUp() override {
        board_world::SetUp();
        svc.viewer = &viewer;
    }
    bool shown(int row) {
        eng::scene_object* b = rk().assistir.at(static_cast<std::size_t>(row - 1)).get();
        return b && b->active_in_hierarchy();
    }
};

TEST_F(watch_world, each_filled_row_offers_its_run_and_a_press_downloads_and_plays_that_one) {
    board.top = table(3);
    board.replays = {{"id0", {1, 2, 3}}, {"id1", {4, 5}}};
    open_ranking();
    for (int row : {1, 2, 3}) EXPECT_TRUE(shown(row)) << row;
    for (int row : {4, 10}) EXPECT_FALSE(shown(row)) << "an empty row offers nothing: " << row;
    press("assistir2");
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

TEST_F(watch_world, a_board_without_runs_offers_none) {
    board.top = table(3);
    open_ranking();
    for (int row : {1, 2, 3}) EXPECT_FALSE(shown(row)) << row;
    local_leaderboard on_device;
    EXPECT_FALSE(static_cast<eng::leaderboard_service&>(on_device).keeps_replays());
}

TEST_F(board_world, closing_the_leaderboard_frees_the_menu_buttons) {
    open_ranking();
    EXPECT_TRUE(run_of(w).pop_nick);
    press("bt_fechar_ranking");
    EXPECT_FALSE(run_of(w).pop_nick);
    eng::scene_object& pop = named("pop_ranking");
    EXPECT_FALSE(pop.get<eng::canvas_group>()->pointer_input);
    EXPECT_EQ(pop.get<eng::animator>()->current_state(), "scale_sair");
}

TEST_F(board_world, a_name_of_any_length_or_content_draws_only_inside_its_cell) {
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
    open_ranking();
    frames(32);  // fully open
    // Every pixel a name changes lies in its own cell (less the drop shadow's pixel).
    const char* cell_names[] = {"nomeatual", "nome1"};
    std::vector<eng::ui_box> cells;
    for (const char* n : cell_names) cells.push_back(named(n).get<eng::ui_rect>()->box());
    ASSERT_GT(cells[1].size().x, 200) << "the pop-up at full size";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        board.top = {{"id0", c.name + "#1234", 0, 900}, {"id1", "Short", 1, 800}};
        w.store.set_string("nome", c.name);
        refill();
        const eng::framebuffer fb = render();
        for (const char* n : cell_names) named(n).get<eng::ui_text>()->text.clear();
        const eng::framebuffer calm = render();  // the same frame without the names
        int changed = 0, outside = 0;
        for (int y = 0; y < fb.height; ++y)
            for (int x = 0; x < fb.width; ++x) {
                if (fb.at(x, y) == calm.at(x, y)) continue;
                ++changed;
                const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(fb.height - y) - 0.5f;
                bool inside = false;
                for (const eng::ui_box& b : cells)
                    inside = inside || (cx >= b.min.x && cx <= b.max.x + 2 && cy >= b.min.y - 2 && cy <= b.max.y);
                outside += !inside;
            }
        EXPECT_GT(changed, 0) << "the name shows";
        EXPECT_EQ(outside, 0);
        refill();
        // The store bounds text values (a 10 kB name is kept to its first 4 KiB);
        // the label keeps what is stored whole, only its drawing is cut.
        EXPECT_LE(w.store.get_string("nome").size(), eng::settings_store::max_text_bytes);
        EXPECT_EQ(c.name.rfind(w.store.get_string("nome"), 0), 0u);
        EXPECT_EQ(text("nomeatual"), w.store.get_string("nome")) << "the stored name itself is kept whole";
    }
}

// ---- the nickname pop-up ------------------------------------------------------------

class nick_world : public board_world {
protected:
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
    eng::scene_object& why = *named("pop_nick").find_child("pop_nick_painel")->find_child("aviso_nick");
    EXPECT_FALSE(why.active_self());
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
    frames(static_cast<int>((tela_nick::tempo_aviso + 0.1f) / menu_test::dt));
    EXPECT_FALSE(why.active_self()) << "the warning goes after a while";
    EXPECT_TRUE(run_of(w).pop_nick) << "the pop-up stays open";
}

TEST_F(nick_world, confirming_stores_the_name_as_typed_sends_it_and_opens_the_leaderboard) {
    board.top = table(3);
    open_nick();
    type(" Zé  Ás 🚀 ");
    press("bt_confirmar");
    EXPECT_EQ(w.store.get_string("nome"), " Zé  Ás 🚀 ");
    EXPECT_EQ(games.calls.back(), "set_display_name  Zé  Ás 🚀 ");
    EXPECT_TRUE(run_of(w).pop_nick) << "the leaderboard comes next: the menu's buttons stay blocked";
    eng::scene_object& nick = named("pop_nick");
    EXPECT_FALSE(nick.get<eng::canvas_group>()->pointer_input);
    EXPECT_EQ(nick.get<eng::animator>()->current_state(), "scale_sair");
    EXPECT_FALSE(field().focused);

    eng::scene_object& pop = named("pop_ranking");
    frames(static_cast<int>(0.45f / menu_test::dt));
    EXPECT_FALSE(pop.get<eng::canvas_group>()->pointer_input) << "not before half a second";
    frames(static_cast<int>(0.1f / menu_test::dt));
    EXPECT_TRUE(pop.get<eng::canvas_group>()->pointer_input);
    EXPECT_EQ(pop.get<eng::animator>()->current_state(), "scale_aparecer");
    EXPECT_TRUE(run_of(w).pop_nick) << "blocked while the leaderboard shows";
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
    EXPECT_EQ(field().length(), 16);
    w.push_event(eng::events::key_down(eng::key::enter));
    frames(1);
    EXPECT_EQ(w.store.get_string("nome"), "ÀÉÎÕÜàéîõü雷電🚀🛸ab");
    EXPECT_TRUE(run_of(w).pop_nick) << "the leaderboard comes next";
}

TEST_F(nick_world, a_pasted_10_kb_of_invisible_and_bidirectional_text_stays_sixteen_characters_and_is_refused) {
    open_nick();
    std::string paste;
    while (paste.size() < 10240) paste += "\u200b\u202e\u2067";
    type(paste);
    EXPECT_EQ(field().length(), 16);
    eng::scene_object& why = *named("pop_nick").find_child("pop_nick_painel")->find_child("aviso_nick");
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
    frames(static_cast<int>(0.6f / menu_test::dt));
    press("bt_fechar_ranking");
    games.refusal = "name looks like another script";
    frames(1);
    press("bt_ranking");
    frames(1);
    EXPECT_TRUE(named("pop_nick").get<eng::canvas_group>()->pointer_input) << "the nickname pop-up, not the board";
    EXPECT_EQ(field().text, "Ace") << "the refused name is there to mend";
    eng::scene_object& why = *named("pop_nick").find_child("pop_nick_painel")->find_child("aviso_nick");
    EXPECT_TRUE(why.active_self());
    EXPECT_EQ(why.get<eng::ui_text>()->text, "SERVER: name looks like another script");
    type("x");
    frames(1);
    EXPECT_FALSE(why.active_self()) << "another name: the server has not said no to it";
}

TEST_F(nick_world, closing_without_confirming_stores_nothing) {
    open_nick();
    type("Ace");
    press("bt_fechar_nick");
    EXPECT_FALSE(run_of(w).pop_nick);
    EXPECT_EQ(w.store.get_string("nome"), "");
    EXPECT_FALSE(field().focused);
    type("more");
    EXPECT_EQ(field().text, "Ace") << "a closed pop-up takes no keys";
}

} // namespace
