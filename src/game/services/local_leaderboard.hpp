#pragma once
// The leaderboard "ranking" kept on this device, and only that one: the
// weekly, daily and level boards are the server's (has_board says no, and
// the pop-up's tabs for them say they need the online board). A week's or a
// day's board of one device would show one player's own best under a
// date this table never kept, and the level scores come from the server's
// own replay of each run. It answers a little later,
// as a network would, and keeps each player's best score: a row per player
// id, shown under the player's display name at the game-services client and
// a tag made from the id ("Ace#4821"), so two players of one name stay
// apart. A new table starts with ten pilots of our own, whom real scores
// push down, so a first look at the leaderboard finds it alive.
//
// The table lives in a settings_storage (a file in the data directory on
// the desktop, replaced atomically), as JSON text with one row a line:
//
//   {"format":"parsec-patrol leaderboard","version":2,"entries":[
//   {"id":"pilot-01","name":"NOVA#0417","score":25000},
//   ...
//   {"id":"pilot-10","name":"Rookie#9999","score":900}
//   ]}
//   end 12 0c1d2e3f
//
// The closing line checks the whole text (sealed_text.hpp): a version 2
// table cut short (even at a row's end) or changed anywhere reads what it
// can and counts as damaged, so it is kept aside before the next save.
// Version 1 tables, written before the check, read without it.
// Any layout of the same JSON reads as well (older files were indented).
// Text that is no longer JSON is read line by line: every line that is a
// whole row is kept, the rest are skipped and logged, so a damaged byte
// costs one row, not the table. Text with no row at all, or another
// format or version, gets one log line and the default table. Names may
// hold any text: what is not UTF-8 is written as U+FFFD, so the file
// always reads back.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/debug_log.hpp"
#include "platform/services/game_services.hpp"
#include "platform/services/leaderboard_service.hpp"
#include "platform/settings_store.hpp"

class local_leaderboard final : public eng::leaderboard_service {
public:
    struct row {
        std::string id;
        std::string name;
        long long score = 0;
        friend bool operator==(const row&, const row&) = default;
    };

    static constexpr const char* board_id = "ranking";
    static constexpr std::size_t max_rows = 100;
    static constexpr std::size_t max_name_chars = 32;

    float delay = 0.35f;  // seconds from a call to its answer

    local_leaderboard();

    // The player who posts: the client's signed-in player. Without one
    // (none given, or not signed in) every call is refused, as a service
    // refuses an unknown player.
    void use_players(const eng::game_services* players) { players_ = players; }
    // Reads the table kept in storage and writes every change back to it.
    // Until this is called the table lives in memory only. False when the
    // stored text did not load whole (something was skipped or it is not a
    // table): the caller keeps it aside before the first save.
    bool open(eng::settings_storage& storage, eng::debug_log& log);

    void add_score(std::string_view leaderboard_id, double score, entry_fn done) override;
    void get_player_score(std::string_view leaderboard_id, entry_fn done) override;
    void get_scores(std::string_view leaderboard_id, int limit, entries_fn done) override;
    void get_around_me(std::string_view leaderboard_id, int radius, entries_fn done) override;
    // A table on the device keeps scores only.
    void get_replay(std::string_view player_id, replay_fn done) override;
    void get_run(std::string_view run_id, replay_fn done) override;
    void tick(eng::world& w, float dt) override;

    const std::vector<row>& rows() const { return rows_; }  // best first
    int answers_pending() const { return static_cast<int>(calls_.size()); }

    static std::vector<row> default_table();
    static std::string serialize(const std::vector<row>& rows);
    // The rows of a stored table, best first; none when the text is no
    // table (why says what is wrong). Damaged rows, and the damaged lines of
    // text that is no longer JSON, are dropped and counted; damage of the
    // whole (no longer JSON, a closing check missing or wrong) is said in
    // *damage while the rows that read are still given.
    static std::optional<std::vector<row>> parse(std::string_view text, std::string* why, int* rows_dropped,
                                                 std::string* damage = nullptr);
    // "Ace" and a player id give "Ace#4821": four digits that stay with the id.
    static std::string tagged_name(std::string_view display_name, std::string_view player_id);

private:
    enum class kind { add, own, top, around, replay };
    struct call {
        kind what = kind::add;
        std::string board;
        double score = 0;
        int limit = 0;
        double due = 0;
        entry_fn entry_done;
        entries_fn entries_done;
        replay_fn replay_done;
    };

    void queue(call c);
    void answer(call& c, eng::debug_log& log);
    std::string refusal(const call& c) const;  // empty when the call can be served
    int find_row(std::string_view id) const;
    eng::leaderboard_entry entry_at(std::size_t i) const;
    std::optional<eng::leaderboard_entry> entry_of(int i) const;  // none for -1
    void post(long long score);
    void rename_player();
    void save(eng::debug_log& log);

    std::vector<row> rows_;
    const eng::game_services* players_ = nullptr;
    eng::settings_storage* storage_ = nullptr;
    std::deque<call> calls_;
    double clock_ = 0;
    bool dirty_ = false;
    bool save_failed_ = false;  // only the first failure in a row is logged
};
