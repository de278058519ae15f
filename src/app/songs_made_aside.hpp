#pragma once
// The window makes the songs its first scene asked for on a thread of its
// own while the display starts (a server to reach, keyboard tables, input
// methods): both take tens of milliseconds, and the first frame waits for
// neither. It plays each song as its length alone (stand_in), the voice
// keeping time in silence, until the samples come a few frames later. The
// thread touches nothing of the world: it makes each clip from its catalog
// text into a clip of its own, and the frame loop's thread hands the clips
// to the resources once it is done. The clips are the very ones the frame
// would have made.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/synth.hpp"
#include "platform/debug_log.hpp"

namespace eng {

class resources;

class songs_made_aside {
public:
    // Starts making the songs `res` was asked for and has not made yet.
    explicit songs_made_aside(const resources& res);
    // Stops early (the window could not open) and waits for the thread.
    ~songs_made_aside();
    songs_made_aside(const songs_made_aside&) = delete;
    songs_made_aside& operator=(const songs_made_aside&) = delete;

    // Waits for the songs and hands them to `res`; what making them logged
    // goes to `log`. Call once, on the frame loop's thread.
    void hand_over(resources& res, debug_log& log);
    // Gives `res` each song's length, to play until its samples come.
    void stand_in(resources& res);
    // Hands the songs over once the thread is done; false, doing nothing,
    // while it is still at work.
    bool hand_over_when_done(resources& res, debug_log& log);

private:
    struct song {
        const sound_asset* asset;
        audio_clip clip;
    };
    void make_all();

    std::vector<song> songs_;
    sound_detail detail_;
    debug_log log_;  // the thread's own
    std::atomic<bool> stop_{false}, done_{false};
    std::thread thread_;
};

} // namespace eng
