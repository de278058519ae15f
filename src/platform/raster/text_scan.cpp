/*
 * Cuts text into lines, words, key and value pairs, and numbers. The pieces handed back are views
 * into the caller's text, so that text must outlive them. The number parsers accept a string only
 * if all of it is a number and otherwise give nullopt; they skip no blanks, so trim or split
 * first.
 */
#include "platform/raster/text_scan.hpp"

namespace eng::text_scan {

bool line_reader::next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(pos_, end - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Steps over the '\n'. After a last line without one, pos_ is size + 1, which the test at the
    // top still treats as the end. "a\n" gives one line, not a second empty one.
    pos_ = end + 1;
    ++line_;
    return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && is_blank(s[i])) ++i;
        std::size_t start = i;
        while (i < s.size() && !is_blank(s[i])) ++i;
        // Trailing blanks leave i equal to start, so no empty word is added.
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

// Splits at the first '=', so "a=b=c" gives "a" and "b=c". "a=" and "a" both give an empty value.
void split_option(std::string_view word, std::string_view& key, std::string_view& value) {
    std::size_t eq = word.find('=');
    if (eq == std::string_view::npos) {
        key = word;
        value = {};
        return;
    }
    key = word.substr(0, eq);
    value = word.substr(eq + 1);
}

std::optional<float> parse_float(std::string_view s) {
    if (s.empty()) return std::nullopt;
    float sign = 1;
    std::size_t i = 0;
    if (s[0] == '-' || s[0] == '+') {
        if (s[0] == '-') sign = -1;
        i = 1;
    }
    double value = 0;
    int digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        value = value * 10 + (s[i] - '0');
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        double place = 0.1;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            value += (s[i] - '0') * place;
            place *= 0.1;
            ++i;
            ++digits;
        }
    }
    // Digits on both sides of the point count together, so ".5" and "5." pass but "." and "-" do
    // not.
    if (digits == 0 || i != s.size() || digits > 30) return std::nullopt;
    return static_cast<float>(value) * sign;
}

std::optional<int> parse_int(std::string_view s) {
    // Nine characters hold at most 999999999, so value cannot overflow a 32-bit int. A '-' uses
    // one of the nine, and a leading '+' is refused.
    if (s.empty() || s.size() > 9) return std::nullopt;
    int sign = 1;
    std::size_t i = 0;
    if (s[0] == '-') {
        sign = -1;
        i = 1;
    }
    if (i == s.size()) return std::nullopt;
    int value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        value = value * 10 + (s[i] - '0');
    }
    return value * sign;
}

namespace {
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

std::optional<int> parse_hex_byte(std::string_view two) {
    if (two.size() != 2) return std::nullopt;
    int hi = hex_digit(two[0]);
    int lo = hex_digit(two[1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    return hi * 16 + lo;
}

} // namespace eng::text_scan
