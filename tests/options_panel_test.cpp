// The options panel's behaviours: the volume rows (opcoessom) and their
// in-play rule (musicatiro), the vibration switch (vibrate) and the
// control-scheme buttons (bt_controles).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/run_state.hpp"
#include "game/options/bt_controles.hpp"
#include "game/options/musicatiro.hpp"
#include "game/options/opcoessom.hpp"
#include "game/options/vibrate.hpp"
#include "platform/audio_source.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/outline.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"
#include "test_driver.hpp"

namespace {

// 1/64 s is a power of two, so a float holds it exactly and adding up frames brings in no
// rounding.
constexpr float dt = 1.0f / 64;

// The driver is a base and w a member, so w is not yet built when driver(w, dt) runs: the driver's
// constructor may only keep hold of the world, not use it.
struct options_world : ::testing::Test, test::driver {
    options_world() : driver(w, dt) {}
    eng::world w;
    // Audio sources are given a pointer to this clip, so it belongs to the fixture and not to
    // make(), where it would be gone before the first press.
    eng::audio_clip sample = eng::audio_clip::from_samples("tiro", std::vector<float>(4410, 0.25f));

};

// ---- volume rows ---------------------------------------------------------------

struct volume_rows : options_world {
    // These point at the set built by the latest make(). A second call leaves the older objects in
    // the world and moves the pointers on.
    opcoessom* op = nullptr;
    eng::audio_source* tiro = nullptr;
    eng::audio_source* fundo = nullptr;
    eng::ui_text* txttiro = nullptr;
    eng::ui_text* txtfundo = nullptr;

