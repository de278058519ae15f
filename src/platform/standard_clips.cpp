/*
 * Builds animation clips from keyframe tracks and groups them into controllers whose states are
 * joined by name. The clip builders fill in length, looping, next state and tracks; the controller
 * functions push finished clips, choose a default state and return a new shared object that
 * callers can only read. Each next name used here belongs to a clip pushed into the same
 * controller, so renaming a state means changing both strings.
 */
#include "platform/standard_clips.hpp"

#include <array>
#include <string>

#include "platform/resources.hpp"

namespace eng {

namespace {

constexpr float shake_length = 0.3f;
constexpr float shake_amplitude = 0.15f;  // world units, about 5 pixels
constexpr float shake_step = 0.03f;
constexpr float shake_loop_length = 0.24f;
constexpr float shake_loop_amplitude = 0.08f;
constexpr float fade_length = 0.5f;
constexpr float explosion_fps = 15;

// Swing directions of successive shake keys: x swings hardest, y across it,
// so the picture jitters instead of sliding along one line.
constexpr std::array<float, 4> swing_x{1, -1, 0.7f, -0.8f};
// Picked by key index modulo 4, like swing_x, so the pair at one index forms one direction.
constexpr std::array<float, 4> swing_y{0.5f, -0.8f, -0.4f, 0.9f};

anim_track track(anim_property p, std::vector<keyframe> keys) { return {p, std::move(keys)}; }

// Keys every shake_step from rest back to rest; amplitude(t) sets the size.
template <class Amplitude>
void add_shake_tracks(anim_clip& c, float length, Amplitude amplitude) {
    anim_track x{anim_property::offset_x, {}}, y{anim_property::offset_y, {}};
    // Adding 0.5 rounds to the nearest whole count, since the float quotient may land just under
    // it: 0.3 / 0.03 gives 10 steps, 0.24 / 0.03 gives 8.
    int steps = static_cast<int>(length / shake_step + 0.5f);
    for (int i = 0; i <= steps; ++i) {
        // Dividing the length by the step count, not adding shake_step repeatedly, puts the last
        // key at the clip's end.
        float t = static_cast<float>(i) * length / static_cast<float>(steps);
        bool edge = i == 0 || i == steps;
        // Both ends sit at zero offset, so a loop restarts without a jump and a single shake
        // finishes at rest.
        float a = edge ? 0 : amplitude(t);
        x.keys.push_back({t, a * swing_x[static_cast<std::size_t>(i) % swing_x.size()]});
        y.keys.push_back({t, a * swing_y[static_cast<std::size_t>(i) % swing_y.size()]});
    }
    c.tracks.push_back(std::move(x));
    c.tracks.push_back(std::move(y));
}

anim_clip scale_clip(std::string_view name, std::vector<keyframe> keys, bool loop = false,
                     std::string_view next = {}) {
    anim_clip c;
    c.name = std::string(name);
    // Read before the keys are moved below; they must be in time order, as the last one sets the
    // length.
    c.length = keys.empty() ? 0 : keys.back().t;
    c.loop = loop;
    c.next = std::string(next);
    c.tracks.push_back(track(anim_property::scale, std::move(keys)));
    return c;
}

} // namespace

anim_clip rest_clip(std::string_view name) {
    anim_clip c;
    c.name = std::string(name);
    return c;
}

anim_clip shake_clip() {
    anim_clip c;
    c.name = "shake";
    c.length = shake_length;
    c.next = "New State";
    // Fades linearly: key 1, at 0.03 s, has size 0.15 * 0.9 = 0.135, giving offsets x -0.135 and y
    // -0.108.
    add_shake_tracks(c, shake_length, [](float t) { return shake_amplitude * (1 - t / shake_length); });
    return c;
}

anim_clip shake_loop_clip() {
    anim_clip c;
    c.name = "shakeloop";
    c.length = shake_loop_length;
    c.loop = true;
    add_shake_tracks(c, shake_loop_length, [](float) { return shake_loop_amplitude; });
    return c;
}

anim_clip fade_clip(std::string_view name, float from, float to) {
    anim_clip c;
    c.name = std::string(name);
    c.length = fade_length;
    c.tracks.push_back(track(anim_property::alpha, {{0, from}, {fade_length, to}}));
    return c;
}

anim_clip inimigo_hit_clip() {
    anim_clip c;
    c.name = "inimigo_hit";
    c.length = 0.16f;
    c.next = "normal";
    c.tracks.push_back(track(anim_property::alpha, {{0, 1}, {0.04f, 0.35f}, {0.08f, 1}, {0.12f, 0.35f}, {0.16f, 1}}));
    return c;
}

anim_clip explosao_clip(const sprite_set* frames) {
    anim_clip c;
    c.name = "explosao";
    if (frames) c.frames = frames->sprites;
    float n = static_cast<float>(c.frames.size());
    float shown = n / explosion_fps;  // every frame on screen for 1/fps
    float fade = 1 / explosion_fps;
    c.length = shown + fade;
    // Ending at n, not n - 1, gives a slope of one frame per 1/15 s; 6 frames take 0.4 s, and the
    // clip lasts about 0.467 s with its fade.
    if (!c.frames.empty()) c.tracks.push_back(track(anim_property::sprite_frame, {{0, 0}, {shown, n}}));
    c.tracks.push_back(track(anim_property::alpha, {{0, 1}, {shown, 1}, {shown + fade, 0}}));
    return c;
}

std::shared_ptr<const animator_controller> camera_controller() {
    auto c = std::make_shared<animator_controller>();
    c->states.push_back(rest_clip("New State"));
    c->states.push_back(shake_clip());
    c->states.push_back(shake_loop_clip());
    c->default_state = "New State";
    return c;
}

std::shared_ptr<const animator_controller> ui_controller(std::string_view start_state) {
    auto c = std::make_shared<animator_controller>();
    c->states.push_back(rest_clip("normal"));
    c->states.push_back(scale_clip("hidden", {{0, 0}}));
    c->states.push_back(fade_clip("fade_in", 0, 1));
    c->states.push_back(fade_clip("fade_out", 1, 0));
    c->states.push_back(scale_clip("scale_bounce", {{0, 1}, {0.1f, 1.2f}, {0.3f, 1}}, false, "normal"));
    c->states.push_back(scale_clip("scale_aparecer", {{0, 0}, {0.2f, 1.1f}, {0.3f, 1}}));
    c->states.push_back(scale_clip("scale_sair", {{0, 1}, {0.08f, 1.1f}, {0.3f, 0}}));
    c->states.push_back(scale_clip("bounce_looping", {{0, 1}, {0.4f, 1.1f}, {0.8f, 1}}, true));
    // Looked up only after every state is pushed; a name not found falls back to "normal".
    c->default_state = c->state(start_state) ? std::string(start_state) : std::string("normal");
    return c;
}

namespace {

// Takes the hit clip by value, so each caller can alter its own before it joins the shared states.
std::shared_ptr<const animator_controller> picture_controller(const resources& res, anim_clip hit) {
    auto c = std::make_shared<animator_controller>();
    c->states.push_back(rest_clip("normal"));
    c->states.push_back(std::move(hit));
    c->states.push_back(explosao_clip(res.sprite_set_at("explosao")));
    c->default_state = "normal";
    c->triggers["explosao"] = "explosao";
    return c;
}

} // namespace

std::shared_ptr<const animator_controller> sprite_controller(const resources& res) {
    return picture_controller(res, inimigo_hit_clip());
}

std::shared_ptr<const animator_controller> boss_sprite_controller(const resources& res) {
    anim_clip hit = inimigo_hit_clip();
    // Only the tracks go: the 0.16 s length and the return to "normal" stay, so the state's timing
    // matches the blinking version.
    hit.tracks.clear();
    return picture_controller(res, std::move(hit));
}

} // namespace eng
