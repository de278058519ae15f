// The menu's one ship screen: a btskins button per look, locked ones
// unlocked by rewarded videos, and pop_naves bouncing the look in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/run_state.hpp"
#include "game/core/settings_keys.hpp"
#include "game/services/tela_nick.hpp"
#include "game/skins/btskins.hpp"
#include "menu_test_world.hpp"
#include "platform/animator.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/outline.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"

namespace {

using eng::ad_completion;

// Opens the menu's ship screen on a scripted ad network and checks what each skin button shows,
// stores and asks of the network. The store links the steps: "skin" holds the look in use and a
// "destrava" key per look records its unlock. A press on a locked look shows a video, and only a
// completed one writes the key; a later press then chooses the look. Presses write the store at
// once, but the buttons' looks follow on a later frame, so tests step before reading them.
class skins_world : public menu_test::menu_world {
protected:
    void open_panel() {
        open();
        press("bt_naves");
        frames(1);  // the buttons start: each loads the rewarded unit
        frames(2);
    }
    eng::scene_object& button(int n) { return named("skin" + std::to_string(n)); }
    bool lit(int n) { return button(n).get<eng::outline>()->enabled(); }
    bool locked_look(int n) {
        eng::scene_object& b = button(n);
        eng::scene_object* nave = b.find_child("nave");
        eng::scene_object* icon = b.find_child("iconreward");
        return !nave->active_self() && icon->active_self() && b.get<eng::ui_image>()->tint == btskins::cor_travada;
    }
    // Not the plain opposite of locked_look: all three signs must agree in both, so a button that
    // changed only in part fails either check.
    bool unlocked_look(int n) {
        eng::scene_object& b = button(n);
        eng::scene_object* icon = b.find_child("iconreward");
        return b.find_child("nave")->active_self() && !icon->active_self() &&
               b.get<eng::ui_image>()->tint == btskins::cor_destravada;
    }
    // Counts whole matches since the test began, so callers compare totals or subtract an earlier
    // count.
    int calls(const std::string& c) const {
        return static_cast<int>(std::count(net.calls.begin(), net.calls.end(), c));
    }
};

TEST_F(skins_world, a_fresh_store_marks_look_0_and_locks_skins_2_to_6) {
    open_panel();
    EXPECT_EQ(w.store.get_int("skin"), 0);
    EXPECT_TRUE(lit(0)) << "the look a fresh profile flies is the one marked";
    for (int n = 1; n <= 6; ++n) EXPECT_FALSE(lit(n)) << n;
    for (int n = 2; n <= 6; ++n) EXPECT_TRUE(locked_look(n)) << n;
    for (int n : {0, 1}) EXPECT_TRUE(button(n).find_child("nave")->active_self()) << n;
    // One load for each of the seven buttons, including looks 0 and 1, which have no lock.
    EXPECT_EQ(calls("load Android_Rewarded"), 7);
}

TEST_F(skins_world, the_menu_offers_one_ship_screen_and_it_never_puts_on_a_locked_look) {
    open_panel();
    EXPECT_EQ(named("bt_naves").find_child("bt_naves_txt")->get<eng::ui_text>()->text, "SHIPS");
    EXPECT_EQ(w.find("bt_skins"), nullptr);
    EXPECT_EQ(w.find("skins"), nullptr);
    for (int n = 2; n <= 6; ++n) {
        press("skin" + std::to_string(n));
        // Long enough for the video to end and unlock the look, so the stored skin must stay 0
        // even after the unlock.
        frames(3);
        EXPECT_EQ(w.store.get_int("skin"), 0) << "a locked look offers its video, it is not flown: " << n;
    }
    press("skin1");
    EXPECT_EQ(w.store.get_int("skin"), 1);
    press("skin0");
    EXPECT_EQ(w.store.get_int("skin"), 0);
}

TEST_F(skins_world, a_stored_skin_that_is_no_look_marks_the_look_the_ship_flies) {
    // Looks run from 0 to 6, so 42 matches no button and the mark falls back to look 0.
    w.store.set_int("skin", 42);
    open_panel();
    EXPECT_TRUE(lit(0));
    for (int n = 1; n <= 6; ++n) EXPECT_FALSE(lit(n)) << n;
}

TEST_F(skins_world, a_locked_skin_unlocks_after_a_completed_video_and_is_chosen_with_a_second_press) {
    w.store.set_int("skin", 1);
    open_panel();
    EXPECT_TRUE(lit(1));
    press("skin4");
    EXPECT_EQ(calls("show Android_Rewarded"), 1);
    EXPECT_TRUE(w.log.contains("anuncio"));
    frames(2);  // shown and watched to the end
    EXPECT_EQ(w.store.get_int("destrava4"), 1);
    EXPECT_EQ(w.store.get_int("skin"), 1) << "unlocked, not chosen";
    // Seven loads from opening the screen plus one after the show.
    EXPECT_EQ(calls("load Android_Rewarded"), 8) << "the button loads its unit again";
    frames(1);
    EXPECT_TRUE(unlocked_look(4));
    // The buttons share one ad unit, so the end of a video must reach only the button that asked
    // for it.
    for (int n : {2, 3, 5, 6}) EXPECT_TRUE(locked_look(n)) << "one video, one skin: " << n;

    press("skin4");
    EXPECT_EQ(w.store.get_int("skin"), 4);
    EXPECT_EQ(calls("show Android_Rewarded"), 1) << "no second video";
    frames(1);
    EXPECT_TRUE(lit(4));
    EXPECT_FALSE(lit(1));
}

TEST_F(skins_world, a_skipped_or_failed_video_unlocks_nothing_and_loads_the_unit_again) {
    open_panel();
    const int loads = calls("load Android_Rewarded");
    // The outcome is scripted before the press, because the press itself starts the show.
    net.end_next_show(ad_completion::skipped);
    press("skin2");
    frames(2);
    net.fail_next_show(eng::ad_show_error::not_ready, "nothing loaded");
    press("skin3");
    frames(2);
    // The extra frame lets the buttons redraw from the store, so a wrong unlock would be visible
    // below.
    frames(1);
    EXPECT_EQ(w.store.get_int("destrava2"), 0);
    EXPECT_EQ(w.store.get_int("destrava3"), 0);
    EXPECT_TRUE(locked_look(2));
    EXPECT_TRUE(locked_look(3));
    // One reload after the skipped video and one after the failed show.
    EXPECT_EQ(calls("load Android_Rewarded"), loads + 2) << "each button can offer its video again";
    EXPECT_TRUE(w.log.contains("Error showing Ad Unit Android_Rewarded: not_ready - nothing loaded"));
}

TEST_F(skins_world, the_ship_screen_bounces_the_skin_in_use_and_changes_it_at_once) {
    w.store.set_int("skin", 5);
    open();
    press("bt_naves");
    EXPECT_TRUE(run_of(w).pop_nick);
    frames(1);
    auto state = [&](int i) { return named("skin" + std::to_string(i)).get<eng::animator>()->current_state(); };
    EXPECT_EQ(state(5), "bounce_looping");
    // Written straight to the store, so the press right after it chooses the skin with no video
    // and no frame between.
    w.store.set_int("destrava3", 1);
    press("skin3");
    EXPECT_EQ(w.store.get_int("skin"), 3);
    frames(1);
    // Skin 5 must fall back to normal as well, so exactly one button bounces.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(state(i), i == 3 ? "bounce_looping" : "normal") << i;

    press("bt_fechar_nave");
    EXPECT_FALSE(run_of(w).pop_nick);
    eng::scene_object& pop = named("pop_nave");
    // Closing stops the panel's input at once, while the panel itself still exists in its leaving
    // state.
    EXPECT_FALSE(pop.get<eng::canvas_group>()->pointer_input);
    EXPECT_EQ(pop.get<eng::animator>()->current_state(), "scale_sair");
}

TEST_F(skins_world, a_skin_button_shows_its_own_ship) {
    // Starts at 2 because looks 0 and 1 have no lock; the keys are set before the screen opens so
    // the buttons start unlocked.
    for (int n = 2; n <= 6; ++n) w.store.set(*keys::destrava_of(n), true);
    open_panel();
    const eng::sprite_set* naves = w.res.sprite_set_at("v2/naves");
    ASSERT_NE(naves, nullptr);
    for (int n = 0; n <= 6; ++n) {
        EXPECT_TRUE(n <= 1 || unlocked_look(n)) << n;
        // The skin number is also the index into the sprite set, so reordering the art would put
        // the wrong ship on a button.
        const eng::sprite* own = naves->sprites[static_cast<std::size_t>(n)];
        EXPECT_EQ(button(n).find_child("nave")->get<eng::ui_image>()->image, own) << n;
    }
}

} // namespace
