// Outside text in log and terminal lines: one line stays one line, and
// nothing in it steers the terminal.
#include <gtest/gtest.h>

#include "platform/debug_log.hpp"
#include "platform/log_text.hpp"

namespace {

// Passes outside text through eng::printable_line, directly and by way of a debug_log, and
// compares the result with the exact escaped text. Newline, return and tab become their short
// escapes, other ASCII control bytes and invalid or cut UTF-8 become two hex digits per byte, and
// C1, direction and line separator characters become a braced code point. Quotes, backslashes and
// valid letters pass unchanged.
TEST(log_text, control_and_steering_characters_are_escaped_and_the_rest_kept) {
    const struct { const char* in; const char* out; } cases[] = {
        {"plain text, \"quotes\" and \\backslash", "plain text, \"quotes\" and \\backslash"},
        {"two\nlines", "two\\nlines"},
        {"carriage\rreturn", "carriage\\rreturn"},
        {"tab\there", "tab\\there"},
        {"\x1b[31mred\x1b[0m", "\\x1B[31mred\\x1B[0m"},
        {"bell\x07 del\x7f", "bell\\x07 del\\x7F"},
        {"Zo\xc3\xab \xe9\x9b\xb7", "Zo\xc3\xab \xe9\x9b\xb7"},          // letters stay letters
        {"\xe2\x80\xae" "evil", "\\u{202E}evil"},                           // right-to-left override
        {"a\xe2\x81\xa6" "b", "a\\u{2066}b"},                               // isolate
        {"line\xe2\x80\xa8sep", "line\\u{2028}sep"},
        {"c1\xc2\x9b" "x", "c1\\u{009B}x"},                                 // C1 control sequence introducer
        {"bad\xff\xfe", "bad\\xFF\\xFE"},
        {"cut\xe2\x80", "cut\\xE2\\x80"},
        {"zero\xe2\x80\x8bwidth", "zero\xe2\x80\x8bwidth"},                  // invisible but harmless
    };
    for (const auto& c : cases) EXPECT_EQ(eng::printable_line(c.in), c.out) << c.in;
    // The length 8 is given because a plain C string would end at the zero byte and lose "byte".
    EXPECT_EQ(eng::printable_line(std::string("nul\0byte", 8)), "nul\\x00byte");
}

TEST(log_text, a_log_line_cannot_forge_another) {
    eng::debug_log log;
    std::string seen;
    // The sink adds its own newline, so each newline in seen marks the end of one delivered line.
    log.set_sink([&](std::string_view line) { seen += std::string(line) + "\n"; });
    log.write("nickname: Ace\nunhandled error: forged\r");
    EXPECT_EQ(seen, "nickname: Ace\\nunhandled error: forged\\r\n");
    // The log keeps the escaped text too, as a single entry.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines().front(), "nickname: Ace\\nunhandled error: forged\\r");
}

} // namespace
