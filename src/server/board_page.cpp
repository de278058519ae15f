/*
 * Builds the leaderboard page as one string: the fixed head, a row of links to the sections, then
 * a section with a heading and a table for each board. The link and the section derive the same id
 * from the board's name through anchor_of, which is what makes the jump work. Text taken from the
 * rows and sections passes through html_escaped on its way into the page, while numbers are
 * formatted directly. page_based_at stands apart and edits a page made elsewhere.
 */
#include "server/board_page.hpp"

#include <cstdio>

namespace srv {
namespace {

struct titled {
    std::string_view board;
    std::string_view title;
};

// Boards whose heading can't be worked out from their id; board_title looks here first.
constexpr titled titles[] = {{"ranking", "ALL TIME"}, {"weekly", "THIS WEEK"}, {"daily", "TODAY"}};

// Minutes, seconds and tenths, cut off and not rounded: 83456 ms gives 1, 83 % 60 = 23 and 834 %
// 10 = 4, so "1:23.4". Minutes have no upper limit, so an hour shows as "60:00.0".
std::string time_text(std::int64_t ms) {
    if (ms < 0) ms = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld", static_cast<long long>(ms / 60000),
                  static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms / 100 % 10));
    return text;
}

// A board's id as an HTML id: letters, digits and '-' only.
std::string anchor_of(std::string_view board) {
    std::string out;
    for (char c : board)
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') out += c;
    // An id must not be empty, so a name with no usable character falls back to a fixed one.
    return out.empty() ? "board" : out;
}

// Leaves body and html open for board_page_html to close. The styles are inline and the icon is an
// empty data address, so the page needs no further request to be shown.
constexpr std::string_view page_head = R"(<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="referrer" content="no-referrer">
<title>Parsec Patrol - Leaderboards</title>
<link rel="icon" href="data:,">
<style>
  body { margin: 0; padding: 12px; background: #05060f; color: #dde; font: 16px/1.4 sans-serif; }
  h1 { font-size: 24px; margin: 4px 0 12px; color: #ffd140; letter-spacing: 1px; }
  nav { display: flex; flex-wrap: wrap; gap: 8px; margin-bottom: 12px; }
  /* Every link takes a fingertip: 44 CSS pixels at least, each way. */
  nav a, a.play, td.watch a { display: inline-flex; align-items: center; justify-content: center;
    box-sizing: border-box; min-height: 44px; min-width: 44px; padding: 0 14px; border-radius: 8px;
    text-decoration: none; font-weight: bold; }
  nav a { border: 2px solid #ffd140; color: #ffd140; }
  a.play { background: #ffd140; color: #05060f; }
  section { max-width: 720px; margin: 0 auto 20px; }
  h2 { font-size: 20px; margin: 0 0 6px; color: #ffd140; }
  .period { color: #99a; font-size: 14px; font-weight: normal; }
  table { width: 100%; border-collapse: collapse; }
  td, th { padding: 6px 4px; border-bottom: 1px solid #223; text-align: left; }
  th { color: #99a; font-size: 14px; font-weight: normal; }
  td.rank, td.score, td.time { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
  td.name { word-break: break-word; }
  td.watch { text-align: right; }
  td.watch a { color: #05060f; background: #ffd140; font-size: 14px; padding: 0 12px; }
  p.empty { color: #99a; margin: 4px 0; }
</style>
</head>
<body>
)";

} // namespace

std::string board_title(std::string_view board) {
    for (const titled& t : titles)
        if (t.board == board) return std::string(t.title);
    constexpr std::string_view level = "level-";
    // "level-3" becomes "LEVEL 3". An id that is neither listed nor a level is shown unchanged.
    if (board.starts_with(level)) return "LEVEL " + std::string(board.substr(level.size()));
    return std::string(board);
}

std::string watch_address(const board_page_row& row) {
    // The ids are joined in as they are; board_page_html escapes the whole address when it writes
    // the attribute.
    return row.run_id.empty() ? "/watch/" + row.player_id : "/watch/run/" + row.run_id;
}

std::string html_escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Each input character is looked at once and the output is never read again, so the '&' of an
    // entity just written isn't escaped a second time. Both kinds of quote are covered, which
    // makes the result fit for attribute values as well as for text.
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string board_page_html(const std::vector<board_page_section>& sections, const board_page_options& options) {
    std::string html(page_head);
    html += "<h1>PARSEC PATROL</h1>\n<nav>\n";
    if (options.links) html += "<a class=\"play\" href=\"/play/\">PLAY</a>\n";
    for (const board_page_section& s : sections)
        html += "<a href=\"#" + anchor_of(s.board) + "\">" + html_escaped(board_title(s.board)) + "</a>\n";
    html += "</nav>\n";
    for (const board_page_section& s : sections) {
        bool timed = false;
        // One row with a time is enough to give the whole table a time column.
        for (const board_page_row& r : s.rows) timed = timed || r.time_ms.has_value();
        html += "<section id=\"" + anchor_of(s.board) + "\">\n<h2>" + html_escaped(board_title(s.board));
        if (!s.period.empty()) html += " <span class=\"period\">" + html_escaped(s.period) + "</span>";
        html += "</h2>\n";
        if (s.rows.empty()) {
            html += "<p class=\"empty\">No runs yet.</p>\n</section>\n";
            // The section was closed just above, so the table and its closing tags are skipped.
            continue;
        }
        html += "<table>\n<tr><th>#</th><th>PILOT</th><th class=\"score\">SCORE</th>";
        if (timed) html += "<th>TIME</th>";
        if (options.links) html += "<th></th>";
        html += "</tr>\n";
        for (const board_page_row& r : s.rows) {
            // Ranks count from 0 in the data and from 1 on the page.
            html += "<tr><td class=\"rank\">" + std::to_string(r.rank + 1) + "</td><td class=\"name\">" +
                    html_escaped(r.player_name) + "</td><td class=\"score\">" + std::to_string(r.score) + "</td>";
            // A row without a time still gets its cell, or the watch link after it would slide
            // into the wrong column.
            if (timed) html += "<td class=\"time\">" + (r.time_ms ? time_text(*r.time_ms) : std::string()) + "</td>";
            if (options.links)
                html += "<td class=\"watch\"><a href=\"" + html_escaped(watch_address(r)) + "\">WATCH</a></td>";
            html += "</tr>\n";
        }
        html += "</table>\n</section>\n";
    }
    html += "</body>\n</html>\n";
    return html;
}

std::string page_based_at(std::string page, std::string_view base) {
    const std::string tag = "<base href=\"" + html_escaped(base) + "\">";
    // Right after <head>, before anything it holds names a file.
    const auto head = page.find("<head>");
    // With no head to put it in, the tag goes in front of the whole page.
    if (head == std::string::npos) return tag + page;
    // 6 is the length of "<head>". A base applies to the relative addresses of the page, so it has
    // to stand before the first of them.
    page.insert(head + 6, "\n" + tag);
    return page;
}

} // namespace srv
