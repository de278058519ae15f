#pragma once
// An autopilot that plays the game through the ordinary input only: it looks
// at what the last frame showed (the ship, enemies, shots, pickups, buttons,
// panels and the HUD's numbers) and answers with touches and presses of the
// buttons on screen, after a player's moment of reaction. It never writes
// the game's state.
//
// It flies the ship with one finger (finger.hpp) to where the flight plan
// (flight_plan.hpp) says, fires specials at bosses, collects pickups,
// presses the next-level button, takes the extra life when it is offered,
// closes ads and the pause panel, and starts level 1 from the menu.
//
// Call play() once before every frame.
#include <string>
#include <string_view>
#include <unordered_map>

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

    void play(eng::world& w);

    // The campaign is over: "fimjogo" or "gameover" shows (never in loop mode).
    bool finished() const { return finished_; }
    bool won() const { return won_; }
    int specials_pressed() const { return specials_; }
    int levels_passed() const { return levels_passed_; }

    const field_view& view() const { return view_; }
    const flight_choice& last_choice() const { return choice_; }
    const finger& hand() const { return finger_; }

private:
    // Objects of the scene the autopilot looks for, found once per scene.
    eng::scene_object* named(const eng::world& w, std::string_view name);
    void new_scene(const eng::world& w);
    bool visible(const eng::scene_object* o) const;
    // Presses the button once it has been on screen for `after` seconds.
    bool press_when_seen(eng::world& w, std::string_view name, float after);
    void press(eng::world& w, std::string_view name);

    bool handle_ad(eng::world& w);
    bool handle_panels(eng::world& w);
    void fly(eng::world& w);
    void specials(eng::world& w, const flight_choice& c);
    void in_menu(eng::world& w);
    void on_end_screen(eng::world& w);
    int charges(const eng::world& w);

    autopilot_options opt_;
    field_view view_;
    flight_plan plan_;
    finger finger_;
    flight_choice choice_;

    eng::object_ref scene_mark_;  // the scene's camera: gone when the scene goes
    std::string scene_;
    std::unordered_map<std::string, eng::object_ref> named_;
    std::unordered_map<std::string, double> seen_since_;  // buttons on screen, since when
    double now_ = 0;           // unscaled seconds
    double scene_since_ = 0;
    double last_special_ = -10;
    double last_press_ = -10;
    double ad_since_ = -1;
    bool video_asked_ = false;  // the extra-life video was asked for on this showing
    bool finished_ = false;
    bool won_ = false;
    int specials_ = 0;
    int levels_passed_ = 0;
};
