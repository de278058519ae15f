// The local leaderboard: its table and file, then the calls and their late
// answers.
//
// [SECTION] table   [SECTION] calls and answers
#include "game/services/local_leaderboard.hpp"

#include "platform/sealed_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/raster/utf8.hpp"
#include "platform/world.hpp"

namespace {

using json = nlohmann::json;

// Keeps a score table in memory, stores it as one JSON text through a settings_storage, and
// answers requests late, as a remote service would. The public calls only pack their arguments
// into a call and queue it; tick() moves the clock and hands due calls to answer(), which checks
// refusal(), refreshes the player's name, works on rows_, saves and then calls back. rows_ stays
// sorted by falling score with one row per id, so a row's index is its standing. Loading goes
// through open() and parse(), which keep whatever rows still read. Until open() has given a
// storage, save() does nothing and changes live in memory only.
constexpr const char* format_name = "parsec-patrol leaderboard";
// Version 2 closes with a check over the whole text (sealed_text.hpp);
// version 1 tables, written before, load without it.
constexpr int format_version = 2;

// Shortens to at most n characters without cutting one in half.
std::string first_chars(std::string_view text, std::size_t n) {
    std::size_t pos = 0, count = 0;
    // Text with fewer than n characters comes back whole, and n of 0 gives an empty string.
    while (pos < text.size() && count < n) {
        eng::next_utf8(text, pos);
        ++count;
    }
    return std::string(text.substr(0, pos));
}

std::string dump(const json& j, int indent = -1) {
    // Names may hold any bytes; the writer replaces what is not UTF-8.
    return j.dump(indent, ' ', false, json::error_handler_t::replace);
}

// Accepts an object with a non-empty string id, a string name (which may be empty) and an integer
// score of at least 0. A score written as 900.0 or "900" is refused, and other keys are ignored.
std::optional<local_leaderboard::row> read_row(const json& j) {
    if (!j.is_object()) return std::nullopt;
    auto id = j.find("id");
    auto name = j.find("name");
    auto score = j.find("score");
    if (id == j.end() || name == j.end() || score == j.end()) return std::nullopt;
    if (!id->is_string() || !name->is_string() || !score->is_number_integer()) return std::nullopt;
    local_leaderboard::row r;
    r.id = id->get<std::string>();
    r.name = name->get<std::string>();
    r.score = score->get<long long>();
    // The sign test also catches unsigned numbers too big for long long: 9223372036854775808 turns
    // negative in the conversion above.
    if (r.id.empty() || r.score < 0) return std::nullopt;
    return r;
}

} // namespace

// ============================================================================
// [SECTION] table
// ============================================================================

local_leaderboard::local_leaderboard() : rows_(default_table()) {}

// The constructor and open() use these rows as they stand, without sorting, so they must be listed
// by falling score. Their ids are not 16 hex digits and so cannot meet an id made by
// local_game_services.
std::vector<local_leaderboard::row> local_leaderboard::default_table() {
    return {
        {"pilot-01", "NOVA#0417", 25000},    {"pilot-02", "Kestrel#2290", 18500},
        {"pilot-03", "Orion Vega#7731", 14000}, {"pilot-04", "Starling#1066", 10500},
        {"pilot-05", "Ziggy#5150", 8000},    {"pilot-06", "Comet#3141", 6000},
        {"pilot-07", "Luna Park#8008", 4500}, {"pilot-08", "Quasar#2718", 3000},
        {"pilot-09", "Dusty#0042", 1800},    {"pilot-10", "Rookie#9999", 900},
    };
}

// Writes one row to a line between a header line and a closing line. salvage_rows() depends on
// this layout to recover rows from a text that no longer parses, so change the two together.
std::string local_leaderboard::serialize(const std::vector<row>& rows) {
    std::string out = std::string("{\"format\":") + dump(format_name) + ",\"version\":" +
                      std::to_string(format_version) + ",\"entries\":[\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const row& r = rows[i];
        // The keys in this order, whatever order the writer keeps them in.
        out += "{\"id\":" + dump(r.id) + ",\"name\":" + dump(r.name) + ",\"score\":" + std::to_string(r.score) + "}";
        out += i + 1 < rows.size() ? ",\n" : "\n";
    }
    // Sealing comes last, once the text is complete, since any later edit would no longer match
    // the check.
    return eng::sealed(out + "]}\n");
}

