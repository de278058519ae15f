/*
 * Checks that typed values kept under text keys survive being written out, that storage is touched
 * only after a change, and that damaged text gives back the entries that still check out. Round
 * trips serialize one store and load the text into another. The flushing tests save to a
 * memory_storage that counts writes, and a debug_log collects messages so that their number can be
 * checked too. The damage cases all spoil the text of one baseline store, whose sorted entries fix
 * the line numbers: header on 1, entries on 2 to 5, closing check on 6.
 */
#include "platform/settings_store.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using eng::debug_log;
using eng::memory_storage;
using eng::settings_store;

// A final line break ends the last line and does not open an empty one: "a\nb\n" gives two lines.
// Empty lines in between are kept.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // Text without a final break still yields its last line; pos then lands past the end and
        // the loop stops.
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

// The log belongs to the caller, who can then require that loading had nothing to complain about.
settings_store reload(const settings_store& from, debug_log& log) {
    settings_store to;
    to.load(from.serialize(), log);
    return to;
}

// ---- reads and writes ----------------------------------------------------

TEST(settings_store, absent_keys_read_as_defaults) {
    settings_store store;
    EXPECT_EQ(store.get_int("fase1"), 0);
    EXPECT_EQ(store.get_int("highscore", 0), 0);
    EXPECT_EQ(store.get_int("highscore", -7), -7);
    EXPECT_EQ(store.get_float("sensibilidade"), 0.0f);
    EXPECT_EQ(store.get_string("nome"), "");
    EXPECT_FALSE(store.has("fase1"));
    // Reading a missing key, even with a default, neither adds an entry nor marks the store as
    // changed.
    EXPECT_FALSE(store.dirty());
    EXPECT_TRUE(store.entries().empty());
}

TEST(settings_store, keys_are_case_sensitive_and_written_zero_counts_as_written) {
    settings_store store;
    store.set_int("fase1", 0);
    EXPECT_TRUE(store.has("fase1"));
    EXPECT_FALSE(store.has("Fase1"));
    EXPECT_TRUE(store.dirty());
    store.set_int("Fase1", 5);
    // The default of 9 must not appear, because a stored 0 is a value and not an absence.
    EXPECT_EQ(store.get_int("fase1", 9), 0);
    EXPECT_EQ(store.get_int("Fase1"), 5);
}

TEST(settings_store, a_read_of_another_type_gives_the_default_of_the_read) {
    settings_store store;
    store.set_int("i", 42);
    store.set_float("f", 2.5f);
    store.set_string("s", "17");

    // Nothing is converted, even where it could be: 42 is not widened to a float, nor is the text
    // "17" parsed as a number.
    EXPECT_EQ(store.get_int("i", 1), 42);
    EXPECT_EQ(store.get_float("i"), 0.0f);
    EXPECT_EQ(store.get_string("i"), "");

    EXPECT_EQ(store.get_int("f", 3), 3);
    EXPECT_EQ(store.get_float("f"), 2.5f);
    EXPECT_EQ(store.get_string("f"), "");

    EXPECT_EQ(store.get_int("s"), 0);
    EXPECT_EQ(store.get_int("s", 8), 8);
    EXPECT_EQ(store.get_float("s"), 0.0f);
    EXPECT_EQ(store.get_string("s"), "17");
}

TEST(settings_store, writing_another_type_replaces_the_entry) {
    settings_store store;
    store.set_int("k", 3);
    store.set_string("k", "three");
    // The default is -1 so that a leftover 3 would show.
    EXPECT_EQ(store.get_int("k", -1), -1);
    EXPECT_EQ(store.get_string("k"), "three");
    store.set_float("k", 3.0f);
    EXPECT_EQ(store.get_string("k"), "");
    EXPECT_EQ(store.get_float("k"), 3.0f);

    // A key has one entry whatever types it has held. The size is asserted first because the next
    // line indexes into the list.
    ASSERT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(store.entries()[0].type, settings_store::kind::real);
}

