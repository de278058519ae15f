/*
 * Writes numbers and text as bytes, low byte first on every machine, and reads them back. Nothing
 * in the bytes marks a value's type, so reads must follow the order and kinds of the writes. A
 * read that does not fit sets failed_, after which the reads here give zero or empty text. crc32
 * works on its own over a finished run of bytes.
 */
#include "platform/replay/byte_stream.hpp"

#include <array>
#include <bit>

namespace eng {

void byte_writer::u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void byte_writer::u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void byte_writer::f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
void byte_writer::f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }

// Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
void byte_writer::varint(std::uint64_t v) {
    while (v >= 0x80) {
        out_.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out_.push_back(static_cast<std::uint8_t>(v));
}

// Moves the sign into the lowest bit so small negatives stay short: 0, -1, 1, -2 become 0, 1, 2,
// 3.
void byte_writer::zigzag(std::int64_t v) {
    varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}

void byte_writer::text(std::string_view s) {
    varint(s.size());
    out_.insert(out_.end(), s.begin(), s.end());
}

bool byte_reader::take(std::size_t n) {
    // Comparing n with what remains, rather than adding it to at_, keeps a huge n from wrapping
    // around.
    if (failed_ || n > in_.size() - at_) {
        failed_ = true;
        return false;
    }
    return true;
}

std::uint8_t byte_reader::u8() { return take(1) ? in_[at_++] : 0; }

std::uint32_t byte_reader::u32() {
    if (!take(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in_[at_++]) << (8 * i);
    return v;
}

std::uint64_t byte_reader::u64() {
    if (!take(8)) return 0;
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(in_[at_++]) << (8 * i);
    return v;
}

float byte_reader::f32() { return std::bit_cast<float>(u32()); }
double byte_reader::f64() { return std::bit_cast<double>(u64()); }

std::uint64_t byte_reader::varint() {
    std::uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        std::uint8_t b = u8();
        if (failed_) return 0;
        v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) return v;
    }
    failed_ = true;  // more than ten bytes: not ours
    return 0;
}

std::int64_t byte_reader::zigzag() {
    std::uint64_t v = varint();
    // The low bit selects the mask: 3 gives 1 ^ -1 = -2.
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
}

std::string byte_reader::text(std::size_t max_size) {
    std::uint64_t n = varint();
    // Failing before take means an oversized length allocates nothing and leaves at_ just after
    // the length.
    if (n > max_size) failed_ = true;
    if (!take(static_cast<std::size_t>(n))) return {};
    std::string s(reinterpret_cast<const char*>(in_.data() + at_), static_cast<std::size_t>(n));
    at_ += static_cast<std::size_t>(n);
    return s;
}

namespace {

// Entry i is i after eight one-bit steps, worked out at compile time so crc32 needs one lookup per
// byte.
constexpr std::array<std::uint32_t, 256> crc_table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}();

} // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    // Starting from all ones makes leading zero bytes change the result; with the final inversion,
    // empty input gives 0.
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) c = crc_table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

} // namespace eng
