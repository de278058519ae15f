#pragma once
// The one host every front-end drives: the window, the headless runner,
// the web page and the replay checker. Open it with where the settings and
// the local leaderboard are kept, then push input events, run frames of a
// given length, draw the picture and mix the sound. It has no files, clocks
// or threads of its own.
//
// Every run of a level scene is recorded as a replay: from the tick the
// level's scene starts on to the load of the next scene (game over, the end
// scene, the menu) or finish_run(). A finished run goes to on_run_done.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "game/host/run_keeper.hpp"
#include "game/options/control_input.hpp"
#include "game/host/run_watch.hpp"
#include "game/services/local_services.hpp"
#include "platform/raster/framebuffer.hpp"
#include "platform/replay/replay.hpp"
#include "platform/services/services.hpp"
#include "platform/settings_store.hpp"
#include "platform/world.hpp"

namespace eng { class font; }

struct host_storage {
    // Owned by the front-end; null keeps that text in memory for the run.
    eng::settings_storage* settings = nullptr;
    eng::settings_storage* leaderboard = nullptr;
    // The player's last and best-scoring runs, as replays; without both no
    // runs are kept and the menu offers none to watch.
    eng::settings_storage* last_run = nullptr;
    eng::settings_storage* best_run = nullptr;
    bool runs_as_text = false;  // the slots hold text only (local storage)
};

struct host_options {
    std::uint64_t seed = 1;
    bool load_assets = true;
    bool record = true;  // keep replays of level runs
    // Off for a host nobody listens to (a replay check, a headless run
    // writing no sound): looping songs are not synthesized, only their
    // lengths are known, which is all play asks of them. mix() gives
    // silence for what was not made.
    bool sound = true;
};

class game_host {
public:
    explicit game_host(host_storage storage = {}, host_options opt = {});
    ~game_host();
    game_host(const game_host&) = delete;
    game_host& operator=(const game_host&) = delete;

    eng::world w;
    eng::services svc;
    local_services local;

    // Whether the stored settings and the stored table loaded whole when the
    // host opened; a front-end keeps text that did not aside before the
    // first save over it.
    bool settings_loaded_cleanly() const { return settings_clean_; }
    bool board_loaded_cleanly() const { return board_clean_; }

    // Plays on with other storage (the window's demo ends): the settings and
    // the local leaderboard are read from it, replacing those held now, and
    // the signed-in player is read again. Null keeps that text in memory.
    void use_storage(host_storage storage);

    // Loads the first scene; false (and logged) for an unknown name.
    bool start(std::string_view scene);
    // While the player watches a kept run, input goes to its controls and
    // frames to it (see run_watch.hpp); w waits at the menu meanwhile and
    // w.render_hook, the front-end's picture, is called for each of its
    // frames: it draws shown().
    // A control event (a key or pad button by its portable name) is played
    // through the player's bindings first (control()).
    void push(eng::input_event e);
    // A key or pad button by its portable name: the game keys of the
    // actions the player bound it to go to `send` (the front-end's own way
    // in, which may hand them to a watched run or the demo), or, while the
    // options' CONTROLS page waits for one of its device, it goes to the
    // page. True when it stood for anything.
    bool control(device d, std::string_view name, bool down, const control_input::sink& send);
    // A displayed frame of that many real seconds: the world runs the ticks
    // of eng::game_tick it asks for (see world::run_frame).
    void run_frame(float seconds);
    // Exactly one tick: how a replay's ticks are played again.
    void run_tick() { w.run_tick(); }
    // The player's input, taken by a watched run's controls (true) or not.
    bool watch_takes(const eng::input_event& e) { return watch_.take(e); }
    bool watching() const { return watch_.active(); }
    // The run being watched; null when none is.
    const replay_player* watched() const { return watch_.active() ? &watch_.player() : nullptr; }
    // The world on screen: the watched run's, else w.
    eng::world& shown() { return watch_.active() ? watch_.shown() : w; }
    // The front-end's picture of shown(): the scene in the palette the game
    // has chosen, and the marks of a watched run over it. record gives it as
    // a draw list (reset for the picture's size first).
    void render(eng::framebuffer& fb, const eng::font& f);
    void record(eng::draw_list& out, const eng::font& f);
    // Draws the frame as it stands, in the palette the game has chosen.
    const eng::framebuffer& draw();
    void mix(float* stereo_out, int frames);

    // ---- replays ----
    // Then the run is kept in the storage's run slots, when it has them.
    std::function<void(const eng::replay&)> on_run_done;
    bool recording() const { return run_.has_value(); }
    // Ends the run being recorded here (the front-end is closing).
    void finish_run();
    // Puts this fresh host where a replay starts and loads its scene;
    // nothing it plays is recorded. False with *error for a replay of
    // another game version or an unknown scene.
    bool enter_replay(const eng::replay& r, std::string* error);
    // What a run came to: its claim as the replay would carry it.
    eng::replay_claim claim_now() const;
    // The claim of the last level left (at the moment it was left).
    const std::optional<eng::replay_claim>& left_level() const { return left_; }

private:
    void attach(host_storage storage);
    void scene_leaving(std::string_view next);
    void scene_entering(std::string_view next);
    void begin_run(std::string_view scene);
    void record_event(const eng::input_event& e);
    void follow_trail();
    void record_tick();
    void frame_done();
    void run_done(const eng::replay& done);

    bool record_;
    bool settings_clean_ = true;
    bool board_clean_ = true;
    std::optional<eng::replay> run_;
    std::int64_t run_score_ = 0;  // the level's score as it was left
    bool scored_ = false;
    std::optional<eng::replay_claim> left_;
    bool replaying_ = false;
    bool on_trail_ = false;
    std::uint64_t trail_ = 0;
    eng::object_id ship_;
    std::unique_ptr<eng::settings_storage> own_settings_, own_board_;
    std::unique_ptr<run_keeper> runs_;
    run_watch watch_{w};
    control_input controls_;
    // Made by the first draw(): a front-end that draws into a picture of
    // its own (the window) keeps none.
    std::unique_ptr<eng::font> font_;
    std::unique_ptr<eng::framebuffer> fb_;
};

// The scenes a run is recorded in: the campaign's level scene and the
// single-level scenes.
bool is_level_scene(std::string_view scene);
