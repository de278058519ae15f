#pragma once
// Small helpers shared by the raster's text-format parsers (pixel art,
// font): walking lines, splitting words and reading numbers, all without
// exceptions or locale.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace eng::text_scan {

// Walks text one line at a time; line numbers start at 1. A trailing '\r'
// (files saved with CRLF) is dropped.
class line_reader {
public:
    explicit line_reader(std::string_view text) : text_(text) {}
    bool next(std::string_view& line);
    int line_number() const { return line_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 0;
};

std::string_view trim(std::string_view s);
bool is_blank(char c);
// Splits on blanks (spaces and tabs).
std::vector<std::string_view> words(std::string_view s);
// "key=value" -> key and value; no '=' gives the whole word as key.
void split_option(std::string_view word, std::string_view& key, std::string_view& value);

// A plain decimal number: optional sign, digits, optional fraction.
std::optional<float> parse_float(std::string_view s);
std::optional<int> parse_int(std::string_view s);
// Two hex digits -> 0..255.
std::optional<int> parse_hex_byte(std::string_view two);

} // namespace eng::text_scan
