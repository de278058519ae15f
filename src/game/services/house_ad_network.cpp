// The game's own ad network.
//   [SECTION] units and look    the four units; the overlay's colours, labels and ship
//   [SECTION] replays           the state a replay carries into a level
//   [SECTION] calls             initialise, load and show, queued
//   [SECTION] answers           the queued calls answered on the frame loop
//   [SECTION] the ad on screen  the overlay, its countdown and its close
#include "game/services/house_ad_network.hpp"

#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include "game/core/resource_paths.hpp"
#include "game/core/settings_keys.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_action.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"
#include "scenes/scene_blocks.hpp"

// ============================================================================
// [SECTION] units and look
// ============================================================================

namespace {

using eng::ad_completion;

struct unit_row {
    std::string_view name;
    bool rewarded;
};
// kind_of matches these names exactly. A unit that is not in the table is refused as unknown, both
// on load and on show.
constexpr unit_row units[] = {
    {"Android_Interstitial", false},
    {"iOS_Interstitial", false},
    {"Android_Rewarded", true},
    {"iOS_Rewarded", true},
};

constexpr eng::color backdrop{0.03f, 0.04f, 0.10f, 1};
constexpr eng::color card{0.09f, 0.12f, 0.26f, 1};
constexpr eng::color gold{1, 0.85f, 0.3f, 1};
constexpr eng::color close_red{0.78f, 0.18f, 0.24f, 1};
constexpr eng::color dim{0.6f, 0.65f, 0.75f, 1};

// The ad draws in its own colours in either colour mode.
constexpr blocks::classic_look own = blocks::classic_look::unchanged;

// The player's own ship, when the ship pictures are loaded.
const eng::sprite* ship_picture(eng::world& w) {
    const eng::sprite_set* ships = w.res.sprite_set_at(paths::naves);
    if (!ships || ships->sprites.empty()) return nullptr;
    int skin = w.store.get(keys::skin);
    // With 7 pictures the valid skins are 0 to 6; any other stored value shows the first, which
    // exists because an empty set has already returned.
    if (skin < 0 || skin >= static_cast<int>(ships->sprites.size())) skin = 0;
    return ships->sprites[static_cast<std::size_t>(skin)];
}

// "SEVEN SHIPS." for the looks the game has.
std::string ships_text(eng::world& w) {
    constexpr const char* numbers[] = {"NO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE", "TEN"};
    const eng::sprite_set* ships = w.res.sprite_set_at(paths::naves);
    const std::size_t n = ships ? ships->sprites.size() : 0;
    // The words cover 0 to 10; 11 ships would read "11 SHIPS."
    const std::string count = n < std::size(numbers) ? numbers[n] : std::to_string(n);
    return count + (n == 1 ? " SHIP." : " SHIPS.");
}

std::string countdown_text(float left) {
    if (left <= 0) return "REWARD EARNED";
    // Rounding up makes 4.2 s left read 5, and keeps the count at 1 until the reward is really
    // earned.
    return "REWARD IN " + std::to_string(static_cast<int>(std::ceil(left)));
}

} // namespace

// Decides how an ad behaves: a rewarded one shows a countdown and can be skipped, an interstitial
// hides its close button at first. none marks a name outside the table.
house_ad_network::ad_kind house_ad_network::kind_of(std::string_view unit) {
    for (const unit_row& u : units)
        if (u.name == unit) return u.rewarded ? ad_kind::rewarded : ad_kind::interstitial;
    return ad_kind::none;
}

// ============================================================================
// [SECTION] replays
// ============================================================================

