/*
 * Feeds text to parse_pixel_art and checks the sprites and sets it leaves in an art_library. The
 * debug_log is the second result: a well-formed file leaves it empty, while damage is logged under
 * the file's name and the parser carries on. Library and log are passed in by the caller, so a
 * test can parse two files into the same pair and let the second refer to the first. The closing
 * tests load the game's embedded art the same way and hold it to rules on names, set sizes,
 * visible pixels and scale.
 */
#include "platform/raster/pixel_art.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/asset_files.hpp"

namespace {

using eng::art_library;
using eng::debug_log;
using eng::parse_pixel_art;
using eng::rgba8;

// The value of a '.' and of padding. All four channels are compared, so an invisible pixel with
// leftover colour would not match.
constexpr rgba8 clear_px{0, 0, 0, 0};

// Streamed into failed checks, so that the report shows what the parser complained about.
std::string log_text(const debug_log& log) {
    std::string all;
    for (const std::string& l : log.lines()) all += l + "\n";
    return all;
}

// ---- well-formed files ---------------------------------------------------

TEST(pixel_art, reads_palette_sprites_options_and_sets) {
    // Holds the optional parts of the format: remarks after a colour, a comment between two rows,
    // sprite options and a set. The comment neither ends the sprite nor counts as a row, so
    // light/on is 2 rows high.
    const char* text =
        "# two frames of a blinking light\n"
        "palette\n"
        "r #ff0000   red\n"
        "g #00ff0080 half-transparent green\n"
        "\n"
        "sprite light/on ppu=24 pivot=0,1\n"
        "r.g\n"
        "# a note between rows\n"
        ".r.\n"
        "\n"
        "sprite light/off\n"
        "...\n"
        "set light light/off light/on\n";
    art_library lib;
    debug_log log;
    parse_pixel_art(text, "light.txt", lib, log);
    EXPECT_EQ(log.total_lines(), 0u) << log_text(log);

    const eng::sprite* on = lib.find_sprite("light/on");
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->width, 3);
    EXPECT_EQ(on->height, 2);
    EXPECT_EQ(on->pixels_per_unit, 24);
    EXPECT_EQ(on->pivot, (eng::vec2{0, 1}));
    EXPECT_EQ(on->at(0, 0), (rgba8{255, 0, 0, 255}));
    EXPECT_EQ(on->at(1, 0), clear_px);
    // The last two hex digits are the alpha, 0x80 = 128. Red above was given six digits only and
    // so is fully opaque.
    EXPECT_EQ(on->at(2, 0), (rgba8{0, 255, 0, 128}));
    EXPECT_EQ(on->at(1, 1), (rgba8{255, 0, 0, 255}));

    const eng::sprite* off = lib.find_sprite("light/off");
    ASSERT_NE(off, nullptr);
    // light/off names no options, so it gets the defaults: 16 pixels per unit and a pivot in the
    // middle.
    EXPECT_EQ(off->pixels_per_unit, 16);
    EXPECT_EQ(off->pivot, (eng::vec2{0.5f, 0.5f}));

    const eng::sprite_set* set = lib.find_set("light");
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->sprites.size(), 2u);
    // Members are the library's own sprites, compared by address, in the order of the set line:
    // off comes first although on was defined first.
    EXPECT_EQ(set->sprites[0], off);
    EXPECT_EQ(set->sprites[1], on);
}

TEST(pixel_art, crlf_files_read_like_lf_files) {
    art_library lib;
    debug_log log;
    parse_pixel_art("palette\r\nk #000000\r\n\r\nsprite dot\r\nk.\r\n", "crlf.txt", lib, log);
    EXPECT_EQ(log.total_lines(), 0u) << log_text(log);
    ASSERT_NE(lib.find_sprite("dot"), nullptr);
    // A carriage return kept as part of the row would make it three characters wide.
    EXPECT_EQ(lib.find_sprite("dot")->width, 2);
}

// Colours are settled as a sprite's rows are read, so redefining k as white leaves the black
// already stored in a.
TEST(pixel_art, later_palette_entry_applies_to_later_sprites_only) {
    art_library lib;
    debug_log log;
    parse_pixel_art("palette\nk #000000\n\nsprite a\nk\n\npalette\nk #ffffff\n\nsprite b\nk\n",
                    "p.txt", lib, log);
    EXPECT_EQ(lib.find_sprite("a")->at(0, 0), (rgba8{0, 0, 0, 255}));
    EXPECT_EQ(lib.find_sprite("b")->at(0, 0), (rgba8{255, 255, 255, 255}));
}

