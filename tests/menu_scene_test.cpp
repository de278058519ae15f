// The main menu in a small world: level select looks, starting a game,
// the pop-up lock, mute, the vibration seed, the high-score line, the
// classic-mode switch, the links and the in-app rating.
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/core/run_state.hpp"
#include "game/frontend/AppRating.hpp"
#include "game/frontend/carregafases.hpp"
#include "game/frontend/controlemenu.hpp"
#include "game/frontend/aviso.hpp"
#include "game/frontend/estrela.hpp"
#include "game/services/links.hpp"
#include "game/services/local_review.hpp"
#include "game/services/tela_nick.hpp"
#include "finger_reach.hpp"
#include "menu_test_world.hpp"
#include "platform/animator.hpp"
#include "platform/assets_loader.hpp"
#include "platform/raster/font.hpp"
#include "platform/raster/scene_renderer.hpp"
#include "platform/input_events.hpp"
#include "platform/camera.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"

namespace {

using menu_test::menu_world;

// The tests compare tints with these by ==, so a colour changed in the level select has to be
// changed here as well.
const eng::color locked_grey{0.47f, 0.47f, 0.47f, 0.42f};
const eng::color orange{1, 0.46f, 0, 1};
const eng::color dark_orange{1, 0.25f, 0, 1};
const eng::color green{0, 1, 0, 1};
const eng::color star_won{1, 0, 1, 1};

// What a player can tell about one level button, copied at one moment. It does not follow later
// changes, so take a new one after each frame.
struct look {
    const eng::sprite* background;
    eng::color tint;
    bool caption, stars, interactable;
};

look look_of(controlefases& c) {
    // True only when all three stars are enabled. False does not mean that all are hidden, so the
    // test of locked levels asks each star on its own.
    bool stars = c.estrela1->enabled() && c.estrela2->enabled() && c.estrela3->enabled();
    return {c.fundobt->image, c.fundobt->tint, c.txtfase->enabled(), stars, c.bt->interactable};
}

// ---- level select -----------------------------------------------------------

TEST_F(menu_world, a_first_run_unlocks_level_1_from_the_first_frame_and_locks_the_rest) {
    // Absent and 0 are different here: the test needs a store without the key, and would prove
    // nothing about a first run if the fixture had already written it.
    ASSERT_FALSE(w.store.has("fase1"));
    open();
    EXPECT_EQ(w.store.get_int("fase1"), 1);
    look one = look_of(level(1));
    EXPECT_EQ(one.background, art("fundobtfase"));
    EXPECT_EQ(one.tint, orange);
    EXPECT_TRUE(one.caption && one.stars && one.interactable);
    EXPECT_EQ(level(1).txtfase->tint, eng::colors::white);
    // Level 1 is the one exception on a first run, so levels 2 to 8 must all have the locked look.
    for (int n = 2; n <= 8; ++n) {
        look l = look_of(level(n));
        EXPECT_EQ(l.background, art("fasecadeado")) << n;
        EXPECT_EQ(l.tint, locked_grey) << n;
        EXPECT_FALSE(l.caption || l.interactable) << n;
        EXPECT_FALSE(level(n).estrela1->enabled() || level(n).estrela2->enabled() || level(n).estrela3->enabled());
        EXPECT_TRUE(level(n).object().active_self()) << "components are switched, not objects";
    }
}

TEST_F(menu_world, level_1_is_unlocked_again_whenever_it_reads_0) {
    open();
    // A stored 0 would lock the first level and leave nothing to play, so one frame must be enough
    // to turn it back into 1.
    w.store.set_int("fase1", 0);
    frames(1);
    EXPECT_EQ(w.store.get_int("fase1"), 1);
    // The store is already right after the first frame. The second gives the button's own copy,
    // fase, time to follow, whichever of the two components updates first.
    frames(1);
    EXPECT_EQ(level(1).fase, 1);
}

TEST_F(menu_world, the_three_looks_locked_unlocked_blinking_and_completed_with_two_stars) {
    // A stored 2 is a completed level, 1 an unlocked one, and 0 or no value a locked one;
    // estrelas1 holds the stars earned. Level 3 is left out so that it stays locked.
    w.store.set_int("fase1", 2);
    w.store.set_int("estrelas1", 2);
    w.store.set_int("fase2", 1);
    open();
    // Completed, two stars: green, black caption, two stars lit, the third as the scene has it.
    controlefases& done = level(1);
    // Remembered instead of written as a constant: the third star has no colour of its own in the
    // rules, it just has to keep the one it has now.
    const eng::color unlit = done.estrela3->tint;
    EXPECT_NE(unlit, star_won);
    // Checked on each of 64 frames, because a completed level that still blinked could look right
    // on any single one.
    for (int i = 0; i < 64; ++i) {
        frames(1);
        look l = look_of(done);
        ASSERT_EQ(l.tint, green);
        ASSERT_EQ(l.background, art("fundobtfase"));
        ASSERT_TRUE(l.caption && l.stars && l.interactable);
    }
    EXPECT_EQ(done.txtfase->tint, eng::colors::black);
    EXPECT_EQ(done.estrela1->tint, star_won);
    EXPECT_EQ(done.estrela2->tint, star_won);
    EXPECT_EQ(done.estrela3->tint, unlit);
    EXPECT_FALSE(done.piscar->enabled()) << "a completed level does not blink";
    // Unlocked: blinks between the two oranges.
    controlefases& open_level = level(2);
    EXPECT_TRUE(open_level.piscar->enabled());
    // One frame shows one of the two colours, so the flags gather what was seen over 80 frames and
    // both must be set at the end.
    bool saw_dark = false, saw_light = false;
    for (int i = 0; i < 80; ++i) {
        frames(1);
        saw_dark |= open_level.fundobt->tint == dark_orange;
        saw_light |= open_level.fundobt->tint == orange;
    }
    EXPECT_TRUE(saw_dark && saw_light);
    EXPECT_TRUE(look_of(open_level).interactable);
    // Locked.
    EXPECT_EQ(look_of(level(3)).tint, locked_grey);
}

TEST_F(menu_world, a_completed_level_with_no_stars_keeps_the_look_it_had) {
    w.store.set_int("fase4", 2);
    // Completed but with 0 stars matches neither the green look nor the locked one, so the button
    // keeps its tint from the scene and can still be pressed.
    w.store.set_int("estrelas4", 0);
    open();
    frames(4);
    look l = look_of(level(4));
    EXPECT_NE(l.tint, green);
    EXPECT_NE(l.tint, locked_grey);
    EXPECT_TRUE(l.interactable) << "as the scene made it";
}

TEST_F(menu_world, every_level_button_starts_level_1) {
    for (int n = 1; n <= 8; ++n) {
        // Odd levels are stored as unlocked and even ones as completed, so both kinds of button
        // that can be pressed are covered.
        w.store.set_int("fase" + std::to_string(n), n % 2 ? 1 : 2);
        w.store.set_int("estrelas" + std::to_string(n), 3);
    }
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        // Both values are set to the opposite of what a start must leave: pegouvida goes from 1 to
        // 0 and vida from 0 to 3. Without this, a start that wrote nothing could pass.
        w.store.set_int("pegouvida", 1);
        w.store.set_int("vida", 0);
        open();
        // The counter runs on through all eight rounds, so each round compares with its own
        // starting value.
        int before = fase1_loads;
        press("fase" + std::to_string(n));
        EXPECT_EQ(named("fase" + std::to_string(n)).get<eng::animator>()->current_state(), "scale_bounce");
        // Checked straight after the press: the canvas must stop taking input while the scene is
        // still the menu, or a second button could be pressed during the fade.
        EXPECT_FALSE(named("Canvas").get<eng::canvas>()->pointer_input);
        EXPECT_EQ(w.store.get_int("pegouvida"), 0);
        EXPECT_EQ(w.store.get_int("vida"), 3);
        frames(64);
        EXPECT_EQ(fase1_loads, before + 1);
        EXPECT_EQ(w.scene_name(), "fase1");
    }
}

