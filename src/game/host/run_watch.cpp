/*
 * Runs the watching of a replay beside the player's world, from the request to the return. A
 * request only sets a flag; frame_done turns it into a replay_player, advance plays and draws
 * that, and take feeds it the input. Leaving is a flag too, acted on in the next advance, so take
 * itself does not destroy the watched host. The functions for controls, playing and marks need
 * just a replay_player, not a run_watch.
 */
#include "game/host/run_watch.hpp"

#include <algorithm>
#include <string>

#include "game/host/replay_player.hpp"
#include "platform/raster/draw_list.hpp"
#include "platform/ui/ui_system.hpp"

run_watch::run_watch(eng::world& player) : player_(player) {}

run_watch::~run_watch() { end(); }

eng::world& run_watch::shown() { return player_run_->host().w; }

bool run_watch::has_best_run() { return keeper_ && keeper_->has_best(); }

void run_watch::frame_done() {
    if (!asked_) return;
    // Cleared before begin, so a request that fails is logged once and not tried again on every
    // frame.
    asked_ = false;
    if (!active()) begin();
}

void run_watch::begin() {
    const bool best = !asked_file_;
    std::optional<std::vector<std::uint8_t>> bytes = best ? (keeper_ ? keeper_->best() : std::nullopt) : std::move(asked_file_);
    // An optional that was moved from still holds a value; without this reset the next request for
    // the best run would be taken for one with a file.
    asked_file_.reset();
    const std::string what = best ? "the best run" : "the leaderboard's run";
    if (!bytes) {
        player_.log.write("replays: no best run is kept to watch");
        return;
    }
    // Opened in a local and handed to player_run_ only once it can play, so active() stays false
    // after a failure.
    auto p = std::make_unique<replay_player>();
    std::string error;
    if (!p->open(*bytes, &error)) {
        // The player's world plays on at the menu as if nothing was asked.
        player_.log.write("replays: " + what + " cannot be watched: " + error);
        return;
    }
    // Its log is the player's, so a front-end shows one.
    p->host().w.log.set_sink([this](std::string_view line) { player_.log.write(std::string(line)); });
    player_run_ = std::move(p);
    // A leave left over from the watch before would end this one at its first advance.
    leave_ = false;
    player_.log.write("replays: watching " + what);
}

void run_watch::end() {
    if (!active()) return;
    player_run_.reset();
    player_.log.write("replays: back to the menu");
}

void run_watch::advance(double real_seconds, const std::function<void()>& draw) {
    if (!active()) return;
    // A leave skips both playing and drawing. A run that finishes by itself is still drawn once
    // with its last tick before end() drops it.
    if (!leave_) play_watched(*player_run_, real_seconds, draw);
    if (leave_ || player_run_->finished()) end();
}

void play_watched(replay_player& p, double real_seconds, const std::function<void()>& draw) {
    eng::world& watched = p.host().w;
    std::function<void()> own = std::move(watched.render_hook);
    // A moved-from std::function may still hold something, so it is emptied by hand. With the hook
    // off, ticks cannot draw through it, however many one call owes at 4X; it is put back before
    // draw().
    watched.render_hook = nullptr;
    p.advance(real_seconds);
    watched.render_hook = std::move(own);
    if (draw) draw();
}

bool run_watch::take(const eng::input_event& e) {
    if (!active()) return false;
    // Only set here, so a later event in the same frame cannot take the leave back.
    if (watch_controls(*player_run_, e)) leave_ = true;
    return true;
}

namespace {

enum class control { menu, pause, speed };

struct control_button {
    control does;
    eng::pixel_rect at;  // framebuffer pixels, a 640 x 360 picture
};

// Along the foot, clear of the HUD's special button in the corner.
constexpr control_button controls[] = {
    {control::menu, {152, 322, 96, 28}},
    {control::pause, {272, 322, 96, 28}},
    {control::speed, {392, 322, 96, 28}},
};

std::string label(const replay_player& p, control c) {
    switch (c) {
        case control::menu: return "MENU";
        case control::pause: return p.paused() ? "PLAY" : "PAUSE";
        case control::speed: return ">> " + std::to_string(p.speed()) + "X";
    }
    return {};
}

// A finger's reach: the 28-pixel buttons take touches finger_size tall.
const control_button* button_at(eng::vec2 at) {
    for (const control_button& b : controls) {
        // The reach grows up and down, not sideways. If finger_size were 44, grow would be 8 and a
        // button at y 322 would take touches from 314 up to, but not including, 358. The max keeps
        // a smaller finger_size from shrinking the button.
        const float grow = std::max(0.0f, (eng::finger_size - b.at.h) * 0.5f);
        if (at.x >= b.at.x && at.x < b.at.x + b.at.w && at.y >= b.at.y - grow && at.y < b.at.y + b.at.h + grow)
            return &b;
    }
    return nullptr;
}

} // namespace

bool watch_controls(replay_player& p, const eng::input_event& e) {
    using K = eng::input_event::kind;
    if (e.type == K::touch_down) {
        const control_button* b = button_at(e.position);
        if (b && b->does == control::menu) return true;
        // The else takes the pause button and a tap outside the buttons alike, as b is null there.
        if (b && b->does == control::speed) p.faster();
        else p.toggle_pause();
        return false;
    }
    if (e.type == K::key_down) {
        if (e.k == eng::key::escape) return true;
        if (e.k == eng::key::pause || e.k == eng::key::space || e.k == eng::key::enter) p.toggle_pause();
        if (e.k == eng::key::speed || e.k == eng::key::right || e.k == eng::key::d) p.faster();
        return false;
    }
    // The page hidden or the window left: it waits for the player.
    if (((e.type == K::pause && e.on) || (e.type == K::focus && !e.on)) && !p.paused()) p.toggle_pause();
    return false;
}

void draw_watch_marks(const replay_player& p, eng::draw_list& out, const eng::font& f, bool classic) {
    // Gold over the normal colours; the classic mode's black on its green.
    const eng::color ink = classic ? eng::color{0, 0, 0, 1} : eng::color{1, 0.82f, 0.25f, 1};
    const eng::color edge = classic ? eng::color{0.4901961f, 0.7176471f, 0.5568628f, 1} : eng::color{0, 0, 0, 1};
    const eng::color box = classic ? eng::color{0.4901961f, 0.7176471f, 0.5568628f, 0.85f}
                                   : eng::color{0.05f, 0.06f, 0.12f, 0.75f};
    // In a picture 640 wide this is 320, which is also the centre of the middle button (272 + 48).
    const float mid = static_cast<float>(out.width()) * 0.5f;
    out.draw_text(f, p.paused() ? "REPLAY - PAUSED" : "REPLAY", {mid, 44}, eng::text_align::center, 2, ink,
                  eng::text_edge::outline, edge);
    for (const control_button& b : controls) {
        out.fill_rect(b.at, box);
        out.draw_rect_outline(b.at, ink);
        out.draw_text(f, label(p, b.does), {b.at.x + b.at.w * 0.5f, b.at.y + 8}, eng::text_align::center, 2, ink,
                      eng::text_edge::outline, edge);
    }
}