TEST(pixel_art, sets_may_name_sprites_of_earlier_files) {
    art_library lib;
    debug_log log;
    parse_pixel_art("palette\nk #000000\n\nsprite a\nk\n", "one.txt", lib, log);
    // The second text has no sprite of its own; a is found only because both calls share lib.
    parse_pixel_art("set both a\n", "two.txt", lib, log);
    EXPECT_EQ(log.total_lines(), 0u) << log_text(log);
    ASSERT_NE(lib.find_set("both"), nullptr);
    EXPECT_EQ(lib.find_set("both")->sprites.size(), 1u);
}

// ---- damaged files -------------------------------------------------------

TEST(pixel_art, ragged_rows_are_padded_and_logged_with_their_line) {
    art_library lib;
    debug_log log;
    parse_pixel_art("palette\nk #000000\n\nsprite rag\nkkkk\nkk\nkkk\n", "rag.txt", lib, log);
    const eng::sprite* s = lib.find_sprite("rag");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 4);
    EXPECT_EQ(s->height, 3);
    EXPECT_EQ(s->at(1, 1), (rgba8{0, 0, 0, 255}));
    EXPECT_EQ(s->at(2, 1), clear_px);
    EXPECT_EQ(s->at(3, 2), clear_px);
    EXPECT_TRUE(log.contains("rag.txt:6:")) << log_text(log);
    EXPECT_TRUE(log.contains("rag.txt:7:")) << log_text(log);
    EXPECT_FALSE(log.contains("rag.txt:5:")) << log_text(log);
}

TEST(pixel_art, unknown_characters_draw_magenta_and_are_logged) {
    art_library lib;
    debug_log log;
    parse_pixel_art("palette\nk #000000\n\nsprite odd\nkZk\n", "odd.txt", lib, log);
    const eng::sprite* s = lib.find_sprite("odd");
    ASSERT_NE(s, nullptr);
    // The bad character keeps its place in the row, so its neighbours do not shift and the mistake
    // can be seen in the picture.
    EXPECT_EQ(s->at(1, 0), eng::missing_art_color);
    EXPECT_EQ(s->at(0, 0), (rgba8{0, 0, 0, 255}));
    EXPECT_TRUE(log.contains("odd.txt:5: unknown palette character 'Z'")) << log_text(log);
}

// name becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores. expected_log need only be a piece of a logged line.
struct damaged_case {
    const char* name;
    const char* text;
    const char* expected_log;
};

class pixel_art_damaged : public testing::TestWithParam<damaged_case> {};

// The damaged text is followed by a blank line, a new palette and a good sprite. The complaint
// must be logged, and the damage must not leak into what comes after it.
TEST_P(pixel_art_damaged, logs_a_clear_line_and_keeps_going) {
    const damaged_case& c = GetParam();
    art_library lib;
    debug_log log;
    // A good sprite after the damage shows the parser recovered.
    std::string text = std::string(c.text) + "\n\npalette\nk #000000\n\nsprite after\nk\n";
    parse_pixel_art(text, "bad.txt", lib, log);
    EXPECT_TRUE(log.contains(c.expected_log)) << log_text(log);
    // rfind with position 0 can match only at the start, so this asks that every line, expected or
    // not, begins with the file's name.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.rfind("bad.txt:", 0), 0u) << line;
    ASSERT_NE(lib.find_sprite("after"), nullptr);
    EXPECT_EQ(lib.find_sprite("after")->at(0, 0), (rgba8{0, 0, 0, 255}));
}

// Each row runs as a test of its own, named by the lambda at the end. To cover another kind of
// damage, add a row.
INSTANTIATE_TEST_SUITE_P(
    cases, pixel_art_damaged,
    testing::Values(
        damaged_case{"bad_hex", "palette\nq #12345z", "bad.txt:2: bad colour '#12345z'"},
        damaged_case{"short_hex", "palette\nq #123", "bad colour"},
        damaged_case{"dot_redefined", "palette\n. #ffffff", "'.' cannot be a palette character"},
        damaged_case{"entry_shape", "palette\nqq #ffffff", "palette entry should be"},
        damaged_case{"bad_ppu", "sprite s ppu=-3\n.", "bad ppu '-3'"},
        damaged_case{"bad_pivot", "sprite s pivot=x\n.", "bad pivot 'x'"},
        damaged_case{"unknown_option", "sprite s shiny\n.", "unknown sprite option 'shiny'"},
        damaged_case{"no_rows", "sprite empty", "has no rows"},
        damaged_case{"no_name", "sprite\n.", "sprite without a name"},
        damaged_case{"stray_row", "....", "line outside any palette or sprite"},
        damaged_case{"unknown_member", "set things ghost", "names unknown sprite 'ghost'"},
        damaged_case{"duplicate", "sprite twice\n.\n\nsprite twice\n.", "sprite 'twice' is defined again"},
        damaged_case{"blank_in_row", "sprite s\n.. ..", "a row holds no blanks"}),
    [](const testing::TestParamInfo<damaged_case>& i) { return std::string(i.param.name); });