TEST_F(menu_world, the_level_start_waits_for_the_fade_to_cover_the_screen) {
    open();
    frames(64);  // the opening fade is over
    // This reference belongs to the menu scene. It is read while the menu is still loaded, and
    // after the level starts the test asks just for the scene's name.
    eng::canvas_group& g = *named("transicao").get<eng::canvas_group>();
    EXPECT_EQ(g.alpha, 0);
    press("fase1");
    int frames_until_black = 0;
    // The limit of 200 frames ends the loop if the fade never reaches 1, so a stuck fade cannot
    // hang the test run.
    while (g.alpha != 1 && frames_until_black < 200) {
        frames(1);
        ++frames_until_black;
    }
    EXPECT_GT(frames_until_black, 30) << "0.1 s, then half a second of fade";
    // Full cover comes first and the scene change after it: on the very frame the alpha reaches 1
    // the menu must still be there, and two frames later it must be gone.
    EXPECT_EQ(w.scene_name(), "menu");
    frames(2);
    EXPECT_EQ(w.scene_name(), "fase1");
}

TEST_F(menu_world, presses_and_touches_during_the_level_start_do_nothing) {
    w.store.set_int("fase2", 1);
    w.store.set_int("fase3", 2);
    w.store.set_int("estrelas3", 1);
    open();
    frames(40);
    press("fase1");
    // Tries another level by press, a third by tap, and the first button again. Levels 2 and 3 are
    // open, so it is the running start that must hold them back, not a lock.
    press("fase2");
    tap("fase3");
    press("fase1");
    frames(64);
    EXPECT_EQ(fase1_loads, 1);
}

