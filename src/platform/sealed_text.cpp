/*
 * Appends a closing line holding a line count and CRC to a text, and later splits that line off
 * and checks it. Writing and checking share one measuring function, so both treat line ends alike;
 * a change to it would make texts sealed earlier fail.
 */
#include "platform/sealed_text.hpp"

#include <array>
#include <charconv>
#include <optional>

namespace eng {

namespace {

// The trailing space keeps a last line such as "ending" from being taken for the closing line.
constexpr std::string_view closing_stem = "end ";

constexpr std::array<std::uint32_t, 256> make_crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        // Bits are taken lowest first. For n = 128, seven shifts bring c to 1, and the eighth
        // leaves 0xEDB88320.
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> crc_table = make_crc_table();

// The body's CRC and line count, a '\r' before a '\n' left out.
std::pair<std::uint32_t, long> measure(std::string_view body) {
    std::uint32_t c = 0xFFFFFFFFu;
    long lines = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char ch = body[i];
        // "a\r\n" measures the same as "a\n", but a '\r' standing alone still counts.
        if (ch == '\r' && i + 1 < body.size() && body[i + 1] == '\n') continue;
        if (ch == '\n') ++lines;
        c = crc_table[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
    }
    return {c ^ 0xFFFFFFFFu, lines};
}

template <class T>
std::optional<T> number(std::string_view s, int base) {
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    // The whole string must be used up, so "12x" is refused, as is a value too large for T.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

} // namespace

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) c = crc_table[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::string hex32(std::uint32_t v) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (int shift = 28; shift >= 0; shift -= 4) out += digits[(v >> shift) & 0xFu];
    return out;
}

std::string sealed(std::string text) {
    auto [crc, lines] = measure(text);
    // Without a '\n' before it, this would join the text's last line, where unseal does not look
    // for it. An empty text becomes "end 0 00000000".
    text += std::string(closing_stem) + std::to_string(lines) + " " + hex32(crc) + "\n";
    return text;
}

unsealed_text unseal(std::string_view text) {
    std::string_view rest = text;
    if (!rest.empty() && rest.back() == '\n') rest.remove_suffix(1);
    if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
    const std::size_t nl = rest.rfind('\n');
    const std::size_t start = nl == std::string_view::npos ? 0 : nl + 1;
    std::string_view last = rest.substr(start);
    // A text cut exactly before its closing line ends up here, as missing rather than differs.
    if (!last.starts_with(closing_stem)) return {seal_state::missing, text};
    // The body is a view into the caller's text, which must outlive it. The state stays differs on
    // each early return, until both values are shown to match.
    unsealed_text out{seal_state::differs, text.substr(0, start)};
    last.remove_prefix(closing_stem.size());
    const std::size_t space = last.find(' ');
    if (space == std::string_view::npos) return out;
    std::optional<long> lines = number<long>(last.substr(0, space), 10);
    std::string_view crc_text = last.substr(space + 1);
    // Exactly eight digits are required, so a closing line cut within its CRC is not read as a
    // smaller number.
    std::optional<std::uint32_t> crc = crc_text.size() == 8 ? number<std::uint32_t>(crc_text, 16) : std::nullopt;
    auto [want_crc, want_lines] = measure(out.body);
    if (lines && crc && *lines == want_lines && *crc == want_crc) out.state = seal_state::matches;
    return out;
}

} // namespace eng
