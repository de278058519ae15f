#pragma once
// A stored text that carries a check over the whole of itself, so that a
// text cut anywhere (even exactly at a line boundary, which leaves every
// line whole) or changed anywhere is known as damaged. The check is a
// closing line
//
//   end LINES CRC
//
// where LINES is the number of lines before it and CRC the CRC-32 (IEEE, 8
// lowercase hex digits) of every byte before it, a '\r' before a '\n' not
// counted (so a text whose line ends were changed to "\r\n" still checks
// out). The closing line may lack its own '\n'.
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

// CRC-32 (IEEE 802.3, as zlib computes it).
std::uint32_t crc32(std::string_view bytes);
// "1a2b3c4d": 8 lowercase hex digits.
std::string hex32(std::uint32_t v);

// The text with its closing line; text ends in '\n' (or is empty).
std::string sealed(std::string text);

enum class seal_state { missing, matches, differs };

struct unsealed_text {
    seal_state state = seal_state::missing;
    std::string_view body;  // the text before its closing line (all of it when there is none)
};

// Finds and checks the closing line. A last line that begins "end " is
// taken as one, however damaged.
unsealed_text unseal(std::string_view text);

} // namespace eng