TEST_F(menu_world, a_locked_level_button_cannot_be_pressed) {
    open();
    press("fase5");
    frames(64);
    EXPECT_EQ(fase1_loads, 0);
    EXPECT_EQ(w.scene_name(), "menu");
}

TEST_F(menu_world, locked_buttons_carry_a_padlock_and_the_classic_mode_paints_the_buttons_in_its_palette) {
    // Level 2 is completed, level 3 unlocked, and level 1 unlocks itself, so padlocks are expected
    // from level 4 on.
    w.store.set_int("fase2", 2);
    w.store.set_int("estrelas2", 2);
    w.store.set_int("fase3", 1);
    open();
    frames(1);
    auto padlock = [&](int n) { return named("fase" + std::to_string(n)).find_child("cadeado"); };
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(padlock(n)->active_self(), n > 3) << n;
    auto classic = [](eng::color c) {
        // Alpha is left out for black on purpose: a star not earned is black but faint, and still
        // belongs to the palette.
        const bool black = c.r == 0 && c.g == 0 && c.b == 0;
        const bool green = c == eng::colors::retro_green;
        const bool white_art = c == eng::colors::white;  // art drawn in the palette itself
        return black || green || white_art;
    };
    w.store.set_int("visual_retro", 1);
    for (int f = 0; f < 40; ++f) {  // through the blink's cycle
        frames(1);
        for (int n = 1; n <= 8; ++n) {
            SCOPED_TRACE(n);
            controlefases& c = level(n);
            EXPECT_TRUE(classic(c.fundobt.get()->tint)) << "face";
            // A caption or star that is switched off is not drawn, so its tint is not held to the
            // palette.
            if (c.txtfase.get()->enabled()) {
                EXPECT_TRUE(classic(c.txtfase.get()->tint)) << "caption";
            }
            for (auto* s : {c.estrela1.get(), c.estrela2.get(), c.estrela3.get()})
                if (s->enabled()) {
                    EXPECT_TRUE(classic(s->tint)) << "star";
                }
        }
    }
    const eng::color rating = named("estrela_avaliar").get<eng::ui_image>()->tint;
    EXPECT_TRUE(rating.r == 0 && rating.g == 0 && rating.b == 0) << "the blinking rating star too";
    const controlefases& done = level(2);
    // Level 2 has two stars, so its first is earned and its third is not. In the classic mode both
    // share one colour, and alpha is what tells them apart.
    EXPECT_EQ(done.estrela1.get()->tint.a, 1) << "an earned star shows whole";
    EXPECT_LT(done.estrela3.get()->tint.a, 1) << "one not earned shows faint";
    w.store.set_int("visual_retro", 0);
    // One frame is enough to leave the classic mode, with no need to open the menu again.
    frames(1);
    EXPECT_EQ(level(2).fundobt.get()->tint, (eng::color{0, 1, 0, 1})) << "back to the level select's own colours";
}

// ---- pop-ups ------------------------------------------------------------------

TEST_F(menu_world, an_open_pop_up_blocks_the_level_and_menu_buttons) {
    open();
    // The lock is one flag in the run state, set here by hand with no pop-up open. That shows the
    // buttons obey the flag itself, not the panel in front of them.
    run_of(w).pop_nick = true;
    press("fase1");
    press("bt_modo");
    press("bt_naves");
    frames(64);
    EXPECT_EQ(fase1_loads, 0);
    EXPECT_NE(w.store.get_int("visual_retro"), 1);
    EXPECT_FALSE(named("pop_nave").get<eng::canvas_group>()->pointer_input);
    // The same press works once the flag is cleared, so the flag was the thing that stopped it
    // before.
    run_of(w).pop_nick = false;
    press("fase1");
    frames(64);
    EXPECT_EQ(fase1_loads, 1);
}

TEST_F(menu_world, the_ranking_button_opens_the_nickname_pop_up_until_a_nickname_is_stored) {
    const struct {
        const char* nome;
        const char* opens;
        const char* stays_shut;
        const char* close;
    } cases[] = {
        {"", "pop_nick", "pop_ranking", "bt_fechar_nick"},
        {"Ace", "pop_ranking", "pop_nick", "bt_fechar_ranking"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opens);
        // The nickname is stored before the menu opens. An empty one leads to the nickname pop-up,
        // "Ace" straight to the ranking.
        w.store.set_string("nome", c.nome);
        open();
        EXPECT_EQ(named(c.opens).get<eng::canvas_group>()->alpha, 0) << "closed pop-ups are invisible";
        press("bt_ranking");
        frames(32);
        // The flag is shared: despite its name it is set for the ranking and the ships screen too,
        // so a new pop-up must set and clear it as well.
        EXPECT_TRUE(run_of(w).pop_nick);
        EXPECT_TRUE(named(c.opens).get<eng::canvas_group>()->pointer_input);
        EXPECT_EQ(named(c.opens).get<eng::animator>()->current_state(), "scale_aparecer");
        EXPECT_EQ(named(c.opens).get<eng::canvas_group>()->alpha, 1);
        // The other pop-up must stay shut, so the button opens one of the two and not both.
        EXPECT_FALSE(named(c.stays_shut).get<eng::canvas_group>()->pointer_input);
        press("fase1");
        frames(64);
        EXPECT_EQ(w.scene_name(), "menu") << "blocked while the pop-up is open";
        press(c.close);
        frames(32);
        EXPECT_FALSE(run_of(w).pop_nick);
        // Closing is checked in both halves: input off, so the invisible panel does not catch
        // touches, and alpha back to 0.
        EXPECT_FALSE(named(c.opens).get<eng::canvas_group>()->pointer_input);
        EXPECT_EQ(named(c.opens).get<eng::canvas_group>()->alpha, 0);
    }
}

