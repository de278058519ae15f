// Splitting rich text into runs of one colour and weight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/raster/rich_text.hpp"

namespace {

// Each run as "text|r,g,b,a|b" for short comparisons; lines joined by '/'.
std::string show(const std::vector<eng::rich_line>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The slash goes in front of the second and later lines, so a single line shows no
        // separator and an empty result gives an empty string.
        if (i) out += "/";
        for (const eng::text_run& r : lines[i].runs) {
            char c[64];
            // Two significant digits hide the rounding of hex channels: 80 in hex is 128, and 128
            // / 255 = 0.50196 prints as 0.5.
            std::snprintf(c, sizeof c, "%.2g,%.2g,%.2g,%.2g", r.tint.r, r.tint.g, r.tint.b, r.tint.a);
            out += "[" + r.text + "|" + c + (r.bold ? "|b" : "") + "]";
        }
    }
    return out;
}

// Neighbouring text of the same look must come back as one run, which is why the stray close
// yields "xy" and not two runs. A colour still open at a newline carries over to the next line.
TEST(rich_text, tags_split_runs_and_unknown_or_damaged_tags_stay_text) {
    struct rich_case { const char* in; const char* want; };
    const eng::color white{1, 1, 1, 1};
    for (rich_case c : {
             rich_case{"00000", "[00000|1,1,1,1]"},
             rich_case{"a<color=#ff0000>b</color>c", "[a|1,1,1,1][b|1,0,0,1][c|1,1,1,1]"},
             rich_case{"<color=#00ff0080>x</color>", "[x|0,1,0,0.5]"},
             rich_case{"<b>x<color=red>y</color></b>z", "[x|1,1,1,1|b][y|1,0,0,1|b][z|1,1,1,1]"},
             rich_case{"<color=#zzzzzz>x", "[<color=#zzzzzz>x|1,1,1,1]"},   // damaged colour: text
             rich_case{"<i>x</i>", "[<i>x</i>|1,1,1,1]"},                   // not ours: text
             rich_case{"x</color>y", "[xy|1,1,1,1]"},                        // stray close: ignored
             rich_case{"a <b", "[a <b|1,1,1,1]"},                           // cut-off tag
             rich_case{"<color=#0000ff>a\nb</color>", "[a|0,0,1,1]/[b|0,0,1,1]"},
         }) {
        EXPECT_EQ(show(eng::parse_rich_text(c.in, white)), c.want) << c.in;
    }
}

// Six hex digits carry no alpha, so the 0.5 expected here has to come from the base colour.
TEST(rich_text, a_faded_label_fades_its_coloured_words_too) {
    auto lines = eng::parse_rich_text("<color=#ff0000>x</color>", {1, 1, 1, 0.5f});
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].runs.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0].runs[0].tint.a, 0.5f);
}

} // namespace
