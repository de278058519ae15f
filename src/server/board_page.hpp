#pragma once
// The server's own page at "/": every board's best entries as plain HTML,
// each row linking to the run it shows (/watch/run/RUN_ID, or the player's
// best run, /watch/PLAYER_ID), and to the game itself. Names are the
// players' own text, so everything taken from the boards is escaped; the
// page runs no script (its Content-Security-Policy allows none) and reads
// on a phone as on a desktop.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace srv {

struct board_page_row {
    std::int64_t rank = 0;  // 0 for the best
    std::string player_id;
    std::string player_name;  // with its "#" tag
    std::int64_t score = 0;
    std::string run_id;                  // empty: the row shows the player's best run
    std::optional<std::int64_t> time_ms;  // a level board's time in that level
};

struct board_page_section {
    std::string board;   // "ranking", "weekly", "daily", "level-1" ...
    std::string period;  // the current one, for boards that have periods
    std::vector<board_page_row> rows;
};

struct board_page_options {
    bool links = true;  // watch and play links (the server serves the game)
};

// The heading a board is shown under: "ALL TIME", "THIS WEEK", "TODAY", "LEVEL 3".
std::string board_title(std::string_view board);
// The address that opens a row's run in the game's watcher.
std::string watch_address(const board_page_row& row);
std::string html_escaped(std::string_view text);
std::string board_page_html(const std::vector<board_page_section>& sections, const board_page_options& options);

// The game's own page (index.html of the web root) made to load from
// /play/ when it is served at another address (/watch/...).
std::string page_based_at(std::string page, std::string_view base);

} // namespace srv
