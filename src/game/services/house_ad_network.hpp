#pragma once
// The game's own ad network: it serves house ads for Parsec Patrol, drawn
// by the game as a full-screen overlay over every scene.
//
// - Initialisation and loads answer a little later on the frame loop, as a
//   network would; loads and shows before a successful initialisation fail.
// - A show needs its unit loaded and uses the load up: the owner loads again.
// - Interstitial: the close button appears after two seconds; closing ends
//   the show as completed.
// - Rewarded video: a five-second countdown with a close button from the
//   start; closing before the end is skipped, after it completed.
// - While an ad is on screen is_showing() is true, a full-screen image of
//   the overlay takes every touch that would reach the interface or the
//   colliders below, and the keys of each frame are swallowed. Behaviours
//   that read raw touches themselves should look at is_showing(). The
//   overlay is kept across scene loads while it shows. The back key closes
//   the ad as its close button does, once that button is shown.
//
// Objects of the overlay, by name, for scripted input of the headless
// runner ("T press ad_close" closes the ad on screen at time T):
//   ad_overlay   the root (a canvas drawn over everything)
//   ad_close     the close button (an interstitial's appears after 2 s)
//   ad_body      the ad itself; pressing it is a click on the ad
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/ad_network.hpp"
#include "platform/world.hpp"

// The overlay's own behaviour: it only records presses; the network reads
// them on its next tick.
class house_ad_panel final : public eng::behaviour_of<house_ad_panel> {
public:
    bool close_pressed = false;
    int clicks = 0;
    void fechar() { close_pressed = true; }
    void clicar() { ++clicks; }
};

class house_ad_network final : public eng::ad_network {
public:
    struct timing {
        float init_seconds = 0.4f;    // unscaled seconds before each answer
        float load_seconds = 0.6f;
        float close_after = 2;        // interstitial's close button
        float reward_seconds = 5;     // rewarded countdown
    };
    static constexpr std::string_view overlay_name = "ad_overlay";
    static constexpr std::string_view close_name = "ad_close";
    static constexpr std::string_view body_name = "ad_body";
    static constexpr int overlay_sorting_order = 30000;

    house_ad_network() = default;
    explicit house_ad_network(timing t) : timing_(t) {}

    bool supported = true;

    bool is_initialized() const override { return initialized_; }
    bool is_supported() const override { return supported; }
    bool is_showing() const override { return show_.active; }
    void initialize(std::string_view game_id, bool test_mode, eng::ad_init_listener* listener) override;
    void load(std::string_view unit, eng::ad_load_listener* listener) override;
    void show(std::string_view unit, eng::ad_show_listener* listener) override;
    void back_key() override;
    void tick(eng::world& w, float dt) override;

    // Everything of the network a replay carries into a level: whether it is
    // up, its clock, the loaded units, the requests still on their way and
    // the ad on screen. Listeners are carried by the part they play (a role
    // name the caller gives, "" for one gone or playing none).
    struct request {
        std::string name;  // unit, or the game id of an initialisation
        bool test_mode = false;
        std::string to;    // the listener's role
        double due = 0;
    };
    struct screen {
        bool active = false;
        std::string unit;
        std::string to;
        float elapsed = 0;
        bool close_pressed = false;
        int clicks = 0;
    };
    struct carried {
        bool initialized = false;
        bool test_mode = false;
        double clock = 0;
        std::vector<std::string> loaded;
        std::vector<request> inits, loads, shows;
        screen on_screen;
    };
    struct roles {
        std::function<std::string(eng::ad_init_listener*)> init;
        std::function<std::string(eng::ad_load_listener*)> load;
        std::function<std::string(eng::ad_show_listener*)> show;
    };
    struct listeners {
        std::function<eng::ad_init_listener*(std::string_view)> init;
        std::function<eng::ad_load_listener*(std::string_view)> load;
        std::function<eng::ad_show_listener*(std::string_view)> show;
    };
    carried carry(const roles& r) const;
    // Puts the network where carry() found one; an ad on screen gets its
    // overlay again in w.
    void restore(eng::world& w, const carried& c, const listeners& l);
    static bool is_unit(std::string_view unit) { return kind_of(unit) != ad_kind::none; }
    const timing& times() const { return timing_; }

private:
    enum class ad_kind { none, interstitial, rewarded };
    struct init_request {
        std::string game_id;
        bool test_mode = false;
        eng::listener_ref<eng::ad_init_listener> to;
        double due = 0;
    };
    struct load_request {
        std::string unit;
        eng::listener_ref<eng::ad_load_listener> to;
        double due = 0;
    };
    struct show_request {
        std::string unit;
        eng::listener_ref<eng::ad_show_listener> to;
    };
    struct on_screen {
        bool active = false;
        std::string unit;
        ad_kind kind = ad_kind::none;
        eng::listener_ref<eng::ad_show_listener> to;
        float elapsed = 0;  // unscaled seconds on screen
        eng::object_ref overlay, close, countdown;
    };

    static ad_kind kind_of(std::string_view unit);
    void answer_inits();
    void answer_loads();
    void answer_shows(eng::world& w);
    void start_show(eng::world& w, show_request& r, ad_kind kind);
    void step_show(float dt);
    void end_show(eng::ad_completion state);
    void build_overlay(eng::world& w);
    static void swallow_keys(eng::input_state& in);

    timing timing_;
    double clock_ = 0;  // unscaled seconds of ticks
    bool initialized_ = false;
    bool test_mode_ = false;
    std::vector<init_request> inits_;
    std::vector<load_request> loads_;
    std::vector<show_request> shows_;
    std::set<std::string, std::less<>> loaded_;
    on_screen show_;
};