TEST_F(menu_world, the_ships_button_opens_the_ship_screen_and_the_options_open_and_close) {
    open();
    press("bt_naves");
    EXPECT_TRUE(run_of(w).pop_nick);
    EXPECT_TRUE(named("pop_nave").get<eng::canvas_group>()->pointer_input);
    press("bt_fechar_nave");
    EXPECT_FALSE(run_of(w).pop_nick);
    const struct {
        const char* open_bt;
        const char* panel;
        const char* close_bt;
    } panels[] = {{"bt_opcoes", "opcoes", "bt_voltarop"}};
    for (const auto& p : panels) {
        // The options panel is shown by making its object active, and find skips inactive objects,
        // so null means closed. The pop-ups differ: they stay active and switch their canvas
        // group's input and alpha.
        EXPECT_EQ(w.find(p.panel), nullptr) << p.panel << " starts inactive";
        press(p.open_bt);
        ASSERT_NE(w.find(p.panel), nullptr) << p.panel;
        press(p.close_bt);
        EXPECT_EQ(w.find(p.panel), nullptr) << p.panel;
    }
}

// ---- mute ---------------------------------------------------------------------

TEST_F(menu_world, pressing_mute_twice_comes_back_to_sound_on) {
    open();
    carregafases& c = *w.find_component<carregafases>();
    eng::ui_image& icon = *named("bt_mutar").get<eng::ui_image>();
    EXPECT_EQ(icon.image, art("menu_som"));
    press("bt_mutar");
    frames(1);
    EXPECT_EQ(w.store.get_int("mutado"), 1);
    // A mute has three results that must agree: the stored value, the paused audio and the icon.
    // The second press has to turn back all three.
    EXPECT_TRUE(w.audio_paused);
    EXPECT_EQ(icon.image, art("menu_mudo"));
    press("bt_mutar");
    EXPECT_EQ(c.cliquemutar, 0) << "2 lasts one frame";
    frames(1);
    EXPECT_EQ(w.store.get_int("mutado"), 0);
    EXPECT_FALSE(w.audio_paused);
    EXPECT_EQ(icon.image, art("menu_som"));
}

TEST_F(menu_world, a_stored_mute_is_applied_when_the_menu_opens) {
    w.store.set_int("mutado", 1);
    open();
    // No frame is run after open, so a player who muted the game must not hear the menu first.
    EXPECT_TRUE(w.audio_paused);
    EXPECT_EQ(named("bt_mutar").get<eng::ui_image>()->image, art("menu_mudo"));
}

// ---- bookkeeping and the per-frame lines --------------------------------------

TEST_F(menu_world, vibration_is_seeded_on_a_fresh_install_and_a_later_choice_is_kept) {
    open();
    EXPECT_EQ(w.store.get_int("vibrar"), 1);
    // A stored 0 is a choice and not a missing value. Seeding by the value instead of by the key's
    // absence would switch vibration on again, on the next frame or the next opening.
    w.store.set_int("vibrar", 0);  // the options toggle, switched off
    frames(10);
    EXPECT_EQ(w.store.get_int("vibrar"), 0);
    open();
    frames(10);
    EXPECT_EQ(w.store.get_int("vibrar"), 0) << "also when the menu opens again";
}

TEST_F(menu_world, the_high_score_line_has_at_least_five_digits) {
    // Shorter scores are padded with zeros to five digits, so 42 gives 00042. Longer ones grow and
    // are not cut: 123456 keeps its six digits, and the largest 32-bit int keeps all ten.
    const struct {
        int score;
        const char* line;
    } cases[] = {{0, "HIGHSCORE: 00000"},
                 {42, "HIGHSCORE: 00042"},
                 {99999, "HIGHSCORE: 99999"},
                 {123456, "HIGHSCORE: 123456"},
                 {2147483647, "HIGHSCORE: 2147483647"}};
    open();
    for (const auto& c : cases) {
        w.store.set_int("highscore", c.score);
        frames(1);
        EXPECT_EQ(named("scoretxt").get<eng::ui_text>()->text, c.line);
    }
}

