/*
 * Cuts asset text into numbered lines of words, then turns chosen words into range-checked
 * numbers. A reader calls split_lines once and passes each line to read_numbers, which relies on
 * parse_number and reports trouble through a parse_report. The words are views into the caller's
 * text, so that text must outlive the lines.
 */
#include "platform/audio/text_lines.hpp"

namespace eng {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// "0.5" rather than to_string's "0.500000".
std::string short_number(double v) {
    // to_string gives six decimals: 0.5 comes as "0.500000" and ends as "0.5", while 20 is cut to
    // "20." and then loses its point.
    std::string s = std::to_string(v);
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s;
}

} // namespace

std::vector<text_line> split_lines(std::string_view text) {
    std::vector<text_line> lines;
    int number = 0;
    std::size_t at = 0;
    // With <=, text ending in a newline yields one last empty row, which is dropped below for
    // having no words.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view row = text.substr(at, end - at);
        // Counts blank and comment rows too, so numbers in messages match the text.
        ++number;
        text_line line;
        line.number = number;
        std::size_t i = 0;
        while (i < row.size()) {
            while (i < row.size() && is_space(row[i])) ++i;
            // Tested only where a word begins, so a '#' inside a word stays part of it.
            if (i >= row.size() || row[i] == '#') break;
            std::size_t start = i;
            while (i < row.size() && !is_space(row[i])) ++i;
            line.words.push_back(row.substr(start, i - start));
        }
        if (!line.words.empty()) lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

std::optional<double> parse_number(std::string_view word) {
    std::size_t i = 0;
    bool negative = false;
    if (i < word.size() && (word[i] == '-' || word[i] == '+')) negative = word[i++] == '-';
    double value = 0.0;
    int digits = 0;
    while (i < word.size() && word[i] >= '0' && word[i] <= '9') {
        value = value * 10.0 + (word[i++] - '0');
        ++digits;
    }
    // Digits may be missing on one side of the point: "-.5" gives -0.5 and "5." gives 5.
    if (i < word.size() && word[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < word.size() && word[i] >= '0' && word[i] <= '9') {
            value += (word[i++] - '0') * scale;
            scale *= 0.1;
            ++digits;
        }
    }
    // Leftover characters reject the word, so "1e3" and "2x" fail, as do a lone sign or point and
    // more than 30 digits.
    if (digits == 0 || i != word.size() || digits > 30) return std::nullopt;
    return negative ? -value : value;
}

void parse_report::fail(int at_line, std::string what) {
    if (!ok) return;
    ok = false;
    line = at_line;
    message = std::move(what);
}

std::string parse_report::describe() const {
    if (ok) return "ok";
    // A line of 0 means the failure belongs to no particular line, so the prefix is left out.
    return line > 0 ? "line " + std::to_string(line) + ": " + message : message;
}

bool read_numbers(const text_line& line, std::size_t first, std::size_t count, double lo, double hi,
                  double* out, parse_report& report) {
    // Messages are built by appending: GCC 12 warns falsely on chains of operator+.
    std::string key(line.words.front());
    std::string msg = "'";
    if (line.words.size() < first + count) {
        msg.append(key).append("' needs ").append(std::to_string(count)).append(" number(s)");
        report.fail(line.number, std::move(msg));
        return false;
    }
    for (std::size_t k = 0; k < count; ++k) {
        std::string_view word = line.words[first + k];
        std::optional<double> v = parse_number(word);
        if (!v) {
            msg.append(word).append("' is not a number (in '").append(key).append("')");
            report.fail(line.number, std::move(msg));
            return false;
        }
        if (*v < lo || *v > hi) {
            msg.append(key).append("' value ").append(word).append(" is outside ");
            msg.append(short_number(lo)).append(" .. ").append(short_number(hi));
            report.fail(line.number, std::move(msg));
            return false;
        }
        // Values are stored as they pass, so after a failure out may hold the earlier ones.
        out[k] = *v;
    }
    return true;
}

} // namespace eng
