#include "game/bot/autopilot.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "game/core/object_names.hpp"
#include "game/core/settings_keys.hpp"
#include "platform/camera.hpp"
#include "platform/exact_math.hpp"
#include "platform/input_events.hpp"
#include "platform/services/ad_network.hpp"
#include "platform/services/services.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/ui_text.hpp"

namespace {

// A player's moments: how long a button is on screen before the press.
constexpr float reaction = 0.3f;
constexpr float menu_pause = 1.0f;       // the menu is looked at before level 1 starts
constexpr float end_pause = 4.0f;        // attract mode: an end screen stays this long
constexpr float rewarded_length = 5.4f;  // a rewarded video runs its five seconds before the close
constexpr float special_every = 1.5f;
constexpr float cornered = 1000;         // the plan's danger of a hit it cannot dodge
constexpr float follow_rate = 15;        // how fast the ship closes on the finger, per second
constexpr double look_every = 1.0 / 30;  // an eye's thirty looks a second

bool is_level(std::string_view scene) { return scene.rfind("fase", 0) == 0; }

constexpr const char* popups[][2] = {
    {"pop_nick", "bt_fechar_nick"}, {"pop_ranking", "bt_fechar_ranking"}, {"pop_nave", "bt_fechar_nave"}};

} // namespace

// ---- what is on screen ---------------------------------------------------------

void autopilot::new_scene(const eng::world& w) {
    scene_ = w.scene_name();
    const eng::camera* cam = w.main_camera();
    scene_mark_ = cam ? cam->object().handle() : eng::object_ref{};
    named_.clear();
    seen_since_.clear();
}

const eng::scene_object* autopilot::named(const eng::world& w, std::string_view name) {
    auto it = named_.find(std::string(name));
    if (it == named_.end()) {
        // Panels wait inactive, where finding by name does not see them:
        // look through every object once per scene.
        eng::object_ref found;
        w.for_each_object([&](const eng::scene_object& o) {
            if (!found && o.name == name) found = o.handle();
        });
        it = named_.emplace(std::string(name), found).first;
    }
    return it->second.get();
}

bool autopilot::visible(const eng::scene_object* o) const {
    if (!o || !o->active_in_hierarchy()) return false;
    if (eng::ui_group_alpha(*o) < 0.5f) return false;
    if (const auto* im = o->get<eng::ui_image>(); im && im->tint.a < 0.5f) return false;
    const eng::vec3 s = o->lossy_scale();
    return std::abs(s.x) > 0.5f && std::abs(s.y) > 0.5f;
}

void autopilot::press(std::string_view name) {
    out_->push_back(eng::events::press(std::string(name)));
    last_press_ = now_;
}

bool autopilot::press_when_seen(const eng::world& w, std::string_view name, float after) {
    const std::string key(name);
    if (!visible(named(w, name))) {
        seen_since_.erase(key);
        return false;
    }
    auto [it, fresh] = seen_since_.try_emplace(key, now_);
    if (now_ - it->second < after || now_ - last_press_ < reaction) return false;
    press(name);
    it->second = now_ + 1;  // pressed again only if it is still there a second later
    return true;
}

// ---- playing -----------------------------------------------------------------------

void autopilot::play(eng::world& w) {
    queued_.clear();
    decide(w, queued_);
    for (eng::input_event& e : queued_) w.push_event(std::move(e));
}

void autopilot::decide(const eng::world& w, std::vector<eng::input_event>& out) {
    if (w.time.frame == last_seen_) return;
    last_seen_ = w.time.frame;
    out_ = &out;
    now_ = w.time.unscaled_time;
    if (scene_ != w.scene_name() || (scene_mark_.id && !scene_mark_.get())) {
        finger_.lift(w, out);
        new_scene(w);
    }
    if (finished_ || handle_ad(w)) return;
    const std::string& scene = w.scene_name();
    if (scene == "menu") in_menu(w);
    else if (scene == "fimjogo" || scene == "gameover") on_end_screen(w);
    else if (is_level(scene) && !handle_panels(w)) fly(w);
    else finger_.lift(w, out);
}