TEST_F(menu_world, the_menu_start_enables_the_intro_ad_and_marks_a_posted_high_score) {
    open();
    EXPECT_EQ(w.store.get_int("anuncio_intro"), 1);
    EXPECT_FALSE(w.store.has("gravou")) << "no high score, nothing posted";
    w.store.set_int("highscore", 900);
    // The mark is made at the menu's start, so the new high score needs a second opening before
    // gravou can become 1.
    open();
    EXPECT_EQ(w.store.get_int("gravou"), 1);
}

TEST_F(menu_world, the_classic_mode_button_flips_the_mode_its_caption_scenery_and_background) {
    open();
    eng::ui_text& caption = *named("bt_modo_txt").get<eng::ui_text>();
    eng::camera& cam = *w.main_camera();
    // The rows are two presses in a row on one open menu: the first turns the mode on, the second
    // starts from that state and turns it off.
    const struct {
        int stored;
        const char* caption;
        eng::color background;
    } after_press[] = {{1, "CLASSIC MODE: ON", eng::colors::retro_green},
                       {0, "CLASSIC MODE: OFF", eng::colors::menu_background}};
    EXPECT_EQ(caption.text, "CLASSIC MODE: OFF");
    for (const auto& c : after_press) {
        press("bt_modo");
        frames(1);
        EXPECT_EQ(w.store.get_int("visual_retro"), c.stored);
        EXPECT_EQ(caption.text, c.caption);
        EXPECT_EQ(cam.background, c.background);
        bool classic = c.stored == 1;
        // The scenery comes in two sets, and the names ending in b are the classic one. Exactly
        // one set may be active, so each name is checked for being there and for being away.
        EXPECT_EQ(w.find("particula_fase1b") != nullptr, classic);
        EXPECT_EQ(w.find("particula_fase1_2b") != nullptr, classic);
        EXPECT_EQ(w.find("particula_fase1") != nullptr, !classic);
        EXPECT_EQ(w.find("particula_fase1_2") != nullptr, !classic);
        EXPECT_EQ(named("scoretxt").get<eng::ui_text>()->tint == eng::colors::black, classic);
    }
}

TEST_F(menu_world, the_pop_in_stars_grow_in_from_double_size) {
    open();
    estrela& e = *named("estrela_recorde1").get<estrela>();
    // Looked at right after opening, while the star is still near scale 2 and its timer z near 0.
    // After 64 frames the scale has settled at exactly 1.
    EXPECT_GT(e.scale, 1.9f);
    EXPECT_LT(e.z, 0.1f);
    frames(64);
    EXPECT_FLOAT_EQ(named("estrela_recorde1").local_scale.x, 1);
    EXPECT_GT(e.estrelaimg->tint.a, 1) << "the alpha is not clamped";
}

// ---- links and rating ---------------------------------------------------------

TEST_F(menu_world, the_links_open_their_fixed_https_addresses) {
    open();
    // The buttons are pressed in the same order as the addresses expected below, so a button wired
    // to another's link fails the comparison.
    for (const char* b : {"bt_politica", "bt_termos", "bt_loja", "bt_novo"}) press(b);
    EXPECT_EQ(urls.opened, (std::vector<std::string>{links::privacy_policy, links::terms_of_use, links::store_page,
                                                     links::other_game_page}));
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // address begins with https.
    for (const std::string& u : urls.opened) EXPECT_EQ(u.rfind("https://", 0), 0u) << u;
    // With no service to open addresses, the press must go through without using the null pointer
    // and leave the address in the log.
    svc.urls = nullptr;
    press("bt_termos");
    EXPECT_TRUE(w.log.contains(std::string("not opened: ") + links::terms_of_use)) << "logged where nothing opens";
}

TEST_F(menu_world, rating_launches_a_prepared_review) {
    open();
    frames(1);  // the quiet preparation is answered
    press("bt_avaliar");
    frames(3);
    // The single request is the one made when the menu opened: pressing the button uses its answer
    // and asks for no other.
    EXPECT_EQ(review.calls, (std::vector<std::string>{"request", "launch 1"}));
    EXPECT_TRUE(urls.opened.empty());
    EXPECT_FALSE(w.find_component<AppRating>()->_playReviewInfo) << "a request is good for one launch";
}

TEST_F(menu_world, rating_prepares_again_when_the_quiet_preparation_failed) {
    // Set before open, because opening the menu is what sends the quiet request that has to fail.
    review.fail_next_request("busy");
    open();
    frames(2);
    EXPECT_TRUE(urls.opened.empty()) << "the quiet preparation fails silently";
    press("bt_avaliar");
    frames(4);
    // The first request is the quiet one that failed, the second comes from the press. The launch
    // carries number 2, so it uses the second answer.
    EXPECT_EQ(review.calls, (std::vector<std::string>{"request", "request", "launch 2"}));
    EXPECT_TRUE(urls.opened.empty());
}