house_ad_network::carried house_ad_network::carry(const roles& r) const {
    // Takes a snapshot of the clock, the loaded units, the waiting requests and the ad on screen.
    // Listeners are not kept as pointers: r turns each into a role, and restore turns the roles
    // back into listeners through l. Due times are copied as they are, which works because the
    // clock they are measured on is carried too.
    carried c;
    c.initialized = initialized_;
    c.test_mode = test_mode_;
    c.clock = clock_;
    c.loaded = {loaded_.begin(), loaded_.end()};
    for (const init_request& q : inits_) c.inits.push_back({q.game_id, q.test_mode, r.init(q.to.get()), q.due});
    for (const load_request& q : loads_) c.loads.push_back({q.unit, false, r.load(q.to.get()), q.due});
    // A show has no due time, as the next tick answers it, so that field is 0.
    for (const show_request& q : shows_) c.shows.push_back({q.unit, false, r.show(q.to.get()), 0});
    if (show_.active) {
        c.on_screen = {true, show_.unit, r.show(show_.to.get()), show_.elapsed, false, 0};
        if (eng::scene_object* root = show_.overlay.get())
            if (const house_ad_panel* panel = root->get<house_ad_panel>()) {
                // A press waits on the panel until step_show handles it. Without these two fields,
                // one made just before the snapshot would be lost.
                c.on_screen.close_pressed = panel->close_pressed;
                c.on_screen.clicks = panel->clicks;
            }
    }
    return c;
}

// Replaces the whole state of the network with the snapshot. An ad that was on screen gets a new
// overlay, but its listener hears no second on_show_start, because that show began before the
// snapshot was taken.
void house_ad_network::restore(eng::world& w, const carried& c, const listeners& l) {
    initialized_ = c.initialized;
    test_mode_ = c.test_mode;
    clock_ = c.clock;
    loaded_ = {c.loaded.begin(), c.loaded.end()};
    inits_.clear();
    loads_.clear();
    shows_.clear();
    for (const request& q : c.inits)
        inits_.push_back({q.name, q.test_mode, eng::listener_ref<eng::ad_init_listener>(l.init(q.to)), q.due});
    for (const request& q : c.loads)
        loads_.push_back({q.name, eng::listener_ref<eng::ad_load_listener>(l.load(q.to)), q.due});
    for (const request& q : c.shows) shows_.push_back({q.name, eng::listener_ref<eng::ad_show_listener>(l.show(q.to))});
    // The old overlay has to go before show_ is reset, since its handle is in there. Its listener
    // gets no on_show_complete.
    if (eng::scene_object* root = show_.overlay.get()) root->w().destroy(*root);
    show_ = on_screen{};
    if (!c.on_screen.active) return;
    show_.active = true;
    show_.unit = c.on_screen.unit;
    // Set before build_overlay, which reads the kind to decide on the countdown and on hiding the
    // close button.
    show_.kind = kind_of(show_.unit);
    show_.to = eng::listener_ref<eng::ad_show_listener>(l.show(c.on_screen.to));
    build_overlay(w);
    // The overlay as its time on screen has made it.
    show_.elapsed = c.on_screen.elapsed;
    if (show_.kind == ad_kind::interstitial) {
        // build_overlay has just hidden the button, so it is shown again here if the ad had
        // already run past close_after.
        if (eng::scene_object* close = show_.close.get()) close->set_active(show_.elapsed >= timing_.close_after);
    } else if (eng::scene_object* t = show_.countdown.get()) {
        t->get<eng::ui_text>()->text = countdown_text(timing_.reward_seconds - show_.elapsed);
    }
    if (eng::scene_object* root = show_.overlay.get()) {
        house_ad_panel* panel = root->get<house_ad_panel>();
        panel->close_pressed = c.on_screen.close_pressed;
        panel->clicks = c.on_screen.clicks;
    }
}

// ============================================================================
// [SECTION] calls
// ============================================================================

void house_ad_network::initialize(std::string_view game_id, bool test_mode, eng::ad_init_listener* listener) {
    // The call only queues the request; the listener is called from a later tick, once the clock
    // reaches the due time. A null listener is accepted: the answer then takes effect without a
    // callback.
    inits_.push_back({std::string(game_id), test_mode, eng::listener_ref<eng::ad_init_listener>(listener),
                      clock_ + timing_.init_seconds});
}

void house_ad_network::load(std::string_view unit, eng::ad_load_listener* listener) {
    loads_.push_back({std::string(unit), eng::listener_ref<eng::ad_load_listener>(listener),
                      clock_ + timing_.load_seconds});
}