bool autopilot::handle_ad(const eng::world& w) {
    const eng::ad_network* net = w.svc ? w.svc->ads : nullptr;
    if (!net || !net->is_showing()) {
        ad_since_ = -1;
        return false;
    }
    finger_.lift(w, *out_);
    if (ad_since_ < 0) ad_since_ = now_;
    // A rewarded video counts down; it pays only when watched to the end.
    const bool rewarded = w.find("ad_countdown") != nullptr;
    const double wait = rewarded ? rewarded_length : reaction;
    if (w.find("ad_close") && now_ - ad_since_ >= wait && now_ - last_press_ >= 1) press("ad_close");
    return true;
}

bool autopilot::handle_panels(const eng::world& w) {
    if (visible(named(w, names::txtPause))) {
        finger_.lift(w, *out_);
        press_when_seen(w, "bt_resume", reaction);
        return true;
    }
    if (const eng::scene_object* panel = named(w, "vidaextrabt"); panel && panel->active_in_hierarchy()) {
        finger_.lift(w, *out_);
        auto [it, fresh] = seen_since_.try_emplace("vidaextrabt", now_);
        if (fresh) video_asked_ = false;
        const double shown = now_ - it->second;
        // Watch the video for two more lives; give up when none comes.
        if (!video_asked_ && shown >= 1) {
            press("bt_vidaextra");
            video_asked_ = true;
        } else if (shown >= 4) {
            press_when_seen(w, "bt_desistir", 0);
        }
        return true;
    }
    seen_since_.erase("vidaextrabt");
    if (const eng::scene_object* won = named(w, names::ganhou); won && won->active_in_hierarchy()) {
        finger_.lift(w, *out_);
        if (press_when_seen(w, "proximafase", reaction)) ++levels_passed_;
        return true;
    }
    return false;
}

void autopilot::fly(const eng::world& w) {
    // Between looks the finger rests where it is; without one down the
    // autopilot looks every frame, to put it down at once.
    if (now_ - last_look_ < look_every - 1e-6 && finger_.down()) return;
    last_look_ = now_;
    view_.look(w);
    if (!view_.ship_seen || w.time.time_scale <= 0) {
        finger_.lift(w, *out_);
        return;
    }
    const float dt = w.time.unscaled_delta;
    const float k = std::clamp(follow_rate * dt, 0.0f, 1.0f);
    const float follow = k >= 0.999f || dt <= 0 ? 1000.0f : -eng::exact::log(1 - k) / dt;
    choice_ = plan_.choose(view_, follow);
    specials(w);
    finger_.steer(w, *out_, view_.ship, choice_.target, w.store.get(keys::sensibilidade));
}

// The stock, as the HUD shows it.
int autopilot::charges(const eng::world& w) {
    const eng::scene_object* o = named(w, "especialtxt");
    const eng::ui_text* t = o && o->active_in_hierarchy() ? o->get<eng::ui_text>() : nullptr;
    if (!t) return 0;
    int n = 0;
    auto r = std::from_chars(t->text.data(), t->text.data() + t->text.size(), n);
    return r.ec == std::errc{} ? n : 0;
}

// Specials go to bosses, once one is on the field and in line, and clear
// the way when no path is safe (they sweep enemy shots away).
void autopilot::specials(const eng::world& w) {
    if (now_ - last_special_ < special_every) return;
    const eng::vec2 s = view_.ship + view_.ship_offset;
    bool fire = choice_.danger >= cornered;
    for (const seen_box& b : view_.bosses)
        if (b.at.x < 7.5f && b.at.x > s.x && std::abs(b.at.y - s.y) < b.half.y * 0.6f) fire = true;
    if (!fire || charges(w) <= 0 || !visible(named(w, "bt_especial"))) return;
    press("bt_especial");
    last_special_ = now_;
    ++specials_;
}

void autopilot::in_menu(const eng::world& w) {
    finger_.lift(w, *out_);
    for (const auto& p : popups)
        if (visible(named(w, p[0]))) {
            press_when_seen(w, p[1], reaction);
            return;
        }
    press_when_seen(w, "fase1", menu_pause);
}

void autopilot::on_end_screen(const eng::world& w) {
    finger_.lift(w, *out_);
    if (!opt_.loop) {
        finished_ = true;
        won_ = w.scene_name() == "fimjogo";
        return;
    }
    press_when_seen(w, "bt_menu", end_pause);
}
