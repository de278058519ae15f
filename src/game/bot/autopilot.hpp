#pragma once
// An autopilot that plays the game through the ordinary input only. It looks
// at what the last frame showed (the ship, enemies, shots, pickups, buttons,
// panels and the HUD's numbers) and answers with touches and presses of the
// buttons on screen, after a player's moment of reaction. It sees the world
// read-only: all it can do is hand input events to the next frame.
//
// It flies the ship with one finger (finger.hpp) to where the flight plan
// (flight_plan.hpp) says, fires specials at bosses, collects pickups, presses
// the next-level button, takes the extra life when it is offered, closes ads
// and the pause panel, and starts level 1 from the menu.
//
// Call play() (or decide() and push the events yourself) before every frame.
// A frame that ran no tick shows the same picture again: it is given nothing
// new, as a player would, however fast the display.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/bot/field_view.hpp"
#include "game/bot/finger.hpp"
#include "game/bot/flight_plan.hpp"

struct autopilot_options {
    // Attract mode: from the end screens back to the menu, and play again.
    bool loop = false;
};

class autopilot {
public:
    explicit autopilot(autopilot_options opt = {}) : opt_(opt) {}

    // The input the player gives before the next frame, appended to `out`.
    void decide(const eng::world& w, std::vector<eng::input_event>& out);
    // decide(), handed to the world.
    void play(eng::world& w);

    // The campaign is over: "fimjogo" or "gameover" shows (never in loop mode).
    bool finished() const { return finished_; }
    bool won() const { return won_; }
    int specials_pressed() const { return specials_; }
    int levels_passed() const { return levels_passed_; }

    // What it saw and chose at its last look, for tests and tuning.
    const field_view& view() const { return view_; }
    const flight_choice& last_choice() const { return choice_; }
    const finger& hand() const { return finger_; }

private:
    // Objects of the scene it looks for, found once per scene.
    const eng::scene_object* named(const eng::world& w, std::string_view name);
    void new_scene(const eng::world& w);
    bool visible(const eng::scene_object* o) const;
    // Presses the button once it has been on screen for `after` seconds.
    bool press_when_seen(const eng::world& w, std::string_view name, float after);
    void press(std::string_view name);

    bool handle_ad(const eng::world& w);
    bool handle_panels(const eng::world& w);
    void fly(const eng::world& w);
    void specials(const eng::world& w);
    void in_menu(const eng::world& w);
    void on_end_screen(const eng::world& w);
    int charges(const eng::world& w);

    autopilot_options opt_;
    field_view view_;
    flight_plan plan_;
    finger finger_;
    flight_choice choice_;
    std::vector<eng::input_event>* out_ = nullptr;  // where decide() puts its events
    std::vector<eng::input_event> queued_;          // play()'s own list

    eng::object_ref scene_mark_;  // the scene's camera: gone when the scene goes
    std::string scene_;
    std::unordered_map<std::string, eng::object_ref> named_;
    std::unordered_map<std::string, double> seen_since_;  // buttons on screen, since when
    double now_ = 0;  // unscaled seconds
    std::uint64_t last_seen_ = ~std::uint64_t{0};  // the world's pass it last looked at
    double last_special_ = -10;
    double last_look_ = -10;
    double last_press_ = -10;
    double ad_since_ = -1;
    bool video_asked_ = false;  // the extra-life video was asked for on this showing
    bool finished_ = false;
    bool won_ = false;
    int specials_ = 0;
    int levels_passed_ = 0;
};