void house_ad_network::show(std::string_view unit, eng::ad_show_listener* listener) {
    // Whether the unit is loaded is checked when the tick answers, not here, so a load that
    // completes in that same tick still counts.
    shows_.push_back({std::string(unit), eng::listener_ref<eng::ad_show_listener>(listener)});
}

// Closes the ad by the same fechar call as the CLOSE button, and only while that button is
// showing. During the first seconds of an interstitial the key therefore does nothing.
void house_ad_network::back_key() {
    eng::scene_object* close = show_.close.get();
    eng::scene_object* root = show_.overlay.get();
    if (!show_.active || !close || !close->active_in_hierarchy() || !root) return;
    if (auto* panel = root->get<house_ad_panel>()) panel->fechar();
}

// ============================================================================
// [SECTION] answers
// ============================================================================

void house_ad_network::tick(eng::world& w, float dt) {
    // Written as a negation so that NaN is caught as well as negative values. A NaN added to
    // clock_ would stay there, and no due time would compare as reached again.
    if (!(dt >= 0)) dt = 0;
    clock_ += dt;
    // The order matters. The running ad is stepped first, so one that ends here makes room for a
    // show answered below, and one that starts below gets its first step on the next tick.
    // Initialisations come before loads and loads before shows, so each finds the results of the
    // one before.
    step_show(dt);
    answer_inits();
    answer_loads();
    answer_shows(w);
    // Comes last so that an ad started in this very tick takes the keys at once.
    if (show_.active) swallow_keys(w.input);
}

void house_ad_network::swallow_keys(eng::input_state& in) {
    // The ad has the keys (the back key too), as a phone's ad screen does.
    // Touches stay: the overlay's own buttons need them, and its full-screen
    // image keeps them from the interface and colliders below.
    in.held.fill(false);
    in.pressed.fill(false);
    in.typed.clear();
    in.stick = {};
}