TEST(settings_store, entries_are_sorted_and_typed) {
    settings_store store;
    store.set_string("nome", "Ace");
    store.set_int("fase2", 1);
    store.set_float("sensibilidade", 0.25f);
    store.set_int("fase10", -4);

    const auto e = store.entries();
    ASSERT_EQ(e.size(), 4u);
    // Keys are ordered as text, not by number: "fase10" comes before "fase2" because '1' sorts
    // below '2'.
    EXPECT_EQ(e[0].key, "fase10");
    EXPECT_EQ(e[0].i, -4);
    EXPECT_EQ(e[1].key, "fase2");
    EXPECT_EQ(e[1].type, settings_store::kind::integer);
    EXPECT_EQ(e[2].key, "nome");
    EXPECT_EQ(e[2].type, settings_store::kind::text);
    EXPECT_EQ(e[2].s, "Ace");
    EXPECT_EQ(e[3].key, "sensibilidade");
    EXPECT_EQ(e[3].type, settings_store::kind::real);
    EXPECT_EQ(e[3].f, 0.25f);
}

// ---- dirty tracking and flushing ----------------------------------------

struct flushing : ::testing::Test {
    settings_store store;
    memory_storage disk;
    debug_log log;

    // Every test in this group starts from a saved, unchanged store with one write already
    // counted, so a single further save makes disk.writes 2.
    void SetUp() override {
        store.set_int("vibrar", 1);
        store.set_string("nome", "Ace");
        // A NaN never equals itself. Compared as a float it would look changed on every write, and
        // the store would save again each frame.
        store.set_float("sensibilidade", std::bit_cast<float>(0x7fc01234u));  // a NaN
        store.flush(disk, log);
        ASSERT_EQ(disk.writes, 1);
        ASSERT_FALSE(store.dirty());
    }
};

TEST_F(flushing, writing_the_same_value_again_touches_nothing) {
    for (int frame = 0; frame < 3; ++frame) {
        store.set_int("vibrar", 1);
        store.set_string("nome", "Ace");
        store.set_float("sensibilidade", std::bit_cast<float>(0x7fc01234u));
        EXPECT_FALSE(store.dirty());
        store.flush(disk, log);
    }
    EXPECT_EQ(disk.writes, 1);
    EXPECT_EQ(log.total_lines(), 0u);
}

TEST_F(flushing, a_change_is_written_once_at_the_next_flush) {
    // Three writes to two keys and two flushes make one save: the first flush clears the mark, and
    // the second finds nothing to do.
    store.set_int("vibrar", 0);
    store.set_int("vibrar", 1);  // back to the saved value, but the store does not know that
    store.set_string("nome", "Bee");
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(disk.writes, 1);  // nothing is written before the end of the frame
    store.flush(disk, log);
    store.flush(disk, log);
    EXPECT_EQ(disk.writes, 2);
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(*disk.contents, store.serialize());
}

TEST_F(flushing, same_number_with_another_type_is_a_change) {
    store.set_int("n", 0);
    store.flush(disk, log);
    // The number is still zero, but the type is part of the value, so this has to be saved.
    store.set_float("n", 0.0f);
    EXPECT_TRUE(store.dirty());
    store.flush(disk, log);
    // 0.0f == -0.0f holds for floats; only a comparison of bits sees this change.
    store.set_float("n", -0.0f);  // another bit pattern, so another value
    EXPECT_TRUE(store.dirty());
}