TEST_F(menu_world, rating_opens_the_store_page_when_the_review_cannot_be_had) {
    // The two ways to end without a review. With two failures both the quiet request and the one
    // after the press fail, so nothing is launched; in the other row the request works and the
    // launch fails. Each must open the store page one time.
    const struct {
        int request_failures;
        bool launch_fails;
        std::vector<std::string> calls;
    } cases[] = {
        {2, false, {"request", "request"}},
        {0, true, {"request", "launch 1"}},
    };
    for (const auto& c : cases) {
        // Assigning a new script clears the calls and failures of the row before, while the object
        // stays at the same address, so a pointer to it held by the services remains valid.
        review = eng::scripted_review{};
        urls.opened.clear();
        for (int i = 0; i < c.request_failures; ++i) review.fail_next_request("no store");
        if (c.launch_fails) review.fail_next_launch("no store");
        open();
        frames(2);
        press("bt_avaliar");
        frames(4);
        EXPECT_EQ(review.calls, c.calls);
        EXPECT_EQ(urls.opened, (std::vector<std::string>{links::store_page})) << "once";
    }
}

TEST_F(menu_world, rating_before_the_quiet_preparation_answered_drops_that_answer) {
    review = eng::scripted_review{};
    open();  // the quiet request is on its way
    AppRating& r = *w.find_component<AppRating>();
    // A shared copy keeps this preparation alive after the rating replaces it, so the test can
    // still read whether it was stopped.
    std::shared_ptr<AppRating::preparacao> quiet = r._coroutine;
    ASSERT_TRUE(quiet);
    // Called directly and not through the button, so no frame can pass in which the quiet request
    // would be answered first.
    r.RateAndReview();
    EXPECT_TRUE(quiet->parada);
    frames(4);
    // Both requests are made but just one launch follows, with the second answer. A launch 1 here
    // would mean that the dropped answer was still used.
    EXPECT_EQ(review.calls, (std::vector<std::string>{"request", "request", "launch 2"}));
}

TEST_F(menu_world, on_a_desktop_without_a_store_rating_opens_the_store_page) {
    local_review local;
    svc.review = &local;
    // The world calls this on its ticks and the lambda holds a reference to a local object. Both
    // this and svc.review are put back at the end, because the fixture outlives the object.
    w.service_tick = [&](float step) { local.tick(w, step); };
    open();
    frames(2);
    EXPECT_TRUE(urls.opened.empty());
    press("bt_avaliar");
    frames(4);
    EXPECT_EQ(urls.opened, (std::vector<std::string>{links::store_page}));
    w.service_tick = nullptr;
    svc.review = &review;
}

// ---- feedback, leaving ------------------------------------------------------------

TEST_F(menu_world, a_link_that_opens_nothing_says_so_on_screen) {
    open();
    // The opened link comes first as a control: the notice must depend on the failure, not on the
    // press.
    press("bt_politica");
    EXPECT_EQ(w.find(aviso_nome), nullptr) << "an opened link needs no notice";
    urls.refuse = true;
    press("bt_termos");
    eng::scene_object* notice = w.find("aviso_txt");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->get<eng::ui_text>()->text, "THIS LINK CANNOT OPEN HERE");
    frames(static_cast<int>(3 / menu_test::dt));
    EXPECT_EQ(w.find(aviso_nome), nullptr) << "it goes away by itself";
    // A missing service and one that refuses are separate cases, and the player must get the
    // notice in both.
    svc.urls = nullptr;
    press("bt_novo");
    EXPECT_NE(w.find("aviso_txt"), nullptr) << "nothing to open addresses at all";
}

TEST_F(menu_world, the_level_start_goes_on_when_the_fade_overshoots_full_cover) {
    open();
    // Waits out the opening fade, which uses the same object, so that the alpha set below belongs
    // to the level start alone.
    frames(64);
    eng::scene_object& t = named("transicao");
    press("fase1");
    frames(10);
    // A fade that ends a little past 1 (a longer clip, a rounding) still starts the level.
    t.get<eng::animator>()->set_enabled(false);
    // The animator is off by now, or its clip would write over this value. At 1.02 the fade counts
    // as finished, so the start may not wait for exactly 1.
    t.get<eng::canvas_group>()->alpha = 1.02f;
    frames(3);
    EXPECT_EQ(w.scene_name(), "fase1");
}

// Counts the requests to quit instead of ending the program, which would take the test run with
// it.
struct recording_exit final : eng::app_exit {
    int quits = 0;
    void quit() override { ++quits; }
};

class quit_world : public menu_test::menu_world {
protected:
    recording_exit exit;
    // The service is put in after the base set-up and before a test calls open: a menu without it
    // has neither the quit button nor the question.
    void SetUp() override {
        menu_world::SetUp();
        svc.quit = &exit;
    }
    // Press and release are both queued before the one frame, so the key is not left held down and
    // the next call counts as a new press.
    void back() {
        eng::input_event e;
        e.type = eng::input_event::kind::key_down;
        e.k = eng::key::escape;
        w.push_event(e);
        e.type = eng::input_event::kind::key_up;
        w.push_event(e);
        frames(1);
    }
    bool asking() { return named("pop_sair").get<eng::canvas_group>()->pointer_input; }
};

