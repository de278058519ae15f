#pragma once
// What SDL's video start reads from the environment, trimmed to what the
// game uses, while it starts:
//
// - Under X, SDL opens an input method, and libX11 reads the locale's whole
//   Compose table for it (about 5700 lines: 15 to 30 ms of a 60 ms start).
//   The only text the game takes is a nickname, so the table it is given
//   holds the locale's own two-key dead-key sequences (an accent, then a
//   letter: "´ a" gives "á"), about a tenth of it. A player's own table
//   (XCOMPOSEFILE or ~/.XCompose) is read as it stands.
// - With no session bus to reach, libdbus starts one (dbus-launch), only
//   for SDL to find nobody there to keep the screen saver off: the address
//   is pointed at nothing instead.
//
// Both variables are put back once the video has started, so programs the
// game starts (a browser for an address) see the environment as it was.
#include <string>

namespace eng {

class light_video_start {
public:
    light_video_start();
    ~light_video_start() { restore(); }
    light_video_start(const light_video_start&) = delete;
    light_video_start& operator=(const light_video_start&) = delete;

    // The video has started: the environment as it was, the table gone.
    void restore();

    // The two-key dead-key sequences of a Compose table's text.
    static std::string dead_key_pairs(const std::string& compose_text);
    // The Compose table libX11 reads for `locale` under `dir` (the X locale
    // directory), through its locale.alias and compose.dir; empty when none.
    static std::string compose_file_for(const std::string& dir, const std::string& locale);

private:
    void shorten_compose_table();
    void skip_absent_session_bus();

    int table_fd_ = -1;
    bool compose_set_ = false, bus_set_ = false;
};

} // namespace eng
