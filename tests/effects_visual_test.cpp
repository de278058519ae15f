// The scenery and blink behaviours in small worlds: the classic-colour
// switch, the parallax layer, the swaying backgrounds and the blinks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "game/effects/fundomenu.hpp"
#include "game/effects/fundomenu1.hpp"
#include "game/effects/fundomenu2.hpp"
#include "game/effects/movimentopagina.hpp"
#include "game/effects/paralax.hpp"
#include "game/effects/particula_visual.hpp"
#include "game/effects/piscarextra.hpp"
#include "game/effects/piscarfase.hpp"
#include "game/effects/piscatexto.hpp"
#include "game/frontend/logo.hpp"
#include "platform/animator.hpp"
#include "platform/particle_system.hpp"
#include "platform/standard_clips.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"
#include "test_driver.hpp"

namespace {

// Builds single objects carrying one scenery or blink behaviour, steps the world by a fixed 1/64
// second and compares tints, sprites, positions and animator states with worked-out values. The
// behaviours that know the classic mode read it from the store key visual_retro, so a test
// switches the key and runs a frame before it looks. Since the step has an exact binary value,
// clocks can land exactly on limits such as 0.5 or 4 seconds, and several tests depend on that.
// Position limits are checked with a tolerance of about one step of movement.
constexpr float dt = 1.0f / 64;  // exact in binary
// Four different channel values that match none of the colours the behaviours write, so a tint
// left alone or given back can be told from one that was set.
const eng::color grey{0.3f, 0.4f, 0.5f, 0.8f};

struct effects_world : ::testing::Test, test::driver {
    effects_world() : driver(w, dt) {}
    eng::world w;
    // The images hold plain pointers to these sprites, so they live in the fixture for as long as
    // the world's objects do.
    eng::sprite normal_art, classic_art, tile;