TEST_F(quit_world, the_back_key_asks_whether_to_quit_and_again_closes_the_question) {
    open();
    // The opening fade is waited out here and in the tests below, so the key reaches a menu at
    // rest.
    frames(64);
    back();
    EXPECT_TRUE(asking());
    EXPECT_TRUE(run_of(w).pop_nick) << "the menu's buttons wait";
    press("fase1");
    frames(64);
    EXPECT_EQ(fase1_loads, 0);
    back();
    EXPECT_FALSE(asking());
    EXPECT_FALSE(run_of(w).pop_nick);
    EXPECT_EQ(exit.quits, 0);
}

TEST_F(quit_world, the_quit_button_asks_and_only_quit_quits) {
    open();
    frames(64);
    press("bt_sair");
    EXPECT_TRUE(asking());
    frames(10);
    // There are two ways to decline, this button and the cross further down. Both must close the
    // question and leave the count of quits at 0.
    press("bt_sair_nao");
    EXPECT_FALSE(asking());
    EXPECT_EQ(exit.quits, 0);
    frames(40);
    tap("bt_sair");
    frames(10);
    press("bt_fechar_sair");
    EXPECT_FALSE(asking());
    frames(40);
    press("bt_sair");
    frames(10);
    press("bt_sair_sim");
    // Exactly 1 at the end also covers the cross and the two reopenings since the last check: none
    // of them may have quit.
    EXPECT_EQ(exit.quits, 1);
}

// Whether the panel or pop-up shows and takes touches.
bool shows(eng::world& w, const char* name) {
    // Looks among inactive objects too, so a closed panel gives false instead of a failed lookup.
    eng::scene_object* o = w.find_even_inactive(name);
    if (!o || !o->active_in_hierarchy()) return false;
    const auto* g = o->get<eng::canvas_group>();
    // A panel without a canvas group, shown by being active, counts as showing. With a group the
    // input switch decides, since a closed pop-up stays active.
    return !g || g->pointer_input;
}

TEST_F(quit_world, the_back_key_closes_the_topmost_panel_first_and_asks_only_on_the_bare_menu) {
    const struct {
        const char* button;
        const char* panel;
        bool named;  // a nickname is stored, so the ranking opens at once
    } cases[] = {
        {"bt_opcoes", "opcoes", false},
        {"bt_naves", "pop_nave", false},
        {"bt_ranking", "pop_nick", false},
        {"bt_ranking", "pop_ranking", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        // The rows share one fixture, so state is cleared before each; the nickname is stored
        // after that and before the menu opens.
        reset();
        w.store.set_string("nome", c.named ? "ACE" : "");
        open();
        frames(64);
        press(c.button);
        frames(20);
        ASSERT_TRUE(shows(w, c.panel));
        // Three presses of the key per row: the first closes the panel and must not ask, the
        // second asks on the bare menu, the third takes the question away.
        back();
        EXPECT_FALSE(shows(w, c.panel)) << "the back key closed it";
        EXPECT_FALSE(asking()) << "and asked nothing over it";
        EXPECT_FALSE(run_of(w).pop_nick);
        frames(40);
        back();
        EXPECT_TRUE(asking()) << "the bare menu asks";
        back();
        EXPECT_FALSE(asking());
        frames(40);
    }
    EXPECT_EQ(exit.quits, 0);
}

TEST_F(quit_world, the_back_key_does_nothing_while_the_menu_leaves_for_a_level) {
    open();
    frames(64);
    press("fase1");
    // Pressed right after the level button, with the menu still loaded. A question opened now
    // would appear over a menu that is already leaving.
    back();
    EXPECT_FALSE(asking());
}

TEST_F(menu_world, where_the_program_cannot_quit_the_back_key_still_closes_panels) {
    open();
    frames(64);
    press("bt_opcoes");
    ASSERT_TRUE(shows(w, "opcoes"));
    // This fixture puts in no quit service, so closing a panel must not depend on one being there.
    w.push_event(eng::events::key_down(eng::key::escape));
    w.push_event(eng::events::key_up(eng::key::escape));
    frames(2);
    EXPECT_FALSE(shows(w, "opcoes"));
    EXPECT_EQ(w.scene_name(), "menu");
}

TEST_F(menu_world, where_the_program_cannot_quit_there_is_no_quit_button_or_question) {
    open();
    frames(64);
    EXPECT_EQ(w.find("bt_sair"), nullptr);
    // The search includes inactive objects: the question must not exist at all, not merely be
    // hidden.
    EXPECT_EQ(w.find_even_inactive("pop_sair"), nullptr);
    eng::input_event e;
    e.type = eng::input_event::kind::key_down;
    e.k = eng::key::escape;
    w.push_event(e);
    frames(2);
    EXPECT_EQ(w.scene_name(), "menu");
    EXPECT_FALSE(run_of(w).pop_nick);
}

} // namespace

