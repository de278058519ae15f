// The level scene's shared parts: named objects, limits every shot and
// enemy reaches, the layer matrix, and what a player sees of the ship, its
// shots and the hearts in both colour modes; then the real executable
// following a scripted drag and writing screenshots.
#include <gtest/gtest.h>

#include <functional>

#include "game/core/layers.hpp"
#include "game/core/run_state.hpp"
#include "platform/assets_loader.hpp"
#include "platform/raster/scene_renderer.hpp"
#include "runner_fixture.hpp"
#include "ship_test_world.hpp"

namespace {

using ship_test::ship_world;

TEST_F(ship_world, the_scene_has_its_named_and_tagged_objects) {
    const struct { const char* name; const char* tag; } named[] = {
        {"Main Camera", "MainCamera"}, {"Player", "Player"},     {"Canvas", "Untagged"},
        {"botoes", "Untagged"},        {"som_hit", "Untagged"},  {"som_tiro_inimigo", "Untagged"},
        {"somfundo", "Untagged"},      {"boss_intro", "Untagged"}, {"boss_looping", "Untagged"},
        {"limite_cima", "Untagged"},   {"limite_baixo", "Untagged"}, {"limite_esquerda", "Untagged"},
        {"limite_direita", "Untagged"},
    };
    for (const auto& n : named) {
        eng::scene_object* o = w.find(n.name);
        // Fatal, because the next line reads the tag through this pointer.
        ASSERT_NE(o, nullptr) << n.name;
        EXPECT_EQ(o->tag, n.tag) << n.name;
    }
    for (const char* tag : {"limiteinimigo", "limitetiro", "limitetelabaixo", "inimigoabaixa", "inimigosobe"})
        EXPECT_NE(w.find_with_tag(tag), nullptr) << tag;
    // Shots cross the field in both directions, and the path test further down expects this tag at
    // either end.
    EXPECT_EQ(w.find_all_with_tag("limitetiro").size(), 2u);
    EXPECT_EQ(player().layer, layers::nave);
    EXPECT_EQ(player().tag, "Player");
    // "shake" is the state the camera must be in after the ship is hit, so a renamed state would
    // break that reaction.
    for (const char* state : {"shake", "shakeloop", "New State"})
        EXPECT_NE(w.main_camera()->object().get<eng::animator>()->controller->state(state), nullptr) << state;
    for (const char* path : {"missel", "especial2", "hitv2", "item"}) EXPECT_TRUE(w.res.has_template(path)) << path;
}

TEST_F(ship_world, loading_the_scene_again_reuses_the_templates) {
    // The reference is taken before the reload and must still compare equal afterwards: the same
    // template object, not a fresh copy under the same name.
    eng::object_ref missel = w.res.template_at("missel");
    w.load_scene("base");
    frames(2);
    EXPECT_EQ(w.res.template_at("missel"), missel);
    EXPECT_NE(w.find("Player"), nullptr);
}

TEST_F(ship_world, layers_keep_apart_what_must_never_touch) {
    const eng::layer_matrix& m = w.layers;
    namespace L = layers;
    // Some rows carry rules used elsewhere. Enemies meet `nave` but not `nave_venceu`, which is
    // what makes a ship that has won untouchable, and the ship's own shots pass through it as they
    // leave.
    const struct { int a, b; bool touch; } cases[] = {
        {L::tiro, L::inimigo, true},      {L::tiro, L::nave, false},          {L::tiro, L::especial, false},
        {L::tiro, L::limites, true},      {L::inimigo, L::inimigo, false},    {L::inimigo, L::tiro_inimigo, false},
        {L::inimigo, L::nave, true},      {L::inimigo, L::nave_venceu, false}, {L::tiro_inimigo, L::nave, true},
        {L::tiro_inimigo, L::especial, true}, {L::item, L::nave, true},       {L::item, L::inimigo, false},
        {L::especial, L::inimigo, true},  {L::efeito, L::nave, false},        {L::padrao, L::nave, true},
        {L::padrao, L::nave_venceu, false}, {L::limites, L::limites, false},  {L::nave, L::limites, true},
    };
    for (const auto& c : cases) EXPECT_EQ(m.collides(c.a, c.b), c.touch) << c.a << " " << c.b;
}

// A box that flies from a start in a straight line; counts the tags it meets.
struct sonda final : eng::behaviour_of<sonda> {
    // Units per second. At 20 and 1/64 s a frame the probe steps 0.3125, a hair more than its 0.3
    // box, so any limit thicker than that small gap cannot be jumped over.
    eng::vec2 v;
    std::vector<std::string> tocou;
    void update() override {
        eng::vec3 p = object().position();
        object().set_position({p.x + v.x * w().time.delta, p.y + v.y * w().time.delta, 0});
    }
    // Each contact is noted, repeats and other objects included; the test only asks whether the
    // expected tag is among them.
    void on_contact(eng::scene_object& o) override { tocou.push_back(o.tag); }
};

TEST_F(ship_world, every_shot_and_enemy_path_reaches_its_limit) {
    const struct { eng::vec3 from; eng::vec2 v; int layer; const char* limit; } cases[] = {
        {{-8, 4.5f, 0}, {20, 0}, layers::tiro, "limitetiro"},         // a player shot, top row
        {{-8, -4.5f, 0}, {20, 0}, layers::tiro, "limitetiro"},        // bottom row
        {{48, 0, 0}, {-20, 0}, layers::tiro_inimigo, "limitetiro"},   // an enemy shot from the far right
        {{48, 2, 0}, {-20, 0}, layers::inimigo, "limiteinimigo"},     // the last enemy of a wave
        {{30, 0, 0}, {0, 10}, layers::inimigo, "inimigoabaixa"},      // an enemy rising off screen right
        {{0, 0, 0}, {0, -10}, layers::inimigo, "inimigosobe"},        // and one diving
    };
    for (const auto& c : cases) {
        eng::scene_object& o = w.create("sonda");
        // The layer is what makes the probe act as a shot or an enemy, since the layer matrix then
        // decides which limits it can meet.
        o.layer = c.layer;
        o.local_position = c.from;
        o.add<eng::box_collider>().size = {0.3f, 0.3f};
        auto& sd = o.add<sonda>();
        sd.v = c.v;
        // Four seconds carry the fast probes 80 units and the slow ones 40. Limits do not stop a
        // probe, so it is still there to be read and has to be destroyed by hand.
        seconds(4);
        EXPECT_NE(std::find(sd.tocou.begin(), sd.tocou.end(), c.limit), sd.tocou.end()) << c.limit;
        w.destroy(o);
        frames(1);
    }
}

// ---- pictures -----------------------------------------------------------------

struct picture_world : ship_world {
    std::unique_ptr<eng::font> f;
    eng::framebuffer fb;

