/*
 * Names the period a moment falls in and checks period names that come in as text. Times become
 * whole days since 1970-01-01 in UTC, and all calendar work is done on those day numbers by the
 * two civil conversions, which undo each other. Weeks are built on top of them, and parse_period
 * uses the same week and month lengths, so it accepts the names period_at writes for four-digit
 * years. The catalogue lists the boards and which clock each one follows.
 */
#include "server/board_periods.hpp"

#include "game/level/levels.hpp"

#include <cstdio>

namespace srv {
namespace {

constexpr std::int64_t us_per_day = 86'400'000'000;

// Division in C++ rounds toward zero; this rounds down, so moments before 1970 land in the right
// day: -1 over 7 gives 0 - 1 = -1.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t days_from_civil(std::int64_t y, int m, int d) {
    // Years are counted from March here, which puts the leap day last, so January and February
    // belong to the year before.
    y -= m <= 2;
    const std::int64_t era = floor_div(y, 400);
    const std::int64_t yoe = y - era * 400;
    // Days since 1 March. For 1970-01-01 the year is 1969, era 4, yoe 369 and doy 306, so doe is
    // 135080; 4 * 146097 + 135080 - 719468 = 0.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct civil {
    std::int64_t y;
    int m, d;
};

civil civil_from_days(std::int64_t z) {
    z += 719468;
    const std::int64_t era = floor_div(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days back out before dividing by 365, so the last day of a leap year doesn't
    // spill into the next.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp is 0 for March and 11 for February; the return line gives January and February their
    // calendar year back.
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

struct iso_week {
    std::int64_t year;
    int week;
};

// Weeks start on Monday; week 1 is the one with the year's first Thursday.
iso_week iso_week_of(std::int64_t day) {
    const std::int64_t weekday = (day + 3) - floor_div(day + 3, 7) * 7;  // 0 on Monday: 1970-01-01 was a Thursday
    // The week's Thursday decides its year. Friday 2021-01-01 has weekday 4, so its Thursday is
    // 2020-12-31, 365 days into 2020: 365 / 7 + 1 makes it week 53 of 2020.
    const std::int64_t thursday = day - weekday + 3;
    const std::int64_t year = civil_from_days(thursday).y;
    return {year, static_cast<int>((thursday - days_from_civil(year, 1, 1)) / 7 + 1)};
}

// 28 December is always in the last ISO week of its year, while the days after it may already be
// in week 1 of the next.
int weeks_in(std::int64_t year) { return iso_week_of(days_from_civil(year, 12, 28)).week; }

int days_in(std::int64_t year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Digits at [at, at + n) as a number, or -1.
int digits(std::string_view s, std::size_t at, std::size_t n) {
    if (at + n > s.size()) return -1;
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

std::string week_text(iso_week w) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04lld-W%02d", static_cast<long long>(w.year), w.week);
    return buf;
}

std::string day_text(civil c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d", static_cast<long long>(c.y), c.m, c.d);
    return buf;
}

int table_levels() {
    int n = 0;
    while (level_of(n + 1)) ++n;
    return n;
}

} // namespace

board_catalogue::board_catalogue(int levels) {
    boards_.push_back({std::string(ranking_board), board_clock::none, 0});
    boards_.push_back({"weekly", board_clock::weekly, 0});
    boards_.push_back({"daily", board_clock::daily, 0});
    for (int level = 1; level <= levels; ++level)
        boards_.push_back({"level-" + std::to_string(level), board_clock::none, level});
}

board_catalogue::board_catalogue() : board_catalogue(table_levels()) {}

const board_def* board_catalogue::find(std::string_view id) const {
    for (const auto& b : boards_)
        if (b.id == id) return &b;
    return nullptr;
}

const board_def* board_catalogue::level_board(int level) const {
    // Boards that aren't for a level carry level 0, so asking for 0 must not match them.
    for (const auto& b : boards_)
        if (b.level == level && level > 0) return &b;
    return nullptr;
}

std::string period_at(board_clock clock, std::int64_t unix_us) {
    const std::int64_t day = floor_div(unix_us, us_per_day);
    switch (clock) {
    case board_clock::weekly: return week_text(iso_week_of(day));
    case board_clock::daily: return day_text(civil_from_days(day));
    case board_clock::none: break;
    }
    return {};
}

std::optional<std::string> parse_period(board_clock clock, std::string_view text) {
    if (clock == board_clock::weekly) {
        const int year = digits(text, 0, 4), week = digits(text, 6, 2);
        // The length is tested first, so the fixed positions after it exist, and year is known not
        // to be negative before weeks_in sees it.
        if (text.size() != 8 || year < 0 || text[4] != '-' || text[5] != 'W' || week < 1 || week > weeks_in(year))
            return std::nullopt;
        return std::string(text);
    }
    if (clock == board_clock::daily) {
        const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
        // The month's range is settled before days_in uses it as an index.
        if (text.size() != 10 || year < 0 || text[4] != '-' || text[7] != '-' || month < 1 || month > 12 ||
            day < 1 || day > days_in(year, month))
            return std::nullopt;
        return std::string(text);
    }
    // A board without a clock has no periods, so no text names one.
    return std::nullopt;
}

} // namespace srv
