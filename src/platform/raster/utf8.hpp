#pragma once
// Safe UTF-8 decoding for text drawing and text input: a damaged byte
// becomes one replacement character, and nothing reads past the end.
#include <cstddef>
#include <string_view>

namespace eng {

constexpr char32_t replacement_char = 0xFFFD;

// Decodes the character at text[pos] and moves pos past it. Overlong forms,
// surrogates, values past U+10FFFF and cut-off sequences give
// replacement_char and move pos on by exactly one byte.
char32_t next_utf8(std::string_view text, std::size_t& pos);

// Number of characters next_utf8 would return for the text.
std::size_t count_utf8(std::string_view text);

} // namespace eng
