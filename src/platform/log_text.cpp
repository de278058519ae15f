/*
 * Rewrites text so that it prints as part of a single line. Plain ASCII is copied at once; other
 * text is decoded one character at a time, and each is either kept byte for byte or replaced by a
 * visible escape.
 */
#include "platform/log_text.hpp"

#include "platform/raster/utf8.hpp"

namespace eng {

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

// Characters that are invisible yet reorder or break what a terminal shows.
bool steers_the_display(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void append_byte_escape(std::string& out, unsigned char b) {
    out += "\\x";
    out += hex_digits[b >> 4];
    out += hex_digits[b & 0xF];
}

void append_code_point_escape(std::string& out, char32_t c) {
    out += "\\u{";
    for (int shift = 12; shift >= 0; shift -= 4) out += hex_digits[(c >> shift) & 0xF];
    out += '}';
}

// A quick test that may say yes too often: "é" takes the slow path yet comes out unchanged.
bool needs_escaping(std::string_view text) {
    for (char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b >= 0x7F) return true;
    }
    return false;
}

} // namespace

std::string printable_line(std::string_view text) {
    if (!needs_escaping(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const auto lead = static_cast<unsigned char>(text[pos]);
        const char32_t c = next_utf8(text, pos);
        // A valid character with a lead byte of 0x80 or more spans at least two bytes, so moving
        // on by just one marks a broken sequence.
        if (lead >= 0x80 && pos == start + 1) append_byte_escape(out, lead);  // not UTF-8
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7F) append_byte_escape(out, static_cast<unsigned char>(c));
        else if (steers_the_display(c)) append_code_point_escape(out, c);
        else out.append(text.substr(start, pos - start));
    }
    return out;
}

} // namespace eng
