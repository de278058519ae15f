/*
 * Decodes UTF-8 by reading the length from the lead byte, gathering six bits from each following
 * byte, then checking the finished value. Inside the text each call moves pos forward, which is
 * what ends the loop in count_utf8; at the end pos stays put, so callers must test for the end
 * themselves.
 */
#include "platform/raster/utf8.hpp"

namespace eng {

char32_t next_utf8(std::string_view text, std::size_t& pos) {
    if (pos >= text.size()) return replacement_char;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int extra = 0;
    char32_t cp = 0, min = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        ++pos;
        return replacement_char;
    }
    // The lead byte counts too: extra = 2 needs three bytes left.
    if (text.size() - pos <= static_cast<std::size_t>(extra)) {
        ++pos;
        return replacement_char;
    }
    for (int i = 1; i <= extra; ++i) {
        unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return replacement_char;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // min catches overlong forms: C0 80 decodes to 0, below 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return replacement_char;
    }
    pos += static_cast<std::size_t>(extra) + 1;
    return cp;
}

std::size_t count_utf8(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < text.size(); ++n) next_utf8(text, pos);
    return n;
}

} // namespace eng
