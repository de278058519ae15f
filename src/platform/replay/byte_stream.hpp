#pragma once
// Little-endian bytes for the replay file: fixed-size numbers, varints
// (seven bits a byte, low first), zigzag for signed ones, and texts with
// their length in front. The reader never reads past its end: a short or
// odd input sets failed() and reads as zeros from then on.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class byte_writer {
public:
    void u8(std::uint8_t v) { out_.push_back(v); }
    void u32(std::uint32_t v);
    void u64(std::uint64_t v);
    void f32(float v);
    void f64(double v);
    void varint(std::uint64_t v);
    void zigzag(std::int64_t v);
    void text(std::string_view s);
    std::vector<std::uint8_t>& bytes() { return out_; }

private:
    std::vector<std::uint8_t> out_;
};

class byte_reader {
public:
    explicit byte_reader(std::span<const std::uint8_t> in) : in_(in) {}
    std::uint8_t u8();
    std::uint32_t u32();
    std::uint64_t u64();
    float f32();
    double f64();
    std::uint64_t varint();
    std::int64_t zigzag();
    // A text no longer than max_size; a longer one fails the reader.
    std::string text(std::size_t max_size);
    bool failed() const { return failed_; }
    bool at_end() const { return at_ == in_.size(); }
    std::size_t left() const { return in_.size() - at_; }

private:
    bool take(std::size_t n);
    std::span<const std::uint8_t> in_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

// CRC-32 (the common reflected 0xEDB88320 form).
std::uint32_t crc32(std::span<const std::uint8_t> bytes);

} // namespace eng