    // The world must exist before the font is loaded, since loading takes its log. The ship is put
    // at a fixed point so the pixel boxes below do not depend on where the start left it.
    void SetUp() override {
        ship_world::SetUp();
        f = eng::load_font(w.log);
        player().set_position({-5, 0, 0});
    }
    // The background and the drawing mode are set here, but the game's own classic switch is not;
    // a test has to flip that itself and let frames run, or ship and backdrop would be in
    // different modes.
    void shoot(bool classic) {
        w.main_camera()->background = classic ? eng::colors::retro_green : eng::colors::menu_background;
        eng::render_scene(w, fb, *f, classic);
    }
    // Pixels in a box of the picture (top-left origin) that pass a test.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(eng::rgba8)>& pass) const {
        // The right and bottom edges are left out, so a box from 8 to 100 is 92 pixels wide.
        // Nothing is clipped here: callers keep the box inside the picture.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pass(fb.at(x, y)) ? 1 : 0;
        return n;
    }
    // Small values are let through as well, so nearly black pixels count.
    static bool black(eng::rgba8 p) { return p.r < 8 && p.g < 8 && p.b < 8; }
    static bool red(eng::rgba8 p) { return p.r > 180 && p.g < 110 && p.b < 120; }
    static bool warm(eng::rgba8 p) { return p.r > 200 && p.g > 90 && p.b < 140; }
    static bool lit(eng::rgba8 p) { return p.r + p.g + p.b > 300; }
    // Red or blue stronger than green: a colour the classic mode never shows
    // (its black blends with the green background toward darker greens).
    static bool chromatic(eng::rgba8 p) { return p.r > p.g + 12 || p.b > p.g + 12; }
};

TEST_F(picture_world, ship_shots_and_hearts_in_normal_colours) {
    seconds(3);  // past the start-of-level blink, with shots in flight
    shoot(false);
    // The boxes are placed around the ship's projected position, so they follow the camera; only
    // the hearts, fixed to the screen, use constant corners.
    eng::vec2 at = cam().world_to_screen(pos());
    int sx = static_cast<int>(at.x), sy = static_cast<int>(at.y);
    EXPECT_GT(count(sx - 24, sy - 15, sx + 24, sy + 15, lit), 150) << "the ship in its own colours";
    // The strip starts 6 pixels past the body box, so the ship's own colours cannot be taken for
    // shots.
    EXPECT_GT(count(sx + 30, sy - 6, 620, sy + 6, warm), 20) << "shots ahead of the nose";
    EXPECT_GT(count(8, 6, 100, 34, red), 150) << "three red hearts";
}