TEST_F(flushing, a_failed_save_stays_dirty_logs_once_and_retries) {
    store.set_int("vibrar", 0);
    disk.fail = true;
    // Each flush tries again because the store stays dirty. Only the first failure is logged, or a
    // full disk would add a line every frame.
    for (int frame = 0; frame < 5; ++frame) store.flush(disk, log);
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(log.total_lines(), 1u);
    EXPECT_TRUE(log.contains("could not save"));

    disk.fail = false;
    store.flush(disk, log);
    EXPECT_FALSE(store.dirty());
    // The five failed attempts are not counted: one write from SetUp and this one.
    EXPECT_EQ(disk.writes, 2);
    EXPECT_EQ(log.total_lines(), 2u);
    EXPECT_TRUE(log.contains("saved again after 5"));

    settings_store again;
    again.load_from(disk, log);
    // With 7 as the default, the 0 can only have come from the saved text.
    EXPECT_EQ(again.get_int("vibrar", 7), 0);
}

TEST(settings_store, loading_from_empty_storage_is_a_fresh_install) {
    memory_storage disk;
    debug_log log;
    settings_store store;
    store.set_int("old", 1);
    store.load_from(disk, log);
    // Loading drops the old contents even when there is nothing to put in their place.
    EXPECT_FALSE(store.has("old"));
    EXPECT_FALSE(store.dirty());
    // Storage that holds nothing is normal and stays silent, unlike a stored text of zero length,
    // which is logged as empty in the damage cases.
    EXPECT_EQ(log.total_lines(), 0u);
}

TEST(settings_store, load_replaces_the_contents_and_is_not_dirty) {
    settings_store saved;
    saved.set_int("fase1", 2);
    debug_log log;
    settings_store store;
    store.set_int("old", 1);
    // Entries are replaced, not merged, and since they now match the stored text there is nothing
    // to save.
    store.load(saved.serialize(), log);
    EXPECT_FALSE(store.has("old"));
    EXPECT_EQ(store.get_int("fase1"), 2);
    EXPECT_FALSE(store.dirty());
}

// ---- format ----------------------------------------------------------------

TEST(settings_store, format_is_one_checked_line_per_entry) {
    settings_store store;
    store.set_int("fase1", 2);
    store.set_float("sensibilidade", 0.5f);
    store.set_string("nome", "Ace \"Jo\" Pilot\n");
    const auto lines = split_lines(store.serialize());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "parsec-patrol settings 2");
    // The 4 counts the lines above it: the header and three entries.
    EXPECT_EQ(lines[4].substr(0, 6), "end 4 ") << "a check over the whole text closes it";
    // Each entry ends in a check of eight hex digits. Cutting those off leaves the space before
    // them, so the expected text ends in a space.
    EXPECT_EQ(lines[1].substr(0, lines[1].size() - 8), "i \"fase1\" 2 ");
    EXPECT_EQ(lines[2].substr(0, lines[2].size() - 8), "s \"nome\" \"Ace \\\"Jo\\\" Pilot\\n\" ");
    // A float is written as its bits in hex and then as a decimal. The bits can carry what a
    // decimal cannot, such as the payload of a NaN.
    EXPECT_EQ(lines[3].substr(0, lines[3].size() - 8), "f \"sensibilidade\" 3f000000 0.5 ");
}

// ---- round trips -------------------------------------------------------------

