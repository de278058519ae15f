#pragma once
// The boards the server keeps and the periods of those that turn with the
// clock. A period is part of a board entry's key, worked out from the time
// of the post, so a board turns at its instant with nothing run at the turn
// and every finished period stays readable.
//
//   "ranking"            all time
//   "weekly"             ISO 8601 weeks, "2027-W01", from Monday 00:00 UTC
//   "daily"              UTC days, "2027-01-04"
//   "level-1" ...        a level's best runs, one board per row of the level table
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace srv {

enum class board_clock { none, weekly, daily };

struct board_def {
    std::string id;
    board_clock clock = board_clock::none;
    int level = 0;  // the level of a level board; 0 for the others
};

inline constexpr std::string_view ranking_board = "ranking";

class board_catalogue {
public:
    // "ranking", "weekly", "daily" and a board for each of `levels` levels.
    explicit board_catalogue(int levels);
    // The same with the levels of the game's level table.
    board_catalogue();

    const std::vector<board_def>& all() const { return boards_; }
    const board_def* find(std::string_view id) const;
    const board_def* level_board(int level) const;

private:
    std::vector<board_def> boards_;
};

// The period of `clock` that holds the instant (microseconds since the Unix
// epoch, UTC); empty for a board without periods.
std::string period_at(board_clock clock, std::int64_t unix_us);

// `text` when it names a real period of `clock` in its one spelling
// ("2027-W01", "2026-12-31"), else nothing.
std::optional<std::string> parse_period(board_clock clock, std::string_view text);

} // namespace srv