TEST_F(picture_world, ship_shots_and_hearts_in_the_classic_mode) {
    nave->retro_togle.get()->set(true);
    seconds(3);
    shoot(true);
    eng::vec2 at = cam().world_to_screen(pos());
    int sx = static_cast<int>(at.x), sy = static_cast<int>(at.y);
    EXPECT_GT(count(sx - 24, sy - 15, sx + 24, sy + 15, black), 150) << "a black outlined ship";
    // This box reaches 16 pixels further left than the body box, to take in whatever trails behind
    // the ship.
    EXPECT_EQ(count(sx - 40, sy - 15, sx + 24, sy + 15, chromatic), 0) << "nothing of its colours left";
    EXPECT_GT(count(sx + 30, sy - 6, 620, sy + 6, black), 20) << "black shots";
    // The zero counts mean something only next to the black counts: an empty picture would have no
    // warm or red pixels either.
    EXPECT_EQ(count(sx + 30, sy - 6, 620, sy + 6, warm), 0);
    EXPECT_EQ(count(8, 6, 100, 34, red), 0);
    EXPECT_GT(count(8, 6, 100, 34, black), 150) << "black hearts";
}

TEST_F(picture_world, a_lost_life_puts_out_a_heart_on_screen) {
    seconds(3);
    shoot(false);
    int three = count(8, 6, 100, 34, red);
    // Set directly and not through a hit, so no blink or camera shake disturbs the second picture.
    run_of(w).ship.vida = 2;
    frames(1);
    shoot(false);
    int two = count(8, 6, 100, 34, red);
    // The hearts are equally big, so the red should shrink by a third: 300 pixels would become
    // 200, give or take 30.
    EXPECT_NEAR(static_cast<double>(two), three * 2.0 / 3, three * 0.1);
}

// ---- the executable ---------------------------------------------------------------

using ship_runner = runner_fixture;

TEST_F(ship_runner, the_ship_follows_a_scripted_drag_and_is_seen_in_both_colour_modes) {
    // Down on the ship, then drag right and up; the drag keeps the offset.
    write("drag.txt",
          "0.5 touch -5 0\n"
          "0.6 touch -3 1\n"
          "1.0 touch -1 2\n"
          "1.5 release\n");
    // Checked fatally, because the dump read below exists only if the run succeeded. The two
    // seconds of play reach past the last dump at 1.9.
    ASSERT_EQ(run("--headless --scene fase1 --seconds 2 --input " + path("drag.txt") +
                  " --dump-at 0.45,1.6,1.9 --dump " + path("d.json") + " --log " + path("log.txt"))
                  .exit_code,
              0);
    auto dumps = read_json_lines("d.json");
    ASSERT_EQ(dumps.size(), 3u);
    auto at = [&](int i) {
        const auto* p = object_named(dumps[static_cast<std::size_t>(i)], "Player");
        return std::pair<double, double>{(*p)["x"].get<double>(), (*p)["y"].get<double>()};
    };
    // The first dump comes before the touch at 0.5. The finger then lands on the ship, so the
    // offset is zero and the last point, (-1, 2), is also where the ship must end. The wider
    // tolerance leaves room for the normal follow speed, which closes in by a fraction each frame.
    EXPECT_NEAR(at(0).first, -5, 1e-3);
    EXPECT_NEAR(at(1).first, -1, 0.05);
    EXPECT_NEAR(at(1).second, 2, 0.05);
    // Compared exactly: once released, the ship must not move at all, not even by a rounding step.
    EXPECT_EQ(at(2), at(1)) << "released: the ship stays";
    EXPECT_EQ(dumps[2]["statics"]["personagem.vida"], 3);

    // Each colour mode gets its own run with the setting given on the command line, and its own
    // picture name, so the second cannot overwrite the first.
    for (const char* mode : {"0", "1"}) {
        std::string png = path(std::string("ship_") + mode + ".png");
        ASSERT_EQ(run("--headless --scene fase1 --set visual_retro=" + std::string(mode) + " --input " +
                      path("drag.txt") + " --log " + path("log.txt") + " --screenshot " + png + " --at 3")
                      .exit_code,
                  0);
        std::string bytes = read(std::string("ship_") + mode + ".png");
        // Fatal, since the signature is read next. A PNG file begins with one non-text byte
        // followed by these three letters, hence the start at 1.
        ASSERT_GT(bytes.size(), 1000u) << mode;
        EXPECT_EQ(bytes.substr(1, 3), "PNG") << mode;
    }
}

} // namespace