std::string all_bytes() {
    std::string s;
    // 512 bytes in all. The second pass puts a NUL straight after 0xFF and leaves text after it,
    // so stopping at a NUL would lose data.
    for (int rep = 0; rep < 2; ++rep)
        for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
    return s;
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits and
// underscores. The text is a std::string because some cases contain NULs.
struct nasty_text {
    const char* name;
    std::string text;
};

// Found by googletest through the argument's type; a failure then prints the short name and not a
// dump of the object.
void PrintTo(const nasty_text& t, std::ostream* os) { *os << t.name; }

class text_round_trip : public ::testing::TestWithParam<nasty_text> {};

TEST_P(text_round_trip, survives_as_key_and_as_value) {
    const std::string nasty = GetParam().text;
    settings_store store;
    // The same text serves as key and as value, since both are quoted on the line and both need
    // escaping.
    store.set_string(nasty, nasty);
    store.set_string("value", nasty);
    store.set_int("after", 5);  // a neighbour that a bad escape would swallow

    const std::string text = store.serialize();
    // Exactly one line per entry, between the header and the closing check:
    // no raw line breaks escape into the file.
    EXPECT_EQ(split_lines(text).size(), 2u + store.entries().size());
    // Bytes from 0x80 up are allowed, as valid UTF-8 is written as it is. The cast matters where
    // char is signed: 0xC3 would be negative there and fail the test against 0x20.
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        EXPECT_TRUE(c == '\n' || (u >= 0x20 && u != 0x7F)) << "raw control byte " << int(u);
    }

    debug_log log;
    const settings_store back = reload(store, log);
    // The first log line is read only if the check fails, when the log is known to hold one.
    EXPECT_EQ(log.total_lines(), 0u) << log.lines().front();
    EXPECT_EQ(back.get_string(nasty), nasty);
    EXPECT_EQ(back.get_string("value"), nasty);
    EXPECT_EQ(back.get_int("after"), 5);
    // Writing the loaded store again gives the same bytes, so repeated saves do not drift.
    EXPECT_EQ(back.serialize(), text);
}

// Literals with a NUL inside pass their length, or they would end at it. The record lookalike
// holds a line break followed by what looks like a second entry, which must stay part of the text.
INSTANTIATE_TEST_SUITE_P(
    nasty, text_round_trip,
    ::testing::Values(nasty_text{"empty", ""}, nasty_text{"space", " "},
                      nasty_text{"trailing_space", "x "}, nasty_text{"equals", "a=b"},
                      nasty_text{"hash", "# not a comment"}, nasty_text{"quotes", "\"quoted\""},
                      nasty_text{"lone_quote", "\""}, nasty_text{"backslashes", "back\\slash\\"},
                      nasty_text{"escape_lookalikes", "\\x41\\n\\"},
                      nasty_text{"line_breaks", "line\nbreak\r\n"}, nasty_text{"tab", "\t tab"},
                      nasty_text{"nuls", std::string("nul\0mid\0", 8)},
                      nasty_text{"only_nul", std::string(1, '\0')}, nasty_text{"del", "\x7f"},
                      nasty_text{"utf8", "Jos\xc3\xa9 \xe2\x98\x85 \xf0\x9f\x9a\x80"},
                      nasty_text{"bad_utf8", "\xff\xfe"}, nasty_text{"bad_continuation", "\xc3\x28"},
                      nasty_text{"cut_utf8", "end\xe2\x82"}, nasty_text{"surrogate", "\xed\xa0\x80"},
                      nasty_text{"overlong", "\xc0\xaf"},
                      nasty_text{"record_lookalike", "i \"k\" 1 00000000\ni \"j\" 2 00000000"},
                      nasty_text{"all_bytes", all_bytes()}),
    [](const ::testing::TestParamInfo<nasty_text>& info) { return std::string(info.param.name); });

TEST(settings_store, valid_utf8_stays_readable_and_other_bytes_are_escaped) {
    const struct {
        std::string text, written;
    } rows[] = {
        {"Jos\xc3\xa9", "\"Jos\xc3\xa9\""},
        {"\xf0\x9f\x9a\x80", "\"\xf0\x9f\x9a\x80\""},
        {"\xff", "\"\\xFF\""},
        {"\xc0\xaf", "\"\\xC0\\xAF\""},          // overlong '/'
        {"\xed\xa0\x80", "\"\\xED\\xA0\\x80\""},  // surrogate
        {"\xe2\x82", "\"\\xE2\\x82\""},          // cut short
        {"\xf4\x90\x80\x80", "\"\\xF4\\x90\\x80\\x80\""},  // past U+10FFFF
    };
    for (const auto& r : rows) {
        settings_store store;
        store.set_string("k", r.text);
        const std::string line = split_lines(store.serialize())[1];
        // The nine characters removed are the space and the eight digits of the check.
        EXPECT_EQ(line.substr(0, line.size() - 9), "s \"k\" " + r.written) << r.written;
    }
}

