/*
 * Checks a chosen name one code point at a time and builds the tagged form shown to others. Length
 * is counted in code points, so a name of 16 characters may take up to 64 bytes.
 */
#include "server/player_names.hpp"

#include "server/secrets.hpp"

#include <cstdint>
#include <cstdio>

namespace srv {
namespace {

// Decodes one code point at `i`, advancing it; -1 for a malformed sequence.
long next_code_point(std::string_view s, std::size_t& i) {
    // Bytes go through unsigned char because a plain char may be negative, which would upset the
    // comparisons and shifts below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    int extra = 0;
    long cp = 0;
    // The smallest value that needs this many bytes. C0 80 decodes to 0, below 0x80, and is
    // refused as overlong.
    long min = 0;
    if (b0 < 0x80) { ++i; return b0; }
    if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; min = 0x80; }
    else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; min = 0x800; }
    else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; min = 0x10000; }
    else return -1;
    if (i + extra >= s.size()) return -1;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    // Moves only on success: E2 82 AC yields 0x20AC and advances i by 3.
    i += extra + 1;
    return cp;
}

bool is_control(long cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

} // namespace

std::string name_problem(std::string_view name) {
    if (name.empty()) return "the name is empty";
    // Only ASCII spaces count as blank here.
    if (name.find_first_not_of(' ') == std::string_view::npos) return "the name is blank";
    std::size_t chars = 0;
    for (std::size_t i = 0; i < name.size();) {
        const long cp = next_code_point(name, i);
        if (cp < 0) return "the name is not valid UTF-8";
        if (is_control(cp)) return "the name has a control character";
        if (cp == '#') return "the name may not contain '#'";
        if (++chars > max_name_chars) return "the name is longer than 16 characters";
    }
    return {};
}

std::string tagged_name(std::string_view base, unsigned tag) {
    char digits[8];
    // Tag 42 becomes "#0042"; the modulo keeps it to four digits, so digits has room.
    std::snprintf(digits, sizeof digits, "#%04u", tag % 10000);
    return std::string(base) + digits;
}

unsigned random_tag() { return random_below(10000); }

} // namespace srv