    void SetUp() override {
        normal_art.name = "normal";
        classic_art.name = "classic";
        tile.name = "tile";
        tile.width = 64;  // 4 world units at 16 texels a unit
        tile.height = 16;
        // One entry per texel, 64 * 16 = 1024, in step with the width and height above.
        tile.pixels.resize(64 * 16);
    }
    // Changes just the stored value; the objects take it up in the next frame, hence the frames(1)
    // after a switch.
    void retro(bool on) { w.store.set_int("visual_retro", on ? 1 : 0); }
    // Builds the object as a scene file would: fields first, then it wakes.
    template <class Fn>
    eng::scene_object& build(Fn fill) {
        // Nothing wakes until end_building, so a behaviour that records a colour or applies the
        // mode on waking sees the fields that fill has set.
        w.begin_building();
        eng::scene_object& o = w.create("o");
        fill(o);
        w.end_building();
        return o;
    }
};

// ---- particula_visual -------------------------------------------------------

TEST_F(effects_world, an_image_with_desativar_vanishes_in_the_classic_mode_and_comes_back) {
    retro(false);
    eng::ui_image* img = nullptr;
    build([&](eng::scene_object& o) {
        o.add<eng::ui_rect>();
        img = &o.add<eng::ui_image>();
        // Set before the behaviour wakes, because this is the colour it records and later gives
        // back.
        img->tint = grey;
        o.add<particula_visual>().desativar = true;
    });
    frames(1);
    EXPECT_EQ(img->tint, grey);
    retro(true);
    frames(1);
    // The image is hidden by a fully transparent tint and not by being disabled.
    EXPECT_EQ(img->tint, (eng::color{0, 0, 0, 0}));
    retro(false);
    frames(1);
    EXPECT_EQ(img->tint, grey) << "the colour recorded at creation";
}

TEST_F(effects_world, trocar_sprite_with_hud_swaps_the_picture_and_tints_green_or_white) {
    retro(false);
    eng::ui_image* img = nullptr;
    build([&](eng::scene_object& o) {
        o.add<eng::ui_rect>();
        img = &o.add<eng::ui_image>();
        img->image = &normal_art;
        img->tint = grey;
        auto& pv = o.add<particula_visual>();
        // The two flags work together: trocar_sprite swaps the picture, and hud adds a fixed tint
        // for each mode.
        pv.trocar_sprite = pv.hud = true;
        pv.novo_sprite = &classic_art;
    });
    retro(true);
    frames(1);
    EXPECT_EQ(img->image, &classic_art);
    EXPECT_EQ(img->tint, eng::colors::retro_green);
    retro(false);
    frames(1);
    EXPECT_EQ(img->image, &normal_art);
    // White and not grey: with hud the normal mode writes its own tint instead of giving back the
    // recorded one.
    EXPECT_EQ(img->tint, eng::colors::white);
}

TEST_F(effects_world, trocar_sprite_without_hud_leaves_the_tint_alone) {
    // The mode is on before the object exists and no frame runs afterwards, so the swap has to
    // happen while the object wakes.
    retro(true);
    eng::ui_image* img = nullptr;
    build([&](eng::scene_object& o) {
        o.add<eng::ui_rect>();
        img = &o.add<eng::ui_image>();
        img->image = &normal_art;
        img->tint = grey;
        auto& pv = o.add<particula_visual>();
        pv.trocar_sprite = true;
        pv.novo_sprite = &classic_art;
    });
    EXPECT_EQ(img->image, &classic_art) << "applied at once when created";
    EXPECT_EQ(img->tint, grey);
}

TEST_F(effects_world, pictures_texts_and_particles_turn_black_and_get_their_colours_back) {
    retro(false);
    eng::sprite_renderer* r = nullptr;
    eng::ui_text* t = nullptr;
    eng::particle_system* ps = nullptr;
    const eng::color text_ink{1, 0.8f, 0.2f, 1};
    const eng::color sparks{0.2f, 0.9f, 1, 1};
    // One particula_visual serves both the sprite renderer and the particle system on this object;
    // the text gets an object and a behaviour of its own.
    build([&](eng::scene_object& o) {
        r = &o.add<eng::sprite_renderer>();
        r->tint = grey;
        ps = &o.add<eng::particle_system>();
        ps->start_color = sparks;
        o.add<particula_visual>();
    });
    build([&](eng::scene_object& o) {
        o.add<eng::ui_rect>();
        t = &o.add<eng::ui_text>();
        t->tint = text_ink;
        o.add<particula_visual>();
    });
    retro(true);
    frames(1);
    EXPECT_EQ(r->tint, eng::colors::black);
    EXPECT_EQ(t->tint, eng::colors::black);
    EXPECT_EQ(ps->start_color, eng::colors::black);
    retro(false);
    frames(1);
    EXPECT_EQ(r->tint, grey);
    EXPECT_EQ(t->tint, text_ink);
    EXPECT_EQ(ps->start_color, sparks);
}

TEST_F(effects_world, only_a_stored_1_is_the_classic_mode) {
    // Covers zero, a value above 1 and a negative one. Every pass builds one more object, and r
    // points to the newest.
    for (int v : {0, 2, -1}) {
        w.store.set_int("visual_retro", v);
        eng::sprite_renderer* r = nullptr;
        build([&](eng::scene_object& o) {
            r = &o.add<eng::sprite_renderer>();
            r->tint = grey;
            o.add<particula_visual>();
        });
        frames(1);
        EXPECT_EQ(r->tint, grey) << v;
    }
}

// ---- paralax ----------------------------------------------------------------

struct parallax_case : effects_world {
    eng::scene_object* cam = nullptr;
    eng::scene_object* layer = nullptr;
    void make(float effect) {
        // Made before the layer, whose paralax needs the camera's handle while its fields are
        // being filled.
        cam = &w.create("cam");
        build([&](eng::scene_object& o) {
            layer = &o;
            o.local_position = {2, 1, 0};
            o.add<eng::sprite_renderer>().image = &tile;
            auto& p = o.add<paralax>();
            p.cam = cam->handle();
            p.parallaxEffect = effect;
        });
        // The camera is still at x = 0 in this frame; the tests move it only after the origin has
        // been recorded.
        frames(1);  // start: origin and width
    }
};

TEST_F(parallax_case, with_effect_1_the_layer_moves_exactly_with_the_camera) {
    make(1);
    for (float x : {3.0f, -7.5f, 40.0f}) {
        cam->local_position.x = x;
        frames(1);
        // The full camera movement is added to the origin: 2 + 3 = 5, then 2 - 7.5 = -5.5, then
        // 42, however large the jump.
        EXPECT_FLOAT_EQ(layer->position().x, 2 + x);
        EXPECT_FLOAT_EQ(layer->position().y, 1);
    }
    EXPECT_FLOAT_EQ(layer->get<paralax>()->startpos, 2) << "t is always 0: the origin never moves";
}

TEST_F(parallax_case, with_effect_0_the_layer_stays_until_the_camera_is_a_width_away) {
    make(0);
    paralax& p = *layer->get<paralax>();
    EXPECT_FLOAT_EQ(p.length, 4);
    cam->local_position.x = 5.5f;  // within a width of the origin: 2 + 4 = 6
    frames(1);
    EXPECT_FLOAT_EQ(layer->position().x, 2);
    cam->local_position.x = 6.5f;  // past it: the origin moves one width
    frames(1);
    EXPECT_FLOAT_EQ(p.startpos, 6);
    // The origin moved in the frame before; this second frame gives the layer time to be placed
    // from it.
    frames(1);
    EXPECT_FLOAT_EQ(layer->position().x, 6);
    // The origin is now 6, so going back needs a camera below 6 - 4 = 2; 1.5 is below it and the
    // origin returns to 2.
    cam->local_position.x = 1.5f;  // more than a width back
    frames(1);
    EXPECT_FLOAT_EQ(p.startpos, 2);
}

// ---- swaying backgrounds ----------------------------------------------------

TEST_F(effects_world, fundomenu_sways_between_0_and_1) {
    fundomenu* f = nullptr;
    eng::scene_object& o = build([&](eng::scene_object& so) {
        so.local_position = {0.5f, 2, 0};
        f = &so.add<fundomenu>();
        // At 0.1 units a second one crossing from 0 to 1 takes ten seconds, so the sixty seconds
        // below hold about three full swings.
        f->speedX = 0.1f;
    });
    // Start values outside the range, so the first frame replaces both.
    float lo = 10, hi = -10;
    for (int i = 0; i < 64 * 60; ++i) {
        frames(1);
        lo = std::min(lo, o.position().x);
        hi = std::max(hi, o.position().x);
    }
    // One step is 0.1 / 64, about 0.0016 units, so turning a step late still fits in the
    // tolerance.
    EXPECT_NEAR(lo, 0, 0.01f);
    EXPECT_NEAR(hi, 1, 0.01f);
    EXPECT_FLOAT_EQ(o.position().y, 2);
}

TEST_F(effects_world, fundomenu1_sways_sinks_to_its_limit_and_shows_the_look_of_the_mode) {
    auto ctl = std::make_shared<eng::animator_controller>();
    ctl->states = {eng::rest_clip("logo"), eng::rest_clip("logob")};
    w.register_scene("menu", [&](eng::world& sw) {
        sw.create("o");  // placeholder: the scene's name is what matters
    });
    // Loaded before the object is built, so the object belongs to this scene and wakes under the
    // name "menu".
    w.load_scene_now("menu");
    fundomenu1* f = nullptr;
    eng::animator* a = nullptr;
    eng::scene_object& o = build([&](eng::scene_object& so) {
        // Starts in the middle of its sideways range of -1 to 0 and two units above limitey, which
        // it reaches in about one second at speed -2.
        so.local_position = {-0.5f, 6, 0};
        a = &so.add<eng::animator>();
        a->controller = ctl;
        f = &so.add<fundomenu1>();
        f->speedX = 0.1f;
        f->speedY = -2;
        f->limitey = 4;
    });
    retro(false);
    frames(1);
    EXPECT_EQ(a->current_state(), "logo");
    retro(true);
    frames(1);
    EXPECT_EQ(a->current_state(), "logob");
    float lo = 10, hi = -10;
    for (int i = 0; i < 64 * 60; ++i) {
        frames(1);
        lo = std::min(lo, o.position().x);
        hi = std::max(hi, o.position().x);
    }
    EXPECT_NEAR(lo, -1, 0.01f);
    EXPECT_NEAR(hi, 0, 0.01f);
    // The sinking ends by clearing speedY, so the object cannot drift on while it keeps swaying.
    EXPECT_FLOAT_EQ(f->speedY, 0);
    EXPECT_LE(o.position().y, 4);
    // It stops in the first frame at or below 4, so it may lie one step under it: 2 / 64 =
    // 0.03125, plus a little for rounding.
    EXPECT_GT(o.position().y, 4 - 2 * dt - 1e-4f);
}

TEST_F(effects_world, a_stray_classic_mode_value_shows_normal_colours_on_the_background_and_the_pictures_alike) {
    auto ctl = std::make_shared<eng::animator_controller>();
    ctl->states = {eng::rest_clip("logo"), eng::rest_clip("logob")};
    w.register_scene("menu", [&](eng::world& sw) { sw.create("o"); });
    w.load_scene_now("menu");
    w.store.set_int("visual_retro", 2);  // never written by the game; a hand-edited file
    eng::animator* a = nullptr;
    eng::ui_image* img = nullptr;
    build([&](eng::scene_object& so) {
        a = &so.add<eng::animator>();
        a->controller = ctl;
        so.add<fundomenu1>();
    });
    build([&](eng::scene_object& o) {
        o.add<eng::ui_rect>();
        img = &o.add<eng::ui_image>();
        img->tint = grey;
        o.add<particula_visual>().desativar = true;
    });
    frames(2);
    // The background and the picture read the key separately; if they judged a 2 differently, the
    // screen would mix both looks.
    EXPECT_EQ(a->current_state(), "logo");
    EXPECT_EQ(img->tint, grey);
}

TEST_F(effects_world, fundomenu2_rises_until_minus_3_8_and_movimentopagina_keeps_going) {
    eng::scene_object& riser = build([&](eng::scene_object& so) {
        so.local_position = {0, -6, 0};
        so.add<fundomenu2>().speedY = 1;
    });
    eng::scene_object& slider = build([&](eng::scene_object& so) { so.add<movimentopagina>().speedX = -0.5f; });
    // Ten seconds. The riser needs 2.2 of them for the way from -6 to -3.8 at speed 1, and the
    // slider covers -0.5 * 10 = -5.
    frames(64 * 10);
    EXPECT_GE(riser.position().y, -3.8f);
    // It stops in the first frame at or above -3.8, at most one step of 1/64 too high.
    EXPECT_LT(riser.position().y, -3.8f + dt + 1e-4f);
    EXPECT_FLOAT_EQ(riser.get<fundomenu2>()->speedY, 0);
    EXPECT_NEAR(slider.position().x, -5, 1e-3f);
}

// ---- blinks -----------------------------------------------------------------

TEST_F(effects_world, piscatexto_blinks_five_times_then_its_object_is_inactive) {
    eng::ui_text* t = nullptr;
    piscatexto* p = nullptr;
    eng::scene_object& o = build([&](eng::scene_object& so) {
        so.add<eng::ui_rect>();
        t = &so.add<eng::ui_text>();
        p = &so.add<piscatexto>();
        // The behaviour works on the text through this reference, which has to be set before it
        // wakes.
        p->texto = t->self_ref<eng::ui_text>();
    });
    frames(1);
    EXPECT_FALSE(t->enabled()) << "the first blink starts before the first frame";
    int hidden_frames = 0;
    // Stops early if the object goes inactive, which the check after the loop would report.
    // Together with the 64 frames that follow, this puts the end of the fifth blink between two
    // and three seconds.
    for (int i = 0; i < 64 * 2 && o.active_self(); ++i) {
        frames(1);
        if (!t->enabled()) ++hidden_frames;
    }
    EXPECT_TRUE(o.active_self()) << "still blinking after two seconds";
    frames(64);
    EXPECT_FALSE(o.active_self());
    EXPECT_EQ(p->piscou, 5);
    EXPECT_GT(hidden_frames, 40);
    // piscou still stands at 5, so an object switched on again goes inactive in the next frame
    // without blinking.
    o.set_active(true);
    frames(1);
    EXPECT_FALSE(o.active_self()) << "the count is never reset";
}

// Below half a second the image turns dark, above it orange, and at exactly half neither colour is
// written.
TEST_F(effects_world, piscarfase_at_exactly_half_a_second_leaves_the_colour) {
    const eng::color orange{1, 0.46f, 0, 1}, dark{1, 0.25f, 0, 1};
    eng::ui_image* img = nullptr;
    piscarfase* p = nullptr;
    build([&](eng::scene_object& so) {
        so.add<eng::ui_rect>();
        img = &so.add<eng::ui_image>();
        p = &so.add<piscarfase>();
        p->btimg = img->self_ref<eng::ui_image>();
    });
    frames(1);  // starts
    const struct {
        float tempo_before;  // tempo + one frame decides
        eng::color expect;
    } cases[] = {
        {0.1f, dark}, {0.5f - dt, grey}, {0.7f, orange}, {0.25f, dark},
    };
    // For 0.5 - dt the frame adds dt and the clock reads exactly 0.5, so the grey set beforehand
    // stays. For 0.25 it reads 0.265625, which is still in the dark half.
    for (const auto& c : cases) {
        // Set again for every case, so a colour left over from the case before cannot pass for a
        // fresh one.
        img->tint = grey;
        p->tempo = c.tempo_before;
        frames(1);
        EXPECT_EQ(img->tint, c.expect) << c.tempo_before;
    }
    p->tempo = 1;
    frames(1);
    EXPECT_EQ(p->tempo, 0) << "past a second the cycle starts again";
}

TEST_F(effects_world, piscarextra_is_white_then_yellow) {
    eng::ui_image* img = nullptr;
    build([&](eng::scene_object& so) {
        so.add<eng::ui_rect>();
        img = &so.add<eng::ui_image>();
        so.add<piscarextra>().btimg = img->self_ref<eng::ui_image>();
    });
    // 8 frames are 0.125 seconds, within the white part; the 32 that follow bring it to 0.625
    // seconds, within the yellow part.
    frames(8);
    EXPECT_EQ(img->tint, eng::colors::white);
    frames(32);
    EXPECT_EQ(img->tint, (eng::color{1, 0.92156863f, 0.015686275f, 1}));
}

TEST_F(effects_world, logo_sets_its_trigger_every_four_seconds) {
    auto ctl = std::make_shared<eng::animator_controller>();
    ctl->states = {eng::rest_clip("rest"), eng::rest_clip("shine")};
    ctl->default_state = "rest";
    // The behaviour fires the trigger "logo"; the state it leads to shows that it was fired.
    ctl->triggers["logo"] = "shine";
    eng::animator* a = nullptr;
    logo* l = nullptr;
    build([&](eng::scene_object& so) {
        a = &so.add<eng::animator>();
        a->controller = ctl;
        l = &so.add<logo>();
        l->animator = a->self_ref<eng::animator>();
    });
    // 255 frames are one step short of four seconds; the next one makes the clock exactly 4 and
    // fires the trigger.
    frames(64 * 4 - 1);
    EXPECT_EQ(a->current_state(), "rest");
    frames(1);
    EXPECT_EQ(a->current_state(), "shine");
    EXPECT_EQ(l->tempo, 0);
    // Put back by hand, because the controller has no way from "shine" to "rest". The clock is at
    // 0 here, so the second round takes the full 256 frames.
    a->play("rest");
    frames(64 * 4);
    EXPECT_EQ(a->current_state(), "shine") << "and again four seconds later";
}

} // namespace
