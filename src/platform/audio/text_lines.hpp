#pragma once
// Line-and-word reading shared by the sound text formats: '#' at the start
// of a word comments out the rest of the line (so "C#4" is still a note),
// numbers are read without locale or exceptions, and the first problem found
// is kept with its line number for the log.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct text_line {
    int number = 0;                      // 1-based, for messages
    std::vector<std::string_view> words; // never empty
};

// Splits text into non-blank lines of whitespace-separated words.
std::vector<text_line> split_lines(std::string_view text);

// A plain decimal number: optional sign, digits, optional fraction.
std::optional<double> parse_number(std::string_view word);

struct parse_report {
    bool ok = true;
    int line = 0;
    std::string message;

    // Keeps only the first failure; later ones are usually its echoes.
    void fail(int at_line, std::string what);
    std::string describe() const;  // "line 4: unknown key 'wav'"
};

// Reads words[first .. first + count) of a line as numbers into out, each
// within [lo, hi]; reports the line on failure.
bool read_numbers(const text_line& line, std::size_t first, std::size_t count, double lo, double hi,
                  double* out, parse_report& report);

} // namespace eng