namespace {

// Every control of the menu and its pop-ups takes a finger-sized tap (7 mm
// on a phone), though crosses, steps and a row's watch button stay small.
TEST_F(menu_world, every_control_of_the_menu_and_its_pop_ups_is_finger_sized) {
    const struct {
        const char* opens;  // the button that shows the screen, none for the bare menu
        // The ranking button is listed twice because the nickname decides what it opens: empty
        // gives the nickname pop-up, "ACE" the board.
        const char* nome;
    } screens[] = {{nullptr, ""}, {"bt_opcoes", ""}, {"bt_naves", ""}, {"bt_ranking", ""}, {"bt_ranking", "ACE"}};
    for (const auto& sc : screens) {
        SCOPED_TRACE(sc.opens ? std::string(sc.opens) + " " + sc.nome : "the menu");
        reset();
        w.store.set_string("nome", sc.nome);
        open();
        frames(64);
        if (sc.opens) press(sc.opens);
        frames(30);
        // Rows of the board with runs to watch.
        for (int i = 1; i <= 10; ++i)
            if (eng::scene_object* o = w.find_even_inactive("assistir" + std::to_string(i))) o->set_active(true);
        // The count guards against an empty pass: if no controls were found there would be no
        // misses either, so at least three must have been measured on each screen.
        int checked = 0;
        for (const std::string& miss : test::short_of_a_finger(w, &checked)) ADD_FAILURE() << miss;
        EXPECT_GE(checked, 3);
    }
}

} // namespace

namespace {

// The classic mode's icons: black strokes with a green keep-out round them,
// so the mute button reads as a speaker (not a blob) in both its states,
// and every corner icon keeps green inside its box over the scenery.
TEST_F(menu_world, the_classic_modes_corner_icons_are_strokes_with_a_keep_out) {
    w.store.set_int("visual_retro", 1);
    open();
    frames(64);
    std::unique_ptr<eng::font> f = eng::load_font(w.log);
    eng::framebuffer fb;
    // The width is widened before the multiplication, so the product is worked out in size_t and
    // not in int.
    fb.pixels.resize(static_cast<std::size_t>(fb.width) * fb.height);
    // Draws the whole scene, then counts the near-black and near-green pixels inside the named
    // object's box. The scenery is drawn too, so the green found is what remains visible over it.
    auto look = [&](const char* name) {
        eng::render_scene(w, fb, *f, true);
        const eng::ui_box b = named(name).get<eng::ui_rect>()->box();
        int black = 0, green = 0;
        const eng::rgba8 g{125, 183, 142, 255};
        // The box measures y upwards from the bottom, while the picture's rows run down from the
        // top. In a picture 720 high, a box from y 600 to 640 covers rows 80 to 119.
        for (int y = static_cast<int>(fb.height - b.max.y); y < static_cast<int>(fb.height - b.min.y); ++y)
            for (int x = static_cast<int>(b.min.x); x < static_cast<int>(b.max.x); ++x) {
                const eng::rgba8 p = fb.at(x, y);
                black += p.r < 20 && p.g < 20 && p.b < 20;
                // Each channel may be off by up to 5, which lets slightly blended pixels count
                // while the black strokes stay out.
                green += std::abs(p.r - g.r) < 6 && std::abs(p.g - g.g) < 6 && std::abs(p.b - g.b) < 6;
            }
        return std::pair{black, green};
    };
    for (const char* icon : {"bt_mutar", "bt_opcoes"}) {
        SCOPED_TRACE(icon);
        const eng::sprite* shown = named(icon).get<eng::ui_image>()->image;
        ASSERT_NE(shown, nullptr);
        // The suffix has 9 characters, so it must start 9 before the end: in menu_mudo_classica,
        // 18 long, it is found at 9.
        EXPECT_EQ(shown->name.find("_classica"), shown->name.size() - 9) << shown->name;
        auto [black, green] = look(icon);
        EXPECT_GT(black, 40);
        // The limits are loose on purpose. With 100 black pixels more than 50 green ones are
        // needed, which a solid blob filling the box would not have.
        EXPECT_GT(green, black / 2) << "the strokes keep green round them";
    }
    // Muting in the classic mode has to change the picture and keep the style, so two conditions
    // choose the sprite together. Leaving the mode afterwards must not lose the mute.
    press("bt_mutar");
    frames(2);
    EXPECT_EQ(named("bt_mutar").get<eng::ui_image>()->image->name, "menu_mudo_classica") << "muted, in its classic form";
    w.store.set_int("visual_retro", 0);
    frames(2);
    EXPECT_EQ(named("bt_mutar").get<eng::ui_image>()->image->name, "menu_mudo") << "back to its colours";
}

} // namespace
