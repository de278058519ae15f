/*
 * Turns initialise and sign-in calls into queued answers, with the outcome drawn from a per-kind
 * script at the call and the callback run later by tick, in call order; set_display_name skips the
 * queue and takes effect at once.
 */
#include "platform/services/scripted_game_services.hpp"

#include <utility>

#include "platform/services/scripted_outcomes.hpp"

namespace eng {

void scripted_game_services::fail_next_init(std::string message) {
    init_script_.push_back(failure_text(std::move(message)));
}

void scripted_game_services::fail_next_sign_in(std::string message) {
    sign_in_script_.push_back(failure_text(std::move(message)));
}

void scripted_game_services::initialize(done_fn done) {
    calls.push_back("initialize");
    answers_.push_back({false, next_outcome(init_script_), std::move(done)});
}

void scripted_game_services::sign_in_anonymously(done_fn done) {
    calls.push_back("sign_in");
    answers_.push_back({true, next_outcome(sign_in_script_), std::move(done)});
}

void scripted_game_services::set_display_name(std::string_view name) {
    calls.push_back("set_display_name " + std::string(name));
    name_ = std::string(name);
}

void scripted_game_services::tick(world&, float) {
    if (hold) return;
    // Calls made while answering wait for the next tick.
    std::deque<answer> due;
    due.swap(answers_);
    for (answer& a : due) {
        // The flag changes before the callback runs, so a callback that asks is_signed_in() sees
        // the new state. A failed sign-in does not undo an earlier one.
        if (a.sign_in && !a.error) signed_in_ = true;
        if (a.done) a.done(a.error ? std::string_view(*a.error) : std::string_view());
    }
}

} // namespace eng