namespace {

// Rows of a table that is no longer JSON, one a line; what is not a row
// and not the table's own framing is counted as skipped.
std::vector<local_leaderboard::row> salvage_rows(std::string_view text, int* skipped) {
    std::vector<local_leaderboard::row> rows;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // A last line without a newline runs to the end of the text; pos then passes the size and
        // ends the loop.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // The comma that separates rows has to go, because a line is parsed on its own and a
        // trailing comma would make it invalid JSON.
        while (!line.empty() && (line.back() == ',' || line.back() == ' ' || line.back() == '\r' || line.back() == '\t'))
            line.remove_suffix(1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.empty() || line == "]}") continue;
        // An intact header is framing and not a lost row. One that was cut before its "[" falls
        // through and counts as skipped.
        if (line.rfind("{\"format\":", 0) == 0 && line.ends_with("[")) continue;
        // The last argument turns exceptions off: a broken line gives a discarded value, which is
        // counted below.
        json j = json::parse(line.begin(), line.end(), nullptr, false);
        std::optional<local_leaderboard::row> r = j.is_discarded() ? std::nullopt : read_row(j);
        if (r) rows.push_back(std::move(*r));
        else ++*skipped;
    }
    return rows;
}

} // namespace

// Returns nothing, with the reason in why, only when no table can be read at all. Otherwise it
// returns rows that are unique by id, sorted and cut to max_rows, while rows_dropped and damage
// tell what was lost. Each of the three pointers may be null, and rows_dropped is left untouched
// on failure.
std::optional<std::vector<local_leaderboard::row>> local_leaderboard::parse(std::string_view whole, std::string* why,
                                                                             int* rows_dropped, std::string* damage) {
    auto fail = [why](const char* what) {
        if (why) *why = what;
        return std::nullopt;
    };
    auto damaged = [damage](const char* what) {
        // The first finding stays, so the caller must pass an empty string to learn of damage.
        if (damage && damage->empty()) *damage = what;
    };
    const eng::unsealed_text opened = eng::unseal(whole);
    const std::string_view text = opened.body;
    int dropped = 0;
    std::vector<row> found;
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        found = salvage_rows(text, &dropped);
        if (found.empty()) return fail("not JSON (cut off or damaged) and no whole row in it");
        damaged("the table is not whole (cut off or damaged)");
    } else {
        if (!doc.is_object()) return fail("not a table");
        auto fmt = doc.find("format");
        auto ver = doc.find("version");
        auto entries = doc.find("entries");
        if (fmt == doc.end() || !fmt->is_string() || fmt->get<std::string>() != format_name)
            return fail("not a leaderboard file");
        if (ver == doc.end() || !ver->is_number_integer() || (ver->get<long long>() != format_version && ver->get<long long>() != 1))
            return fail("unknown version");
        // A missing or wrong check does not reject the table: its rows are still read and the
        // damage is only reported. Version 1 skips this test because it never had a check.
        if (ver->get<long long>() == format_version && opened.state != eng::seal_state::matches)
            damaged(opened.state == eng::seal_state::missing ? "no closing check (the table was cut short)"
                                                             : "a closing check that does not match (rows lost or changed)");
        if (entries == doc.end() || !entries->is_array()) return fail("no entries");
        for (const json& j : *entries) {
            if (std::optional<row> r = read_row(j)) found.push_back(std::move(*r));
            else ++dropped;
        }
    }
    // Counts only entries that could not be read; duplicates and rows cut off by max_rows below
    // are not included.
    if (rows_dropped) *rows_dropped = dropped;
    std::vector<row> rows;
    for (row& r : found) {
        r.name = first_chars(r.name, max_name_chars);
        // A player listed twice keeps the better score.
        auto same = std::find_if(rows.begin(), rows.end(), [&](const row& o) { return o.id == r.id; });
        // On equal scores the earlier row stays. With 500 and then 700 for one id, the second
        // takes over the first one's place.
        if (same == rows.end()) rows.push_back(std::move(r));
        else if (r.score > same->score) *same = std::move(r);
    }
    // The stable sort leaves ties in file order, which is how post() records who got there first.
    // It must run before the cut below, so that the lowest scores are the ones dropped.
    std::stable_sort(rows.begin(), rows.end(), [](const row& a, const row& b) { return a.score > b.score; });
    if (rows.size() > max_rows) rows.resize(max_rows);
    return rows;
}

std::string local_leaderboard::tagged_name(std::string_view display_name, std::string_view player_id) {
    // FNV-1a of the id: the same player always gets the same four digits.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : player_id) h = (h ^ c) * 16777619u;
    char tag[8];
    // Pads to four digits, so a remainder of 42 gives "#0042". An empty id leaves the starting
    // value 2166136261 and gives "#6261".
    std::snprintf(tag, sizeof tag, "#%04u", static_cast<unsigned>(h % 10000u));
    // The 5 leaves room for the tag, "#" and four digits, so the whole name stays within
    // max_name_chars.
    std::string name = first_chars(display_name, max_name_chars - 5);
    if (name.empty()) name = "PILOT";
    return name + tag;
}