    // Builds two sources, two captions and the panel, links them and runs one frame. It may be
    // called twice in a test: the store belongs to w, so the second panel finds what the first one
    // left there.
    void make() {
        eng::scene_object& o = w.create("opcoessom");
        tiro = &o.add<eng::audio_source>();
        tiro->clip = &sample;
        eng::scene_object& m = w.create("musica");
        fundo = &m.add<eng::audio_source>();
        txttiro = &w.create("txttiro").add<eng::ui_text>();
        txtfundo = &w.create("txtfundo").add<eng::ui_text>();
        // Neither caption can come to show "?" by itself, so a number read later was written by
        // the panel.
        txttiro->text = txtfundo->text = "?";
        op = &o.add<opcoessom>();
        // The references have to be set before frames(1) below, since the tests read the captions
        // right after that frame.
        op->somtiro = tiro->self_ref<eng::audio_source>();
        op->somfundo = fundo->self_ref<eng::audio_source>();
        op->txttiro = txttiro->self_ref<eng::ui_text>();
        op->txtfundo = txtfundo->self_ref<eng::ui_text>();
        frames(1);
    }
};

TEST_F(volume_rows, the_first_start_writes_the_first_run_volumes_and_a_later_one_changes_nothing) {
    make();
    EXPECT_EQ(w.store.get_int("volumetiro"), 10);
    EXPECT_EQ(w.store.get_int("volumefundo"), 4);
    EXPECT_EQ(w.store.get_int("primeiravez"), 1);
    EXPECT_EQ(txttiro->text, "10");
    EXPECT_EQ(txtfundo->text, "4");

    // The player turned both down; the next menu's panel starts again.
    w.store.set_int("volumetiro", 3);
    // 0 is a volume the player may choose. A panel that took it for "never set" would put the
    // first-run 4 back, and the checks below would catch that.
    w.store.set_int("volumefundo", 0);
    make();
    EXPECT_EQ(op->primeiravez, 1);
    EXPECT_EQ(w.store.get_int("volumetiro"), 3);
    EXPECT_EQ(w.store.get_int("volumefundo"), 0);
    EXPECT_EQ(txttiro->text, "3");
    EXPECT_EQ(txtfundo->text, "0");
}

enum class botao { mais_tiro, menos_tiro, mais_fundo, menos_fundo };

// One press: the row's key holds `from`, the button is pressed, and the key must then hold `to`.
struct press_case {
    const char* key;
    int from;
    botao press;
    int to;
    bool preview;  // the shot sample plays
};

// Both rows are tried at each end, where the press must do nothing, and one step inside. The
// expected preview is true only where the shot volume really moves, as from 9 to 10 or from 1 to
// 0.
const press_case press_cases[] = {
    {"volumetiro", 10, botao::mais_tiro, 10, false},
    {"volumetiro", 0, botao::menos_tiro, 0, false},
    {"volumetiro", 9, botao::mais_tiro, 10, true},
    {"volumetiro", 1, botao::menos_tiro, 0, true},
    {"volumefundo", 10, botao::mais_fundo, 10, false},
    {"volumefundo", 0, botao::menos_fundo, 0, false},
    {"volumefundo", 3, botao::mais_fundo, 4, false},  // the music row never plays the sample
    {"volumefundo", 3, botao::menos_fundo, 2, false},
};

// Calls the panel's methods directly, with no button or finger between. The switch has no default,
// so a compiler can warn when an enumerator is added without a case.
void apertar(opcoessom& op, botao b) {
    switch (b) {
        case botao::mais_tiro: op.aumentartiro(); break;
        case botao::menos_tiro: op.diminuirtiro(); break;
        case botao::mais_fundo: op.aumentarfundo(); break;
        case botao::menos_fundo: op.diminuirfundo(); break;
    }
}

TEST_F(volume_rows, a_press_steps_within_0_to_10_and_previews_only_a_real_change) {
    make();
    for (const press_case& c : press_cases) {
        const std::string key = c.key;
        // One panel serves all the cases, so a sample still playing from the case before would
        // pass for a preview of this one.
        tiro->stop();
        // 0.77 is no tenth, so no step can produce it. If it is still there after the press, the
        // music volume was not touched at all.
        fundo->volume = 0.77f;
        w.store.set_int(key, c.from);
        frames(1);
        apertar(*op, c.press);
        EXPECT_EQ(w.store.get_int(key), c.to) << key << " from " << c.from;
        EXPECT_EQ(tiro->is_playing(), c.preview) << key << " from " << c.from;
        // The music source follows its own row only, and only when the value moved: 3 to 4 sets it
        // to 0.4, while 10 to 10 must leave the 0.77.
        bool fundo_changed = key == "volumefundo" && c.from != c.to;
        EXPECT_FLOAT_EQ(fundo->volume, fundo_changed ? static_cast<float>(c.to) / 10 : 0.77f) << key;
        // The stored value and the source are checked straight after the press; the caption is
        // given one frame to follow.
        frames(1);
        EXPECT_EQ((key == "volumetiro" ? txttiro : txtfundo)->text, std::to_string(c.to));
    }
}

// The panel's source and the one musicatiro drives are compared at the same step. 10 gives 0.5 and
// 5 gives 0.25, a twentieth per step, where the music row has a tenth per step.
TEST_F(volume_rows, the_preview_plays_the_step_as_loud_as_play_does) {
    eng::scene_object& som = w.create("somtiro");
    auto& em_jogo = som.add<eng::audio_source>();
    som.add<musicatiro>();
    make();
    for (auto [from, preview, in_play] : {std::tuple{9, 0.5f, 0.5f}, std::tuple{4, 0.25f, 0.25f}}) {
        w.store.set_int("volumetiro", from);
        frames(1);
        op->aumentartiro();
        // The press itself sets the preview's volume, so no frame runs before this check. The
        // source in play gets one frame to pick up the stored value.
        EXPECT_FLOAT_EQ(tiro->volume, preview) << from + 1;
        frames(1);
        EXPECT_FLOAT_EQ(em_jogo.volume, in_play) << from + 1;
    }
}

TEST_F(volume_rows, odd_stored_volumes_keep_the_caption_and_stay_in_range_in_play) {
    eng::scene_object& som = w.create("somtiro");
    auto& em_jogo = som.add<eng::audio_source>();
    som.add<musicatiro>();
    make();
    // The panel has just shown 10, its first-run value, so that is the caption which must survive
    // the 99.
    w.store.set_int("volumetiro", 99);
    frames(2);
    EXPECT_EQ(txttiro->text, "10") << "the caption keeps what it showed";
    // 0.5 is what a stored 10 gives, so 99 is held to the top of the range; at a twentieth per
    // step it would come to 4.95.
    EXPECT_FLOAT_EQ(em_jogo.volume, 0.5f);
    EXPECT_TRUE(w.log.contains("\"volumetiro\" of 99"));
    op->aumentartiro();  // past the top: nothing
    EXPECT_EQ(w.store.get_int("volumetiro"), 99);
    // The step down starts from the stored number and not from the bounded one: 99 becomes 98, not
    // 9.
    op->diminuirtiro();
    EXPECT_EQ(w.store.get_int("volumetiro"), 98);
}

// ---- vibration -----------------------------------------------------------------

TEST_F(options_world, the_switch_shows_a_stored_0_or_1_and_writes_itself_back) {
    // A stored 0 or 1 wins over the state the scene gave the toggle. With 7 or -1 the scene's
    // state stays and is what gets written back, so 7 over a switch that is on becomes 1.
    const struct {
        int stored;
        bool scene_on;
        bool shown;
    } cases[] = {{0, true, false}, {1, false, true}, {7, true, true}, {7, false, false}, {-1, true, true}};
    for (const auto& c : cases) {
        w.store.set_int("vibrar", c.stored);
        eng::scene_object& o = w.create("vibrar");
        auto& t = o.add<eng::toggle>();
        t.is_on = c.scene_on;
        o.add<vibrate>();
        frames(1);
        EXPECT_EQ(t.is_on, c.shown) << c.stored;
        EXPECT_EQ(w.store.get_int("vibrar"), c.shown ? 1 : 0) << c.stored;
        t.flip();
        frames(1);
        EXPECT_EQ(w.store.get_int("vibrar"), c.shown ? 0 : 1) << c.stored;
        // The old switch has to be gone before the next case stores its value, since it writes its
        // state to the same key.
        w.destroy(o);
        frames(1);
    }
}

// ---- control schemes -------------------------------------------------------------

struct scheme_buttons : options_world {
    eng::scene_object* panel = nullptr;
    eng::outline* outline_of[3] = {};
    // The order matters: the button at index i stores i + 1, and lit() answers in the same order.
    const char* names[3] = {"touch", "joystick", "setas"};