void house_ad_network::answer_inits() {
    // Due requests are moved out before any listener is called. A callback may call initialize
    // again, and that would grow inits_ while it was being walked.
    std::vector<init_request> due;
    for (std::size_t i = 0; i < inits_.size();) {
        if (inits_[i].due <= clock_) {
            due.push_back(std::move(inits_[i]));
            // After the erase the next request sits at index i, so i moves on only in the other
            // branch. Requests keep the order in which they were made.
            inits_.erase(inits_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    for (init_request& r : due) {
        eng::ad_init_listener* l = r.to.get();
        // The failure answers leave initialized_ as it was, so a bad second attempt does not undo
        // an earlier success.
        if (!supported) {
            if (l) l->on_init_failed(eng::ad_init_error::unsupported_device, "Ads are not supported on this device");
        } else if (r.game_id.empty()) {
            if (l) l->on_init_failed(eng::ad_init_error::invalid_game_id, "The game id is empty");
        } else {
            initialized_ = true;
            test_mode_ = r.test_mode;
            if (l) l->on_init_complete();
        }
    }
}

void house_ad_network::answer_loads() {
    // Split in two passes for the same reason as answer_inits: a listener may ask for another load
    // from its callback, as the interstitial manager could on a failure.
    std::vector<load_request> due;
    for (std::size_t i = 0; i < loads_.size();) {
        // A load made while the initialisation is on its way waits for it.
        bool waits = loads_[i].due > clock_ || (!initialized_ && !inits_.empty());
        // Once no initialisation is queued, a waiting load goes ahead even if the network did not
        // come up. It then fails with not_initialized below instead of waiting for ever.
        if (!waits) {
            due.push_back(std::move(loads_[i]));
            loads_.erase(loads_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    for (load_request& r : due) {
        eng::ad_load_listener* l = r.to.get();
        if (!initialized_) {
            if (l) l->on_ad_load_failed(r.unit, eng::ad_load_error::not_initialized, "The ad network is not initialized");
        } else if (kind_of(r.unit) == ad_kind::none) {
            if (l) l->on_ad_load_failed(r.unit, eng::ad_load_error::unknown_unit, "No ad unit named \"" + r.unit + "\"");
        } else {
            loaded_.insert(r.unit);
            if (l) l->on_ad_loaded(r.unit);
        }
    }
}

void house_ad_network::answer_shows(eng::world& w) {
    std::vector<show_request> due;
    // The swap empties shows_ first, so a listener that calls show again from on_show_failed is
    // queued for the next tick and cannot keep this loop going.
    due.swap(shows_);
    for (show_request& r : due) {
        eng::ad_show_listener* l = r.to.get();
        ad_kind kind = kind_of(r.unit);
        // A refused show is dropped, not kept for later; the listener has to ask again.
        auto refuse = [&](eng::ad_show_error e, std::string message) {
            if (l) l->on_show_failed(r.unit, e, message);
        };
        // The first reason that applies is the one reported. If two loaded units are requested in
        // the same tick, the first starts and the second is refused as already_showing.
        if (!initialized_) refuse(eng::ad_show_error::not_initialized, "The ad network is not initialized");
        else if (kind == ad_kind::none) refuse(eng::ad_show_error::unknown_unit, "No ad unit named \"" + r.unit + "\"");
        else if (show_.active) refuse(eng::ad_show_error::already_showing, "Another ad is on screen");
        else if (!loaded_.count(r.unit)) refuse(eng::ad_show_error::not_ready, "Ad unit \"" + r.unit + "\" is not loaded");
        else start_show(w, r, kind);
    }
}

// ============================================================================
// [SECTION] the ad on screen
// ============================================================================

void house_ad_network::start_show(eng::world& w, show_request& r, ad_kind kind) {
    loaded_.erase(r.unit);  // a shown ad must be loaded again
    // Clears what the last ad left, so elapsed starts at 0 and no old handle remains.
    show_ = on_screen{};
    show_.active = true;
    show_.unit = r.unit;
    show_.kind = kind;
    show_.to = r.to;
    // Needs show_.kind from above and fills in the handles that step_show uses. The listener hears
    // of the start only when the overlay exists.
    build_overlay(w);
    if (eng::ad_show_listener* l = show_.to.get()) l->on_show_start(show_.unit);
}

void house_ad_network::step_show(float dt) {
    if (!show_.active) return;
    eng::scene_object* root = show_.overlay.get();
    house_ad_panel* panel = root ? root->get<house_ad_panel>() : nullptr;
    // The show is ended, not just forgotten, because listeners depend on hearing it: the
    // interstitial manager sets the time scale back to 1 in on_show_complete.
    if (!panel) {
        end_show(ad_completion::unknown);  // the overlay was removed under the ad
        return;
    }
    // One callback for each press, made before the close is looked at, so a click and a close
    // between two ticks are both reported, the click first.
    for (; panel->clicks > 0; --panel->clicks)
        if (eng::ad_show_listener* l = show_.to.get()) l->on_show_click(show_.unit);
    if (panel->close_pressed) {
        // Uses the time counted up to the previous tick. If reward_seconds were 5, closing at 4.9
        // would be skipped and at 5.0 completed, the same limit at which the text turns to REWARD
        // EARNED. An interstitial counts as completed whenever it is closed.
        bool early = show_.kind == ad_kind::rewarded && show_.elapsed < timing_.reward_seconds;
        end_show(early ? ad_completion::skipped : ad_completion::completed);
        return;
    }
    show_.elapsed += dt;
    if (show_.kind == ad_kind::interstitial) {
        // Runs on every tick after the limit too; setting an active button active again changes
        // nothing.
        if (eng::scene_object* c = show_.close.get(); c && show_.elapsed >= timing_.close_after) c->set_active(true);
    } else if (eng::scene_object* t = show_.countdown.get()) {
        t->get<eng::ui_text>()->text = countdown_text(timing_.reward_seconds - show_.elapsed);
    }
}

void house_ad_network::end_show(ad_completion state) {
    // The state is moved out and show_ reset before the listener is called, so the callback finds
    // no ad active and a show it requests is not refused as already_showing. ended also keeps the
    // unit's name alive for that call.
    on_screen ended = std::move(show_);
    show_ = on_screen{};
    if (eng::scene_object* root = ended.overlay.get()) {
        // Hides the overlay at once, since the destroy may come due only later.
        root->set_active(false);
        root->w().destroy(*root);
    }
    if (eng::ad_show_listener* l = ended.to.get()) l->on_show_complete(ended.unit, state);
}

// Builds the ad's objects from show_.kind and test_mode_ and stores in show_ the handles of the
// overlay, the close button and, for a rewarded ad, the countdown. The buttons only call the
// panel; step_show acts on what it recorded. Both start_show and restore use it.
void house_ad_network::build_overlay(eng::world& w) {
    eng::scene_object& root = blocks::screen_canvas(w, std::string(overlay_name), overlay_sorting_order);
    house_ad_panel& panel = root.add<house_ad_panel>();
    // An ad may be requested just before a scene change. If the overlay went with the old scene,
    // step_show would end the show as unknown.
    w.keep_across_scenes(root);
    show_.overlay = root.handle();

    // Takes every touch that misses the ad's own buttons.
    blocks::image(w, root, "ad_blocker", {.stretch = true}, {.tint = backdrop, .touches = true, .classic = own});

    eng::scene_object& body = blocks::element(w, root, std::string(body_name), {.size = {440, 250}});
    blocks::image(body, {.tint = card, .touches = true, .classic = own});
    // A press on the card is counted as a click on the ad and does not close it.
    blocks::clickable(body, eng::make_action(panel, [](house_ad_panel& p) { p.clicar(); }));
    blocks::text(w, body, "ad_title", {.at = {0, 92}, .size = {420, 30}},
                 {.text = "PARSEC PATROL", .scale = 3, .tint = gold, .classic = own});
    if (const eng::sprite* ship = ship_picture(w))  // a press on the picture is a click on the ad
        blocks::image(w, body, "ad_ship", {.at = {0, 22}, .size = {ship->width * 4.0f, ship->height * 4.0f}},
                      {.image = ship, .classic = own});
    blocks::text(w, body, "ad_tagline", {.at = {0, -44}, .size = {420, 40}},
                 {.text = "EIGHT LEVELS. EIGHT BOSSES.\n" + ships_text(w), .classic = own});
    blocks::text(w, body, "ad_thanks", {.at = {0, -80}, .size = {420, 20}},
                 {.text = "THANKS FOR PLAYING!", .tint = dim, .classic = own});
    // An interstitial leaves this handle empty, and the code that updates the text checks for
    // that.
    if (show_.kind == ad_kind::rewarded)
        show_.countdown = blocks::text(w, body, "ad_countdown", {.at = {0, -104}, .size = {420, 20}},
                                       {.text = countdown_text(timing_.reward_seconds), .tint = gold, .classic = own})
                              .object()
                              .handle();

    if (test_mode_)
        blocks::text(w, root, "ad_test", {.anchor = {0, 1}, .pivot = {0, 1}, .at = {8, -8}, .size = {120, 20}},
                     {.text = "TEST AD", .tint = dim, .align = eng::text_align::left, .classic = own});

    // A child of the root and not of the card, so that the button is no part of the clickable
    // area.
    eng::scene_object& close = blocks::element(w, root, std::string(close_name),
                                               {.anchor = {1, 1}, .pivot = {1, 1}, .at = {-8, -8}, .size = {90, 28}});
    blocks::image(close, {.tint = close_red, .touches = true, .classic = own});
    blocks::clickable(close, eng::make_action(panel, [](house_ad_panel& p) { p.fechar(); }));
    blocks::text(w, close, "ad_close_label", {.stretch = true}, {.text = "CLOSE", .classic = own});
    show_.close = close.handle();
    // A rewarded ad has the button from its first frame, as closing early only costs the reward.
    // While hidden it also blocks back_key, which tests whether it is active.
    if (show_.kind == ad_kind::interstitial) close.set_active(false);  // appears after close_after
}
