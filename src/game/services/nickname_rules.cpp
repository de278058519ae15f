/*
 * Checks a typed nickname and gives the first reason to turn it down, or an empty string when it
 * passes. nickname_problem walks the UTF-8 text once: next_code_point decodes and advances,
 * kind_of looks the value up in a sorted table of ranges, and reason turns the kind found into the
 * text to show. A bad character ends the walk at once; blankness and length are judged after it.
 */
#include "game/services/nickname_rules.hpp"

#include <cstdint>
#include <optional>

namespace {

enum class kind { control, bidi, invisible, odd_space, mark, private_use };

struct span_of {
    char32_t first, last;
    kind k;
};

// Sorted by first; each family after the Unicode blocks that hold it.
constexpr span_of spans[] = {
    {0x0000, 0x001F, kind::control},    {0x007F, 0x009F, kind::control},
    {0x00A0, 0x00A0, kind::odd_space},  {0x00AD, 0x00AD, kind::invisible},
    {0x0300, 0x034E, kind::mark},       {0x034F, 0x034F, kind::invisible},
    {0x0350, 0x036F, kind::mark},       {0x0483, 0x0489, kind::mark},
    {0x0591, 0x05BD, kind::mark},       {0x0600, 0x0605, kind::invisible},
    {0x0610, 0x061A, kind::mark},       {0x061C, 0x061C, kind::bidi},
    {0x064B, 0x065F, kind::mark},       {0x06DD, 0x06DD, kind::invisible},
    {0x070F, 0x070F, kind::invisible},  {0x08E2, 0x08E2, kind::invisible},
    {0x115F, 0x1160, kind::invisible},  {0x1680, 0x1680, kind::odd_space},
    {0x17B4, 0x17B5, kind::invisible},  {0x180B, 0x180F, kind::invisible},
    {0x1AB0, 0x1AFF, kind::mark},       {0x1DC0, 0x1DFF, kind::mark},
    {0x2000, 0x200A, kind::odd_space},  {0x200B, 0x200D, kind::invisible},
    {0x200E, 0x200F, kind::bidi},       {0x2028, 0x2029, kind::odd_space},
    {0x202A, 0x202E, kind::bidi},       {0x202F, 0x202F, kind::odd_space},
    {0x205F, 0x205F, kind::odd_space},  {0x2060, 0x2065, kind::invisible},
    {0x2066, 0x2069, kind::bidi},       {0x206A, 0x206F, kind::invisible},
    {0x20D0, 0x20FF, kind::mark},       {0x3000, 0x3000, kind::odd_space},
    {0x3099, 0x309A, kind::mark},       {0x3164, 0x3164, kind::invisible},
    {0xE000, 0xF8FF, kind::private_use},
    // U+FE0F (emoji presentation) is what makes "❤️" red: the server takes it.
    {0xFE00, 0xFE0E, kind::invisible},  {0xFE20, 0xFE2F, kind::mark},
    {0xFEFF, 0xFEFF, kind::invisible},  {0xFFA0, 0xFFA0, kind::invisible},
    {0xFFF0, 0xFFFB, kind::invisible},  {0x13430, 0x1343F, kind::invisible},
    {0x1BCA0, 0x1BCA3, kind::invisible}, {0x1D173, 0x1D17A, kind::invisible},
    {0xE0000, 0xE0FFF, kind::invisible}, {0xF0000, 0x10FFFF, kind::private_use},
};

struct reason_of {
    kind k;
    const char* text;
};

constexpr reason_of reasons[] = {
    {kind::control, "NO CONTROL CHARACTERS"},
    {kind::bidi, "NO TEXT DIRECTION MARKS"},
    {kind::invisible, "NO INVISIBLE CHARACTERS"},
    {kind::odd_space, "ONLY PLAIN SPACES"},
    {kind::mark, "AN ACCENT NEEDS A LETTER"},
    {kind::private_use, "NO PRIVATE-USE CHARACTERS"},
};

// The early break relies on spans being sorted and not overlapping: 'a' (0x61) misses
// 0x0000-0x001F and stops at 0x007F. A range added out of order could be skipped.
std::optional<kind> kind_of(char32_t c) {
    for (const span_of& s : spans) {
        if (c < s.first) break;
        if (c <= s.last) return s.k;
    }
    return std::nullopt;
}

const char* reason(kind k) {
    for (const reason_of& r : reasons)
        if (r.k == k) return r.text;
    return "NOT A NAME";
}

// The next code point of well-formed UTF-8 (no overlong forms, surrogates
// or values past U+10FFFF); none when the bytes are not that.
std::optional<char32_t> next_code_point(std::string_view s, std::size_t& i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = b(i);
    // The top bits of the lead byte give the length: 0xC3 starts with 110, so n is 2. A stray
    // continuation byte such as 0x80 gives 0.
    std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return std::nullopt;
    // For 0xC3 0xA9 the mask 0x7F >> 2 = 0x1F leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
    char32_t c = n == 1 ? lead : lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (b(i + k) & 0x3F);
    }
    constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // 0xC0 0x80 decodes to 0, below the 0x80 that two bytes must reach, so the overlong form is
    // refused. i moves only after this test.
    if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    i += n;
    return c;
}

} // namespace

std::string nickname_problem(std::string_view utf8) {
    int chars = 0;
    bool blank = true;
    bool after_base = false;  // a mark needs a letter (or another mark on one) before it
    char32_t last = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        std::optional<char32_t> c = next_code_point(utf8, i);
        if (!c) return "NOT READABLE TEXT";
        if (*c == '#') return "NO # IN A NICKNAME";
        std::optional<kind> k = kind_of(*c);
        if (k == kind::mark) {
            if (!after_base) return reason(*k);
            if (*c == last) return "THE SAME ACCENT TWICE";  // stacked marks hide what is under them
        } else if (k) {
            return reason(*k);
        } else {
            // A mark leaves after_base as it was, so different marks can follow one letter; a
            // plain space clears it, so a mark after a space is refused.
            after_base = *c != ' ';
        }
        if (*c != ' ') blank = false;
        chars += 1;
        last = *c;
    }
    if (chars == 0 || blank) return "TYPE A NICKNAME FIRST";
    // chars counts code points: a letter and a separate combining accent use two of the 16.
    if (chars > nickname_max_chars) return "AT MOST 16 CHARACTERS";
    return {};
}
