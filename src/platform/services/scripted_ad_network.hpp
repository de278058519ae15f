#pragma once
// An ad network for tests. Each call is answered on the next tick, by the
// script: the outcome queued for that kind of call, in call order, or
// success when none is queued. It records every call the game made.
//
//   net.fail_next_load(eng::ad_load_error::no_fill, "nothing to show");
//   net.end_next_show(eng::ad_completion::skipped);
//   net.hold_next_show();          // stays on screen until finish_show()
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/ad_network.hpp"

namespace eng {

class scripted_ad_network final : public ad_network {
public:
    template <class E>
    struct failure {
        E kind;
        std::string message;
    };
    struct show_plan {
        std::optional<failure<ad_show_error>> fail;
        ad_completion end = ad_completion::completed;
        bool hold = false;  // on screen until finish_show()
        int clicks = 0;     // click notifications between start and end
    };

    // Device and network state, settable by the test.
    bool supported = true;
    bool initialized = false;  // also set by a successful initialisation

    // Every call, in order: "initialize <game id> <test|live>", "load <unit>",
    // "show <unit>".
    std::vector<std::string> calls;

    void fail_next_init(ad_init_error kind, std::string message);
    void fail_next_load(ad_load_error kind, std::string message);
    void fail_next_show(ad_show_error kind, std::string message);
    void end_next_show(ad_completion state, int clicks = 0);
    void hold_next_show();
    // Ends the held show with this state at the next tick.
    void finish_show(ad_completion state);
    int answers_pending() const { return static_cast<int>(answers_.size()); }

    bool is_initialized() const override { return initialized; }
    bool is_supported() const override { return supported; }
    bool is_showing() const override { return showing_; }
    void initialize(std::string_view game_id, bool test_mode, ad_init_listener* listener) override;
    void load(std::string_view unit, ad_load_listener* listener) override;
    void show(std::string_view unit, ad_show_listener* listener) override;
    void tick(world& w, float dt) override;

private:
    enum class step { init, load, show_start, show_end };
    struct answer {
        step what = step::init;
        std::string unit;
        listener_ref<ad_init_listener> init_to;
        listener_ref<ad_load_listener> load_to;
        listener_ref<ad_show_listener> show_to;
        std::optional<failure<ad_init_error>> init_fail;
        std::optional<failure<ad_load_error>> load_fail;
        show_plan plan;
    };
    void deliver(answer& a);

    std::deque<std::optional<failure<ad_init_error>>> init_script_;
    std::deque<std::optional<failure<ad_load_error>>> load_script_;
    std::deque<show_plan> show_script_;
    std::deque<answer> answers_;
    std::optional<answer> held_;  // the show on screen, waiting for finish_show()
    bool showing_ = false;
};

} // namespace eng