TEST(settings_store, integers_round_trip_at_the_limits) {
    settings_store store;
    const std::int32_t cases[] = {0, 1, -1, std::numeric_limits<std::int32_t>::min(),
                                  std::numeric_limits<std::int32_t>::max()};
    // Each value is also part of its key, as in "k-2147483648", so no two cases share an entry.
    for (std::int32_t v : cases) store.set_int("k" + std::to_string(v), v);
    debug_log log;
    const settings_store back = reload(store, log);
    // 12345 is not among the cases, so a lost entry cannot pass as a match.
    for (std::int32_t v : cases) EXPECT_EQ(back.get_int("k" + std::to_string(v), 12345), v);
    EXPECT_EQ(log.total_lines(), 0u);
}

TEST(settings_store, floats_round_trip_bit_for_bit) {
    const std::uint32_t bits[] = {
        std::bit_cast<std::uint32_t>(0.1f), std::bit_cast<std::uint32_t>(-0.0f),
        0x00000001u /* smallest denormal */, 0x7f7fffffu /* largest */,
        0x7f800000u /* inf */, 0xff800000u /* -inf */, 0x7fc01234u /* NaN with payload */,
        std::bit_cast<std::uint32_t>(1.0f / 3.0f)};
    settings_store store;
    // Keys are built from the bits because the values would not do: a NaN has no useful decimal,
    // and the two zeros compare equal.
    for (std::uint32_t b : bits) store.set_float("f" + std::to_string(b), std::bit_cast<float>(b));
    debug_log log;
    const settings_store back = reload(store, log);
    // Compared as bits, since a NaN fails any float comparison and a lost sign on zero would pass
    // one.
    for (std::uint32_t b : bits)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(back.get_float("f" + std::to_string(b))), b) << b;
    EXPECT_EQ(log.total_lines(), 0u);
}

// ---- damaged stored text --------------------------------------------------

// Four entries; serialized sorted, so line 2 is "a", 3 "b", 4 "c", 5 "d".
settings_store baseline() {
    // All three types are present, and each value differs from the default it is later read with,
    // so a lost entry cannot look intact.
    settings_store s;
    s.set_int("a", 11);
    s.set_string("b", "bee");
    s.set_float("c", 1.5f);
    s.set_int("d", -4);
    return s;
}

std::size_t line_start(const std::string& text, int line_no) {
    std::size_t pos = 0;
    for (int n = 1; n < line_no; ++n) pos = text.find('\n', pos) + 1;
    return pos;
}

std::string flip_byte_in_line(std::string text, int line_no, std::size_t offset) {
    text[line_start(text, line_no) + offset] ^= 0x04;
    return text;
}

struct damage_case {
    const char* name;
    std::function<std::string(const std::string&)> damage;
    // Listed in sorted order, because it is compared directly with the order of entries().
    std::vector<std::string> kept;  // keys expected back with their baseline values
    int log_lines;
    const char* log_says;  // substring of the log line, when there is one
};

// Made by a store of its own, so the line carries a correct check and only its repeated key is out
// of place.
std::string valid_line_for_a(std::int32_t value) {
    settings_store s;
    s.set_int("a", value);
    return split_lines(s.serialize())[1] + "\n";
}

