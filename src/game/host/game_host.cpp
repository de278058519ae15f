#include "game/host/game_host.hpp"

#include "game/core/object_names.hpp"
#include "game/core/run_state.hpp"
#include "game/game.hpp"
#include "game/host/level_entry.hpp"
#include "game/host/state_hash.hpp"
#include "game/level/levels.hpp"
#include "game/level/respawinimigos.hpp"
#include "platform/assets_loader.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/raster/font.hpp"
#include "platform/raster/scene_renderer.hpp"

// The campaign's scene "fase1", a level's "faseN" and its single-level scene.
bool is_level_scene(std::string_view scene) {
    if (level_named(scene) != 0) return true;
    for (int fase = 1; fase <= level_count; ++fase)
        if (const single_level_member* solo = single_level_row(fase); solo && solo->scene == scene) return true;
    return false;
}

game_host::game_host(host_storage storage, host_options opt) : record_(opt.record) {
    if (!opt.sound) w.res.set_sound_detail(eng::sound_detail::length_only);
    local.install(w, svc);
    svc.viewer = &watch_;
    attach(storage);
    read_bindings(w.store, &w.log);  // a damaged binding is said once
    install_game(w, install_options{.load_assets = opt.load_assets});
    w.random.reseed(opt.seed);
    w.time.tick = eng::game_tick;
    w.scene_leaving_hook = [this](std::string_view next) { scene_leaving(next); };
    w.scene_entering_hook = [this](std::string_view next) { scene_entering(next); };
    // Whoever pushes (the front-end, the autopilot, a test), it is recorded.
    w.event_hook = [this](const eng::input_event& e) { record_event(e); };
    // Whoever runs the frames, the ticks they ran are recorded.
    w.tick_hook = [this] { record_tick(); };
    w.end_frame_hook = [this] { frame_done(); };
}

game_host::~game_host() {
    w.scene_leaving_hook = nullptr;
    w.scene_entering_hook = nullptr;
    w.event_hook = nullptr;
    w.tick_hook = nullptr;
    w.end_frame_hook = nullptr;
}

// Reads everything from the new storage, with memory standing in for a null settings or
// leaderboard slot. Kept runs need both run slots; with only one, the watch is given a null
// keeper.
void game_host::attach(host_storage storage) {
    std::unique_ptr<eng::settings_storage> settings_mem, board_mem;
    eng::settings_store store;
    settings_clean_ = true;
    if (!storage.settings) {
        settings_mem = std::make_unique<eng::memory_storage>();
        storage.settings = settings_mem.get();
    } else {
        settings_clean_ = store.load_from(*storage.settings, w.log);  // damage is logged by the store
    }
    if (!storage.leaderboard) {
        board_mem = std::make_unique<eng::memory_storage>();
        storage.leaderboard = board_mem.get();
    }
    w.store = std::move(store);
    w.storage = storage.settings;
    board_clean_ = local.leaderboard.open(*storage.leaderboard, w.log);
    // Any earlier in-memory storage is freed only here, once the world and the leaderboard have
    // been given the new one.
    own_settings_ = std::move(settings_mem);
    own_board_ = std::move(board_mem);
    runs_.reset();
    if (storage.last_run && storage.best_run)
        runs_ = std::make_unique<run_keeper>(*storage.last_run, *storage.best_run, storage.runs_as_text, w.log);
    watch_.use_keeper(runs_.get());
}

void game_host::use_storage(host_storage storage) {
    attach(storage);
    local.games.reload(w);
}

bool game_host::start(std::string_view scene) { return w.load_scene_now(scene); }

void game_host::push(eng::input_event e) {
    if (e.type == eng::input_event::kind::control) {
        control(e.finger == 1 ? device::pad : device::keyboard, e.text, e.on, [this](eng::input_event k) { push(std::move(k)); });
        return;
    }
    if (watch_.take(e)) return;
    w.push_event(std::move(e));
}

bool game_host::control(device d, std::string_view name, bool down, const control_input::sink& send) {
    control_capture& c = run_of(w).capture;
    if (c.waiting && down && c.pad == (d == device::pad) && is_control(d, name)) {
        c.control = std::string(name);
        c.waiting = false;
        return true;
    }
    return controls_.control(w.store, d, name, down, watch_.active(), send);
}

void game_host::record_event(const eng::input_event& e) {
    // Given to the world as the next tick starts. A control that reached
    // the world unbound plays nothing and is no part of the run.
    if (run_ && e.type != eng::input_event::kind::control) run_->events.push_back({run_->ticks, e});
}