// False means that something was lost, not that the board is unusable: rows_ is filled in every
// case. Only the address of storage is kept, so it must outlive the board's use of it. Nothing is
// marked dirty here, so a repaired table is written only with the next change.
bool local_leaderboard::open(eng::settings_storage& storage, eng::debug_log& log) {
    storage_ = &storage;
    std::optional<std::string> text = storage.read();
    rows_ = default_table();
    if (!text) return true;  // a new table: written with the first change
    std::string why;
    int dropped = 0;
    std::string damage;
    std::optional<std::vector<row>> rows = parse(*text, &why, &dropped, &damage);
    if (!rows) {
        log.write("leaderboard: the stored table is damaged (" + why + "); starting from the default table");
        return false;
    }
    rows_ = std::move(*rows);
    if (dropped == 0 && damage.empty()) return true;
    // When rows were dropped and damage was found as well, only the count of rows is logged.
    if (dropped == 0) log.write("leaderboard: the stored table is damaged (" + damage + "); kept what reads");
    else log.write("leaderboard: skipped " + std::to_string(dropped) + " damaged rows of the stored table");
    return false;
}

int local_leaderboard::find_row(std::string_view id) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id) return static_cast<int>(i);
    return -1;
}

eng::leaderboard_entry local_leaderboard::entry_at(std::size_t i) const {
    const row& r = rows_[i];
    return {r.id, r.name, static_cast<int>(i), static_cast<double>(r.score)};
}

// Takes the result of find_row() directly, so its -1 becomes an empty entry.
std::optional<eng::leaderboard_entry> local_leaderboard::entry_of(int i) const {
    if (i < 0) return std::nullopt;
    return entry_at(static_cast<std::size_t>(i));
}

void local_leaderboard::rename_player() {
    // The row shows the player's name as it is now, as a service's would.
    int i = find_row(players_->player_id());
    if (i < 0) return;
    std::string name = tagged_name(players_->display_name(), players_->player_id());
    // An unchanged name leaves the table clean, so plain reads do not cause a write each time.
    if (rows_[static_cast<std::size_t>(i)].name == name) return;
    rows_[static_cast<std::size_t>(i)].name = std::move(name);
    dirty_ = true;
}

// Expects refusal() to have passed, as players_ is used unchecked. A score no better than the
// player's present one changes nothing.
void local_leaderboard::post(long long score) {
    std::string id = players_->player_id();
    int i = find_row(id);
    if (i >= 0) {
        if (score <= rows_[static_cast<std::size_t>(i)].score) return;
        // The old row must go before the new place is searched, since erasing shifts the indices
        // after it and an id may have only one row.
        rows_.erase(rows_.begin() + i);
    }
    // After every row of the same score: who got there first stays above.
    auto at = std::find_if(rows_.begin(), rows_.end(), [score](const row& r) { return r.score < score; });
    // In the default table a new 6000 lands at index 6, below Comet's 6000 and above Luna Park's
    // 4500. When no score is lower, the row goes to the end.
    rows_.insert(at, row{id, tagged_name(players_->display_name(), id), score});
    // The row cut off may be the one just inserted, which answer() then reports as below the
    // table.
    if (rows_.size() > max_rows) rows_.resize(max_rows);
    dirty_ = true;
}

// ============================================================================
// [SECTION] calls and answers
// ============================================================================

void local_leaderboard::queue(call c) {
    // A negative delay counts as 0. Even then the answer waits for a tick and never comes from
    // inside the call itself.
    c.due = clock_ + static_cast<double>(std::max(delay, 0.0f));
    calls_.push_back(std::move(c));
}

void local_leaderboard::add_score(std::string_view leaderboard_id, double score, entry_fn done) {
    call c;
    c.what = kind::add;
    // Copied because the caller's text may be gone by the time the call is answered.
    c.board = std::string(leaderboard_id);
    c.score = score;
    c.entry_done = std::move(done);
    queue(std::move(c));
}

void local_leaderboard::get_player_score(std::string_view leaderboard_id, entry_fn done) {
    call c;
    c.what = kind::own;
    c.board = std::string(leaderboard_id);
    c.entry_done = std::move(done);
    queue(std::move(c));
}

void local_leaderboard::get_scores(std::string_view leaderboard_id, int limit, entries_fn done) {
    call c;
    c.what = kind::top;
    c.board = std::string(leaderboard_id);
    c.limit = limit;
    c.entries_done = std::move(done);
    queue(std::move(c));
}

void local_leaderboard::get_around_me(std::string_view leaderboard_id, int radius, entries_fn done) {
    call c;
    c.what = kind::around;
    c.board = std::string(leaderboard_id);
    // The radius travels in limit; answer() reads it as a radius for this kind.
    c.limit = radius;
    c.entries_done = std::move(done);
    queue(std::move(c));
}

void local_leaderboard::get_run(std::string_view, replay_fn done) { get_replay({}, std::move(done)); }