    // The buttons are children of the panel, so closing it hides them too. Without with_panel
    // their `controle` reference stays empty and a press has nothing to close.
    void make(bool with_panel) {
        // On a canvas, where a finger (and so a scripted press) reaches them.
        eng::scene_object& screen = w.create("Canvas");
        screen.add<eng::canvas>();
        screen.add<eng::ui_rect>().stretch = true;
        panel = &w.create("painel_controles", &screen);
        for (int i = 0; i < 3; ++i) {
            eng::scene_object& b = w.create(names[i], panel);
            b.add<eng::ui_rect>();
            // Places them at x = -120, 0 and 120, so that a press at one button does not land on
            // another.
            b.local_position = {static_cast<float>(i - 1) * 120, 0, 0};  // side by side
            b.add<eng::button>();
            outline_of[i] = &b.add<eng::outline>();
            auto& c = b.add<bt_controles>();
            // Here `controle` is the panel to close; the store key of the same name holds the
            // scheme's number.
            if (with_panel) c.controle = panel->handle();
        }
        frames(1);
    }
    std::vector<bool> lit() const {
        return {outline_of[0]->enabled(), outline_of[1]->enabled(), outline_of[2]->enabled()};
    }
};

TEST_F(scheme_buttons, joystick_writes_2_lights_its_outline_only_and_closes_the_panel) {
    make(true);
    EXPECT_EQ(lit(), (std::vector<bool>{true, false, false})) << "nothing chosen yet: the drag is in force";
    press("joystick");
    EXPECT_EQ(w.store.get_int("controle"), 2);
    EXPECT_FALSE(panel->active_self());
    // The press closed the panel and its buttons with it, so it is opened again before the
    // outlines are judged.
    panel->set_active(true);
    frames(1);
    EXPECT_EQ(lit(), (std::vector<bool>{false, true, false}));
}

TEST_F(scheme_buttons, each_button_stores_its_scheme_and_the_stored_one_is_lit) {
    make(false);
    for (int i = 0; i < 3; ++i) {
        press(names[i]);
        EXPECT_EQ(w.store.get_int("controle"), i + 1);
        EXPECT_TRUE(panel->active_self()) << "no panel given: nothing closes";
        frames(1);
        std::vector<bool> want(3, false);
        want[static_cast<std::size_t>(i)] = true;
        EXPECT_EQ(lit(), want);
    }
    // The schemes are 1 to 3. A 9 lights the first button, just as a key never written does.
    w.store.set_int("controle", 9);
    frames(1);
    EXPECT_EQ(lit(), (std::vector<bool>{true, false, false})) << "a value that is no scheme plays as the drag";
}

TEST_F(scheme_buttons, the_scheme_in_force_shows_from_the_first_frame_without_writing_the_key) {
    // The -1 row must stay first: the store lasts for the whole test, and once a later row has
    // written the key it is no longer fresh.
    const struct {
        int stored;  // -1: never written, as on a fresh profile
        int lit;
    } cases[] = {{-1, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 2}, {-7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        if (c.stored != -1) w.store.set_int("controle", c.stored);
        make(false);
        panel->set_active(false);
        // All outlines are forced off while the panel is hidden, so only its being shown again can
        // light one.
        for (eng::outline* o : outline_of) o->set_enabled(false);
        panel->set_active(true);  // shown again: lit before any frame runs
        std::vector<bool> want(3, false);
        want[static_cast<std::size_t>(c.lit)] = true;
        EXPECT_EQ(lit(), want);
        if (c.stored == -1) {
            EXPECT_FALSE(w.store.has("controle")) << "showing writes nothing";
        }
        // Clears this case's buttons before the next make() creates others with the same names and
        // points outline_of at them.
        w.destroy(*panel);
        frames(1);
    }
}

} // namespace
