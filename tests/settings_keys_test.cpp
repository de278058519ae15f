// The typed settings keys: how a yes/no key reads, what a typed read gives
// before any write, and the stored names of the game's keys (the settings
// file and the browser's storage hold these exact texts).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/settings_keys.hpp"
#include "game/level/levels.hpp"
#include "platform/settings_store.hpp"

namespace {

using eng::settings_store;

// A key is a typed constant: a bare string or a value of the wrong type does not compile.
template <class S> concept reads_by_text = requires(const S& s) { s.get("visual_retro"); };
// A requires-expression is false when its call does not compile. That holds only while S is a
// template parameter; written directly against settings_store, the bad call would be a compile
// error.
template <class S> concept writes_by_text = requires(S& s) { s.set("skin", 1); };
template <class S> concept writes_a_number_as_text = requires(S& s) { s.set(keys::nome, 3); };
template <class S> concept writes_a_float = requires(S& s) { s.set(keys::sensibilidade, 0.5f); };
static_assert(!reads_by_text<settings_store>);
static_assert(!writes_by_text<settings_store>);
static_assert(!writes_a_number_as_text<settings_store>);
static_assert(!writes_a_float<settings_store>);  // the game never writes floats
// The counterpart that must hold: without it, the four refusals above would also pass if no call
// compiled at all.
template <class S> concept reads_typed = requires(const S& s) { s.get(keys::visual_retro); };
static_assert(reads_typed<settings_store>);

TEST(settings_keys, a_yes_no_key_is_on_only_when_it_holds_1) {
    const struct {
        const char* what;
        // The rows write by plain name because a typed yes/no write can store nothing but 1 and 0.
        // Lambdas without captures convert to this pointer.
        void (*store)(settings_store&);
        bool on;
        int number;
    } cases[] = {
        {"absent", [](settings_store&) {}, false, 0},
        {"0", [](settings_store& s) { s.set_int("visual_retro", 0); }, false, 0},
        {"1", [](settings_store& s) { s.set_int("visual_retro", 1); }, true, 1},
        {"2", [](settings_store& s) { s.set_int("visual_retro", 2); }, false, 2},
        {"-1", [](settings_store& s) { s.set_int("visual_retro", -1); }, false, -1},
        {"text 1", [](settings_store& s) { s.set_string("visual_retro", "1"); }, false, 0},
    };
    for (const auto& c : cases) {
        settings_store s;
        c.store(s);
        EXPECT_EQ(s.get(keys::visual_retro), c.on) << c.what;
        // number() shows the stored integer behind the answer: 2 reads as off but still gives 2,
        // while the text "1" is no integer and gives 0.
        EXPECT_EQ(s.number(keys::visual_retro), c.number) << c.what;
    }
}

TEST(settings_keys, a_yes_no_write_stores_the_integers_1_and_0) {
    settings_store s;
    s.set(keys::vibrar, true);
    EXPECT_EQ(s.get_int("vibrar"), 1);
    s.set(keys::vibrar, false);
    EXPECT_EQ(s.get_int("vibrar"), 0);
    // The space after the 0 matters, as it shows that the value ends there.
    EXPECT_NE(s.serialize().find("i \"vibrar\" 0 "), std::string::npos) << "the stored line keeps its form";
}

TEST(settings_keys, a_typed_read_gives_the_keys_own_default_until_written_with_its_type) {
    // Made-up keys with defaults other than zero or empty, so a default cannot be mistaken for a
    // blank value.
    constexpr eng::int_setting steps{"steps", 7};
    constexpr eng::float_setting gain{"gain", 0.5f};
    constexpr eng::text_setting label{"label", "none"};
    settings_store s;
    EXPECT_EQ(s.get(steps), 7);
    EXPECT_EQ(s.get(gain), 0.5f);
    EXPECT_EQ(s.get(label), "none");
    EXPECT_FALSE(s.has(steps));
    // Another type under the name is not a value of this key.
    s.set_string("steps", "3");
    s.set_int("gain", 2);
    s.set_int("label", 4);
    EXPECT_EQ(s.get(steps), 7);
    EXPECT_EQ(s.get(gain), 0.5f);
    EXPECT_EQ(s.get(label), "none");
    // has() asks only whether the name is stored, so it is true here even though the typed read
    // still falls back to 7.
    EXPECT_TRUE(s.has(steps));
    s.set(steps, 3);
    // Written by name because typed writes do not exist for floats. 0.25 and 0.5 are exact in
    // binary, so plain equality is enough.
    s.set_float("gain", 0.25f);
    s.set(label, "ace");
    EXPECT_EQ(s.get(steps), 3);
    EXPECT_EQ(s.get(gain), 0.25f);
    EXPECT_EQ(s.get(label), "ace");
}

TEST(settings_keys, every_key_of_the_game_reads_as_absent_on_a_fresh_install) {
    settings_store s;
    // Levels count from 1. level_of gives null outside 1 to level_count, so the bounds of this
    // loop are what makes the dereference valid.
    for (int n = 1; n <= level_count; ++n) {
        const keys::level_keys& l = level_of(n)->keys;
        EXPECT_EQ(s.get(l.fase), 0);
        EXPECT_EQ(s.get(l.estrelas), 0);
        EXPECT_EQ(s.get(l.score), 0);
    }
    EXPECT_EQ(s.get(keys::sensibilidade), 0.0f);
    EXPECT_EQ(s.get(keys::nome), "");
    EXPECT_FALSE(s.get(keys::visual_retro));
    EXPECT_EQ(s.get(keys::skin), 0);
}

TEST(settings_keys, level_keys_are_the_stem_and_the_level_number) {
    for (int n = 1; n <= level_count; ++n) {
        ASSERT_NE(level_of(n), nullptr) << n;
        const keys::level_keys* k = &level_of(n)->keys;
        const std::string digit = std::to_string(n);
        EXPECT_EQ(k->fase.name, "fase" + digit);
        EXPECT_EQ(k->estrelas.name, "estrelas" + digit);
        EXPECT_EQ(k->score.name, "score" + digit);
    }
    for (int n : {-1, 0, level_count + 1, 100}) EXPECT_EQ(level_of(n), nullptr) << n;
    // Only levels 2 to 6 have one of these keys; the numbers on either side, 1 and 7, must give
    // null.
    for (int n = 2; n <= 6; ++n) {
        ASSERT_NE(keys::destrava_of(n), nullptr) << n;
        EXPECT_EQ(keys::destrava_of(n)->name, "destrava" + std::to_string(n));
    }
    for (int n : {0, 1, 7}) EXPECT_EQ(keys::destrava_of(n), nullptr) << n;
}

TEST(settings_keys, the_stored_names_are_spelt_as_saved_files_hold_them_and_none_repeats) {
    // The right-hand texts are written out by hand, so renaming a stored key fails here; a
    // player's saved value would otherwise be looked for under a name it was not saved with.
    const std::vector<std::pair<std::string_view, std::string_view>> named = {
        {keys::fasetemp.name, "fasetemp"},       {keys::highscore.name, "highscore"},
        {keys::pegouvida.name, "pegouvida"},     {keys::vida.name, "vida"},
        {keys::controle.name, "controle"},       {keys::sensibilidade.name, "sensibilidade"},
        {keys::vibrar.name, "vibrar"},           {keys::visual_retro.name, "visual_retro"},
        {keys::volumetiro.name, "volumetiro"},   {keys::volumefundo.name, "volumefundo"},
        {keys::primeiravez.name, "primeiravez"}, {keys::mutado.name, "mutado"},
        {keys::skin.name, "skin"},               {keys::anuncio_intro.name, "anuncio_intro"},
        {keys::anuncio.name, "anuncio"},         {keys::nome.name, "nome"},
        {keys::gravou.name, "gravou"},           {keys::player_id.name, "player_id"},
        {keys::player_name.name, "player_name"},   {keys::dica_vista.name, "dica_vista"},
    };
    std::set<std::string_view> seen;
    for (auto [name, text] : named) {
        EXPECT_EQ(name, text);
        // insert reports false for a name already in the set, which would mean two keys sharing
        // one stored entry.
        EXPECT_TRUE(seen.insert(name).second) << name;
    }
    for (int n = 1; n <= level_count; ++n) {
        const keys::level_keys& l = level_of(n)->keys;
        for (std::string_view name : {l.fase.name, l.estrelas.name, l.score.name})
            EXPECT_TRUE(seen.insert(name).second) << name;
    }
    for (const eng::yes_no_setting& k : keys::destrava) EXPECT_TRUE(seen.insert(k.name).second) << k.name;
    // 20 named keys, three for each level and the five of destrava: with eight levels, 20 + 24 + 5
    // = 49. A key added to destrava changes the sum and must be counted here.
    EXPECT_EQ(seen.size(), named.size() + 3 * static_cast<std::size_t>(level_count) + 5);
}

} // namespace
