#pragma once
// The online and device services the game reaches through the platform.
// Each is an interface with a local implementation and a scripted one for
// tests; the front-end owns them and hands the world a pointer to this set.
// Answers always arrive on the frame loop (through tick), never at once.

#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

class ad_network;
class game_services;
class leaderboard_service;
class review_service;

// Device vibration; the short "pop" needs one initialisation call first.
class vibration {
public:
    virtual ~vibration() = default;
    virtual void vibrate() = 0;
    virtual void init_pop() = 0;
    virtual void pop() = 0;
};

// Opens a web or store address with the system's handler; false when it
// was not handed on (an address of a kind this platform does not open, or
// the system refused it).
class url_opener {
public:
    virtual ~url_opener() = default;
    virtual bool open(const char* address) = 0;
};

// Ends the program at the end of the frame. Only where a program quits
// itself (the desktop window); a browser tab or a phone app has none.
class app_exit {
public:
    virtual ~app_exit() = default;
    virtual void quit() = 0;
};

// The player's best run, kept by the front-end (the window, the page), to
// watch again. It plays on a world of its own that stores nothing; the menu
// comes back when it ends or the player leaves it.
class run_viewer {
public:
    virtual ~run_viewer() = default;
    // A best run is kept and can be played.
    virtual bool has_best_run() = 0;
    // Plays it from the end of this frame on.
    virtual void watch_best_run() = 0;
    // Plays this replay file (a leaderboard entry's run, say) the same way;
    // one that cannot be played is logged and the menu stays.
    virtual void watch_run(std::vector<std::uint8_t> file) = 0;
};

// The system's clipboard, where the platform has one the game may write.
class text_clipboard {
public:
    virtual ~text_clipboard() = default;
    // Puts the text there; false when the platform refused it.
    virtual bool copy(std::string_view text) = 0;
};

enum class platform_kind { desktop, android, ios, web };

struct services {
    ad_network* ads = nullptr;
    game_services* games = nullptr;
    leaderboard_service* leaderboard = nullptr;
    review_service* review = nullptr;
    vibration* vibrate = nullptr;
    url_opener* urls = nullptr;
    app_exit* quit = nullptr;
    run_viewer* viewer = nullptr;
    text_clipboard* clipboard = nullptr;  // none: no "copy link"
    platform_kind platform = platform_kind::desktop;
};

} // namespace eng