TEST(pixel_art, random_bytes_never_crash) {
    // A fixed starting value gives the same noise on every run, so a failure can be repeated.
    std::uint32_t state = 12345;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        // Takes the top byte, because the low bits of such a generator repeat after very short
        // cycles.
        return state >> 24;
    };
    // Built from the format's own words and signs, so the noise gets further into the parser than
    // plain random bytes would. The sizeof - 1 below leaves out the closing null.
    const char alphabet[] = "sprite palette set ppu=pivot=,.#kK09\n\n\t\r\xff";
    for (int round = 0; round < 200; ++round) {
        std::string text;
        int n = static_cast<int>(next() % 300);
        for (int i = 0; i < n; ++i) text += alphabet[next() % (sizeof alphabet - 1)];
        art_library lib;
        debug_log log;
        parse_pixel_art(text, "noise.txt", lib, log);
        // Whatever survives the noise must still be a full rectangle: width times height pixels,
        // with no short row.
        for (const auto& s : lib.sprites)
            EXPECT_EQ(s->pixels.size(), static_cast<std::size_t>(s->width) * s->height);
    }
}

// ---- the game's own art --------------------------------------------------

TEST(game_art, every_sprite_file_parses_cleanly) {
    debug_log log;
    art_library lib = eng::load_all_art(log);
    EXPECT_EQ(log.total_lines(), 0u) << log_text(log);
    // Counts the embedded sprite files, because an empty library would pass every loop below
    // without checking anything.
    int files = 0;
    for (const eng::asset_file& f : eng::embedded_assets())
        if (f.path && std::string_view(f.path).starts_with("sprites/")) ++files;
    EXPECT_GT(files, 0);
    for (const auto& s : lib.sprites) {
        EXPECT_GT(s->width, 1) << s->name;
        EXPECT_GT(s->pixels_per_unit, 0) << s->name;
        bool any_ink = false;
        // One pixel that is not fully transparent is enough to count as ink.
        for (rgba8 p : s->pixels) any_ink = any_ink || p.a > 0;
        EXPECT_TRUE(any_ink) << s->name << " is empty";
        for (rgba8 p : s->pixels) ASSERT_NE(p, eng::missing_art_color) << s->name;
    }
}

TEST(game_art, required_sprites_and_sets_exist) {
    debug_log log;
    art_library lib = eng::load_all_art(log);
    // EXPECT rather than ASSERT, so one run lists every missing name.
    for (const char* name :
         {"tiro", "muzzle", "coracao", "coracao_vazio", "missel", "especial_sweep", "especial_beam",
          "item", "hitv2", "hit", "v2/fundobt", "v2/fundobtalpha", "rastro0", "rastro1", "rastro2",
          "rastro3", "rastro4", "rastro5", "rastro6"})
        EXPECT_NE(lib.find_sprite(name), nullptr) << name;

    struct set_size {
        const char* name;
        std::size_t at_least, at_most;
    };
    // Equal bounds demand an exact size: 7 ships and 3 especiais. explosao may have from 5 to 8
    // frames.
    for (set_size s : {set_size{"v2/naves", 7, 7}, set_size{"especiais", 3, 3},
                       set_size{"explosao", 5, 8}}) {
        const eng::sprite_set* set = lib.find_set(s.name);
        ASSERT_NE(set, nullptr) << s.name;
        EXPECT_GE(set->sprites.size(), s.at_least) << s.name;
        EXPECT_LE(set->sprites.size(), s.at_most) << s.name;
    }
}

TEST(game_art, ship_skins_share_size_and_scale) {
    debug_log log;
    art_library lib = eng::load_all_art(log);
    const eng::sprite_set* naves = lib.find_set("v2/naves");
    ASSERT_NE(naves, nullptr);
    for (const eng::sprite* s : naves->sprites) {
        // With the scale fixed at 24 pixels per unit, the width check below, 1.15 to 1.45 units,
        // allows skins 28 to 34 pixels wide.
        EXPECT_EQ(s->pixels_per_unit, 24) << s->name;
        // About 1.2 to 1.4 world units wide, so every skin has the same reach.
        EXPECT_NEAR(s->world_size().x, 1.3f, 0.15f) << s->name;
        // 22 pixels at 24 per unit is about 0.92 units.
        EXPECT_LE(s->height, 22) << s->name;
    }
    // Distinct looks: no two skins are the same picture.
    for (std::size_t i = 0; i < naves->sprites.size(); ++i)
        for (std::size_t j = i + 1; j < naves->sprites.size(); ++j)
            EXPECT_NE(naves->sprites[i]->pixels, naves->sprites[j]->pixels) << i << " " << j;
}

} // namespace