std::vector<damage_case> damage_cases() {
    const std::vector<std::string> all = {"a", "b", "c", "d"};
    return {
        {"intact", [](const std::string& t) { return t; }, all, 0, ""},
        {"flipped byte in a value", [](const std::string& t) { return flip_byte_in_line(t, 3, 6); },
         {"a", "c", "d"}, 1, "1 damaged line(s) (line 3)"},
        {"flipped byte in a key", [](const std::string& t) { return flip_byte_in_line(t, 4, 3); },
         {"a", "b", "d"}, 1, "damaged"},
        {"flipped byte in a check",
         [](const std::string& t) { return flip_byte_in_line(t, 2, t.find('\n', line_start(t, 2)) - line_start(t, 2) - 1); },
         {"b", "c", "d"}, 1, "damaged"},
        {"two damaged lines and a cut",
         [](const std::string& t) {
             std::string d = flip_byte_in_line(flip_byte_in_line(t, 2, 0), 4, 1);
             return d.substr(0, d.size() - 5);
         },
         {"b", "d"}, 1, "2 damaged line(s) (line 2, 4), a closing check that does not match"},
        {"cut mid-line", [](const std::string& t) { return t.substr(0, line_start(t, 5) + 6); },
         {"a", "b", "c"}, 1, "cut-off"},
        {"cut just before the last newline", [](const std::string& t) { return t.substr(0, t.size() - 1); },
         all, 0, ""},
        {"cut inside the header", [](const std::string& t) { return t.substr(0, 10); }, {}, 1,
         "not a settings file"},
        {"foreign binary",
         [](const std::string&) {
             // sizeof counts the NULs inside the array, where a string function would stop at the
             // first; the 1 taken off is the literal's own terminator.
             static constexpr char png[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe";
             return std::string(png, sizeof png - 1);
         },
         {}, 1, "not a settings file"},
        {"foreign text", [](const std::string&) { return std::string("volume=3\nname=x\n"); }, {}, 1,
         "not a settings file"},
        {"empty", [](const std::string&) { return std::string(); }, {}, 1, "empty"},
        {"header only", [](const std::string&) { return std::string("parsec-patrol settings 1\n"); },
         {}, 0, ""},
        {"newer version",
         [](const std::string& t) { std::string d = t; d[23] = '3'; return d; }, {}, 1,
         "unsupported format version '3'"},
        {"cut exactly at a line's end", [](const std::string& t) { return t.substr(0, line_start(t, 4)); },
         {"a", "b"}, 1, "no closing check (the text was cut short)"},
        {"a whole line lost", [](const std::string& t) { return t.substr(0, line_start(t, 3)) + t.substr(line_start(t, 4)); },
         {"a", "c", "d"}, 1, "a closing check that does not match"},
        {"an older file, without the check",
         [](const std::string& t) {
             std::string d = t.substr(0, line_start(t, 6));
             // Index 23 is the version digit: "parsec-patrol settings " takes up 0 to 22. A
             // version 1 text has no closing check to miss, while the same cut in a version 2 text
             // counts as cut short.
             d[23] = '1';
             return d;
         },
         all, 0, ""},
        {"damaged header, records intact", [](const std::string& t) { return flip_byte_in_line(t, 1, 2); },
         all, 1, "a damaged header"},
        {"repeated key, later wins",
         [](const std::string& t) { std::string d = t; d.insert(line_start(t, 6), valid_line_for_a(99)); return d; },
         {"b", "c", "d"}, 1, "1 repeated key(s), keeping the later (line 6)"},
        {"windows line endings",
         [](const std::string& t) {
             std::string d;
             // Every break gains a carriage return and the text must still load in silence, so the
             // checks cannot include it.
             for (char c : t) d += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return d;
         },
         all, 0, ""},
        {"blank lines between records",
         [](const std::string& t) { std::string d = t; d.insert(line_start(t, 3), "\n\n"); return d; },
         all, 1, "a closing check that does not match"},
    };
}

TEST(settings_store, damaged_text_keeps_what_checks_out_and_logs_one_line) {
    const settings_store good = baseline();
    const std::string text = good.serialize();
    for (const damage_case& c : damage_cases()) {
        SCOPED_TRACE(c.name);
        debug_log log;
        settings_store store;
        // Clean means nothing would be lost by saving over the text.
        const bool clean = c.log_lines == 0 || std::string(c.name) == "empty";
        // The result and the log are separate: an empty text is logged and still counts as clean,
        // since it holds nothing to lose.
        EXPECT_EQ(store.load(c.damage(text), log), clean);
        EXPECT_FALSE(store.dirty());

        // In the repeated-key case "a" loads as 99 and not 11, so it is left out here and also
        // from that case's kept list.
        std::vector<std::string> keys;
        for (const auto& e : store.entries())
            if (e.key != "a" || e.i == 11) keys.push_back(e.key);  // "a" = 99 comes from the repeat
        EXPECT_EQ(keys, c.kept);
        // All three reads are made for each key. Those of the wrong type give the same default on
        // both sides, so no case has to know the type.
        for (const std::string& k : c.kept) {
            EXPECT_EQ(store.get_int(k, 1000), good.get_int(k, 1000)) << k;
            EXPECT_EQ(store.get_string(k), good.get_string(k)) << k;
            EXPECT_EQ(store.get_float(k), good.get_float(k)) << k;
        }

        // Asserted, because the message below reads the first log line.
        ASSERT_EQ(log.total_lines(), static_cast<std::size_t>(c.log_lines));
        if (c.log_lines > 0) {
            EXPECT_TRUE(log.contains(c.log_says)) << log.lines().front();
        }
    }
}

TEST(settings_store, the_later_of_two_repeated_keys_wins) {
    // Here the repeat comes after the closing check, and it is still read and still wins.
    const std::string text = baseline().serialize() + valid_line_for_a(99);
    debug_log log;
    settings_store store;
    store.load(text, log);
    EXPECT_EQ(store.get_int("a"), 99);
}

// CRC-32 (IEEE) as the store's lines carry it, to write lines it would not.
std::string crc_hex(const std::string& bytes) {
    // Starts with all bits set and is inverted at the end, as this CRC requires; leaving out
    // either step gives a check that the store rejects.
    std::uint32_t c = 0xFFFFFFFFu;
    // Taken as unsigned char, because a negative char would be sign-extended and disturb the upper
    // 24 bits.
    for (unsigned char b : bytes) {
        c ^= b;
        // Works from the lowest bit up, which is why the polynomial appears in its bit-reversed
        // form.
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    char out[9];
    // Padded to eight lowercase digits, so a check with leading zeros keeps its width; the ninth
    // byte of the buffer is the terminator.
    std::snprintf(out, sizeof out, "%08x", c ^ 0xFFFFFFFFu);
    return out;
}

TEST(settings_store, a_text_value_over_the_bound_is_damage_and_writes_stay_within_it) {
    const std::size_t most = settings_store::max_text_bytes;
    for (std::size_t size : {most, most + 1, std::size_t{10000}}) {
        // Built by hand because set_string would shorten the value before it was ever written. The
        // check covers the line up to the closing quote, without the space that follows.
        const std::string body = "s \"nome\" \"" + std::string(size, 'x') + "\"";
        const std::string text = "parsec-patrol settings 1\n" + body + " " + crc_hex(body) + "\n";
        debug_log log;
        settings_store store;
        // One byte over the bound makes the line damaged: load reports false and the entry is
        // dropped whole, so the size read back is 0.
        EXPECT_EQ(store.load(text, log), size <= most) << size;
        EXPECT_EQ(store.get_string("nome").size(), size <= most ? size : 0u) << size;
    }
    // Writes are cut at a character boundary: a 10 kB nickname of zero-width spaces (3 bytes each).
    std::string letters;
    while (letters.size() < 10000) letters += "\xe2\x80\x8b";
    settings_store w;
    w.set_string("nome", letters);
    // The largest multiple of 3 within the bound: were the bound 100, 99 bytes would be kept.
    EXPECT_EQ(w.get_string("nome").size(), most - most % 3) << "no letter cut in half";
    debug_log log;
    settings_store back;
    // A shortened write must load cleanly, or the store would reject its own file at the next
    // start.
    EXPECT_TRUE(back.load(w.serialize(), log));
    EXPECT_EQ(back.get_string("nome"), w.get_string("nome"));
}

} // namespace