void game_host::run_frame(float seconds) {
    if (watch_.active()) {
        // The front-end's picture shows the watched run (or the menu again,
        // once it is over).
        watch_.advance(seconds, [this] {
            if (w.render_hook) w.render_hook();
        });
        return;
    }
    w.run_frame(seconds);
    watch_.frame_done();
}

void game_host::record_tick() {
    if (run_) ++run_->ticks;
    on_trail_ = run_ || replaying_;
}

void game_host::frame_done() {
    if (on_trail_) follow_trail();
    on_trail_ = false;
}

// Keeps the ship's id between frames and searches by name only when that object is gone or
// inactive. With no ship found, fold_trail() gets null and the frame is still folded.
void game_host::follow_trail() {
    eng::scene_object* ship = w.get(ship_);
    if (!ship || !ship->active_in_hierarchy()) {
        ship = w.find(names::player);
        ship_ = ship ? ship->id() : eng::object_id{};
    }
    trail_ = fold_trail(trail_, w, ship);
}

void game_host::render(eng::framebuffer& fb, const eng::font& f) {
    if (!fb.valid()) return;
    eng::draw_list list;
    list.reset(fb.width, fb.height);
    record(list, f);
    list.draw(fb);
}

void game_host::record(eng::draw_list& out, const eng::font& f) {
    eng::world& on_screen = shown();
    const eng::view_style style = view_style_of(on_screen, w);
    eng::record_scene(on_screen, f, style, out);
    if (watch_.active()) draw_watch_marks(watch_.player(), out, f, style.classic);
}

const eng::framebuffer& game_host::draw() {
    if (!font_) font_ = eng::load_font(w.log);
    if (!fb_) fb_ = std::make_unique<eng::framebuffer>();
    render(*fb_, *font_);
    return *fb_;
}

void game_host::mix(float* stereo_out, int frames) { shown().audio().mix(stereo_out, frames); }

eng::replay_claim game_host::claim_now() const {
    eng::replay_claim c;
    c.score = scored_ ? run_score_ : run_of(w).level.pontos;
    c.final_scene = w.scene_name();
    // The end and the way there.
    c.state_hash = state_hash(w) ^ (trail_ * 0x9e3779b97f4a7c15ULL);
    return c;
}

void game_host::scene_leaving(std::string_view next) {
    if (!is_level_scene(w.scene_name())) return;
    // The level's score as it was left: the next scene may reset it.
    run_score_ = run_of(w).level.pontos;
    scored_ = true;
    left_ = claim_now();
    left_->final_scene = std::string(next);
    if (!run_) return;
    eng::replay done = std::move(*run_);
    run_.reset();
    left_->frames = done.ticks;
    done.claim = *left_;
    run_done(done);
}

void game_host::scene_entering(std::string_view next) {
    scored_ = false;
    if (record_ && is_level_scene(next)) begin_run(next);
}

void game_host::begin_run(std::string_view scene) {
    run_.emplace();
    trail_ = trail_start;
    // The frame that loaded the scene belongs to the run before, if any:
    // its end is no step of this run's way.
    on_trail_ = false;
    run_->game_version = game_version();
    capture_level_entry(w, local, scene, *run_);
}

void game_host::finish_run() {
    if (!run_) return;
    eng::replay done = std::move(*run_);
    run_.reset();
    // Input given after the last frame never reached play.
    std::erase_if(done.events, [&](const eng::replay_event& e) { return e.frame >= done.ticks; });
    done.claim = claim_now();
    done.claim.frames = done.ticks;
    run_done(done);
}

void game_host::run_done(const eng::replay& done) {
    // The front-end's hook (the online board queues the run that made the
    // high score) and then the player's kept runs.
    if (on_run_done) on_run_done(done);
    if (runs_) runs_->keep(done);
}

bool game_host::enter_replay(const eng::replay& r, std::string* error) {
    if (r.game_version != game_version()) {
        if (error) *error = "the replay was made by \"" + r.game_version + "\", this is \"" + game_version() + "\"";
        return false;
    }
    if (!is_level_scene(r.start.scene) || !w.has_scene(r.start.scene)) {
        if (error) *error = "the replay starts in \"" + r.start.scene + "\", which is no level of this game";
        return false;
    }
    if (!is_entry_scene(r.start.scene)) {
        if (error) *error = "the replay starts in \"" + r.start.scene + "\", which no player can enter";
        return false;
    }
    record_ = false;
    replaying_ = true;
    trail_ = trail_start;
    if (!restore_level_entry(w, local, r, error)) return false;
    return w.load_scene_now(r.start.scene);
}
