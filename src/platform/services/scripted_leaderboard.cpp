/*
 * Answers leaderboard calls from tables and failures that a test sets up. Each request method logs
 * the call and queues an answer without running the callback; tick() later takes the whole queue
 * and passes it, oldest first, to answer_one(), which reads the tables as they stand then. Planned
 * failures work the other way: they are taken at the moment of the call, so one queued afterwards
 * applies to the next call of that kind.
 */
#include "platform/services/scripted_leaderboard.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/services/scripted_outcomes.hpp"

namespace eng {

namespace {

// Scores as a player would read them: no trailing ".000000".
std::string score_word(double score) {
    char text[32];
    // %g keeps six significant digits: 1200 is logged as "1200", but 1234567 as "1.23457e+06",
    // which a test comparing calls has to expect.
    std::snprintf(text, sizeof text, "%g", score);
    return text;
}

} // namespace

void scripted_leaderboard::fail_next_add_score(std::string message) {
    add_script_.push_back(failure_text(std::move(message)));
}

void scripted_leaderboard::fail_next_player_score(std::string message) {
    own_script_.push_back(failure_text(std::move(message)));
}

void scripted_leaderboard::fail_next_scores(std::string message) {
    top_script_.push_back(failure_text(std::move(message)));
}

void scripted_leaderboard::fail_next_around_me(std::string message) {
    around_script_.push_back(failure_text(std::move(message)));
}

// An empty list means every board is kept, so a test names boards only to rule others out.
bool scripted_leaderboard::has_board(std::string_view leaderboard_id) const {
    return boards.empty() || std::find(boards.begin(), boards.end(), leaderboard_id) != boards.end();
}

void scripted_leaderboard::add_score(std::string_view leaderboard_id, double score, entry_fn done) {
    calls.push_back("add_score " + std::string(leaderboard_id) + " " + score_word(score));
    answer a;
    a.what = kind::add;
    a.error = next_outcome(add_script_);
    a.score = score;
    a.entry_done = std::move(done);
    answers_.push_back(std::move(a));
}

void scripted_leaderboard::get_player_score(std::string_view leaderboard_id, entry_fn done) {
    calls.push_back("get_player_score " + std::string(leaderboard_id));
    answer a;
    a.what = kind::own;
    a.board = std::string(leaderboard_id);
    a.error = next_outcome(own_script_);
    a.entry_done = std::move(done);
    answers_.push_back(std::move(a));
}

void scripted_leaderboard::get_scores(std::string_view leaderboard_id, int limit, entries_fn done) {
    calls.push_back("get_scores " + std::string(leaderboard_id) + " " + std::to_string(limit));
    answer a;
    a.what = kind::top;
    a.board = std::string(leaderboard_id);
    a.error = next_outcome(top_script_);
    a.limit = limit;
    a.entries_done = std::move(done);
    answers_.push_back(std::move(a));
}

void scripted_leaderboard::get_around_me(std::string_view leaderboard_id, int radius, entries_fn done) {
    // The radius goes into the log only; the answer is the whole of `around`, however many entries
    // it holds.
    calls.push_back("get_around_me " + std::string(leaderboard_id) + " " + std::to_string(radius));
    answer a;
    a.what = kind::around;
    a.board = std::string(leaderboard_id);
    a.error = next_outcome(around_script_);
    a.entries_done = std::move(done);
    answers_.push_back(std::move(a));
}

void scripted_leaderboard::get_run(std::string_view run_id, replay_fn done) {
    calls.push_back("get_run " + std::string(run_id));
    answer a;
    a.what = kind::replay;
    // A run id travels in the player field, since both kinds of replay request share one lookup in
    // answer_one(). Neither takes a planned failure; only an id absent from `replays` gives an
    // error.
    a.player = std::string(run_id);
    a.replay_done = std::move(done);
    answers_.push_back(std::move(a));
}

void scripted_leaderboard::get_replay(std::string_view player_id, replay_fn done) {
    calls.push_back("get_replay " + std::string(player_id));
    answer a;
    a.what = kind::replay;
    a.player = std::string(player_id);
    a.replay_done = std::move(done);
    answers_.push_back(std::move(a));
}

void scripted_leaderboard::answer_one(answer& a) {
    switch (a.what) {
        case kind::add: {
            if (a.error) {
                if (a.entry_done) a.entry_done(std::nullopt, *a.error);
                return;
            }
            leaderboard_entry e = own ? *own : leaderboard_entry{player_id, player_name, 0, 0};
            // The better score stays: with 1200 held, a post of 900 leaves 1200 and one of 1500
            // replaces it. A new entry starts at 0, so a negative first post answers 0. Rank and
            // `top` are left as they were.
            e.score = std::max(e.score, a.score);
            // Stored before the callback runs, so a callback that reads `own` sees the new score.
            own = e;
            if (a.entry_done) a.entry_done(e, {});
            return;
        }
        case kind::own: {
            auto other = owns.find(a.board);
            // A board listed in `owns` with no entry answers no_entry_error; only an unlisted
            // board falls back to `own`.
            const std::optional<leaderboard_entry>& mine = other != owns.end() ? other->second : own;
            if (!a.error && !mine) a.error = std::string(no_entry_error);
            if (a.entry_done) a.entry_done(a.error ? std::nullopt : mine, a.error ? *a.error : std::string_view());
            return;
        }
        case kind::top: {
            if (a.error) {
                if (a.entries_done) a.entries_done({}, *a.error);
                return;
            }
            auto other = tops.find(a.board);
            const std::vector<leaderboard_entry>& list = other != tops.end() ? other->second : top;
            // The limit is raised to 0 before the cast, as -1 would turn into a huge unsigned
            // count. Three entries with limit 10 give 3.
            std::size_t n = std::min(list.size(), static_cast<std::size_t>(std::max(a.limit, 0)));
            if (a.entries_done) a.entries_done({list.begin(), list.begin() + static_cast<long>(n)}, {});
            return;
        }
        case kind::around:
            if (!a.error && !around) a.error = std::string(no_entry_error);
            // `around` is dereferenced only when no error is set, which the line above ties to it
            // having a value.
            if (a.entries_done) a.entries_done(a.error ? std::vector<leaderboard_entry>{} : *around, a.error ? *a.error : std::string_view());
            return;
        case kind::replay: {
            auto it = replays.find(a.player);
            if (a.replay_done) {
                if (it == replays.end()) a.replay_done({}, "no replay for this player");
                else a.replay_done(it->second, {});
            }
            return;
        }
    }
}

void scripted_leaderboard::tick(world&, float) {
    if (hold) return;
    // Calls made while answering wait for the next tick.
    std::deque<answer> due;
    // Swapping the queue out also keeps the loop valid when a callback makes a new call, which
    // would otherwise grow the deque being walked.
    due.swap(answers_);
    for (answer& a : due) answer_one(a);
}

} // namespace eng