void local_leaderboard::get_replay(std::string_view, replay_fn done) {
    call c;
    c.what = kind::replay;
    c.board = board_id;
    c.replay_done = std::move(done);
    queue(std::move(c));
}

// Runs when a call is answered, not when it is made, so a player who signs in meanwhile is
// accepted. An empty result means the call may go ahead.
std::string local_leaderboard::refusal(const call& c) const {
    if (c.what == kind::replay) return "this leaderboard keeps no replays";
    if (c.board != board_id) return "no leaderboard named \"" + c.board + "\"";
    if (!players_ || !players_->is_signed_in() || players_->player_id().empty()) return "player is not signed in";
    if (c.what == kind::add) {
        constexpr double most = static_cast<double>(std::numeric_limits<std::int32_t>::max());
        // Keeps NaN, infinities and huge values away from the cast to long long in answer(), which
        // would be undefined for them. The highest score accepted is 2147483647.
        if (!std::isfinite(c.score) || c.score < 0 || c.score > most) return "score out of range";
    }
    return {};
}

void local_leaderboard::answer(call& c, eng::debug_log& log) {
    std::string error = refusal(c);
    // Done for reads too, and needed before post(), which returns early on a lower score and would
    // leave an old name in place.
    if (error.empty()) rename_player();
    switch (c.what) {
        case kind::add: {
            // The cast drops the fraction: 1250.9 is posted as 1250.
            if (error.empty()) post(static_cast<long long>(c.score));
            int i = error.empty() ? find_row(players_->player_id()) : -1;
            // A post that fell off the bottom of a full table has no row.
            if (error.empty() && i < 0) error = "score is below the table";
            save(log);
            // The entry is the player's standing row, so after a lower post it carries the
            // earlier, better score.
            if (c.entry_done) c.entry_done(entry_of(i), error);
            return;
        }
        case kind::own: {
            int i = error.empty() ? find_row(players_->player_id()) : -1;
            if (error.empty() && i < 0) error = std::string(eng::no_entry_error);
            save(log);
            if (c.entry_done) c.entry_done(entry_of(i), error);
            return;
        }
        case kind::top: {
            std::vector<eng::leaderboard_entry> out;
            if (error.empty()) {
                // A negative limit becomes 0 before the unsigned conversion, which would otherwise
                // turn it into a huge count.
                std::size_t n = std::min(rows_.size(), static_cast<std::size_t>(std::max(c.limit, 0)));
                for (std::size_t i = 0; i < n; ++i) out.push_back(entry_at(i));
            }
            save(log);
            if (c.entries_done) c.entries_done(std::move(out), error);
            return;
        }
        case kind::around: {
            std::vector<eng::leaderboard_entry> out;
            int i = error.empty() ? find_row(players_->player_id()) : -1;
            if (error.empty() && i < 0) error = std::string(eng::no_entry_error);
            if (error.empty()) {
                // Clamping first also keeps i + r from overflowing on a huge radius.
                const int r = std::clamp(c.limit, 0, static_cast<int>(max_rows));
                const int last = std::min(i + r, static_cast<int>(rows_.size()) - 1);
                // The window is cut at the table's ends and not shifted to fill up: with radius 2
                // in ten rows, index 0 gives 0 to 2 and index 9 gives 7 to 9.
                for (int k = std::max(i - r, 0); k <= last; ++k) out.push_back(entry_at(static_cast<std::size_t>(k)));
            }
            save(log);
            if (c.entries_done) c.entries_done(std::move(out), error);
            return;
        }
        case kind::replay:
            // refusal() turns down every replay call, so error is always set here.
            if (c.replay_done) c.replay_done({}, error);
            return;
    }
}

void local_leaderboard::save(eng::debug_log& log) {
    if (!dirty_ || !storage_) return;
    if (storage_->write(serialize(rows_))) {
        dirty_ = false;
        save_failed_ = false;
        return;
    }
    // Kept dirty: the next answer tries again.
    if (!save_failed_) log.write("leaderboard: could not save the table; it is kept in memory for now");
    // Limits the log to one line per run of failures; a successful write clears it.
    save_failed_ = true;
}

void local_leaderboard::tick(eng::world& w, float dt) {
    if (std::isfinite(dt) && dt > 0) clock_ += static_cast<double>(dt);
    // Answers go out in call order; calls made while answering wait their turn.
    std::size_t n = calls_.size();
    // n is fixed before the loop, so a callback that queues a call with no delay cannot keep it
    // running. Only the front is tested: if delay is lowered between two calls, the second still
    // waits for the first.
    for (std::size_t k = 0; k < n && !calls_.empty() && calls_.front().due <= clock_; ++k) {
        call c = std::move(calls_.front());
        // Removed before answering, so the callback finds the queue without this call.
        calls_.pop_front();
        answer(c, w.log);
    }
    // Runs even when nothing was answered, so a failed write is tried again on each tick.
    save(w.log);
}
