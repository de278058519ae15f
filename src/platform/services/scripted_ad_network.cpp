/*
 * Plays an ad network from a script, with no real ads. Each call is logged, takes the next planned
 * outcome from the queue for its kind, and leaves an answer that tick() delivers. A successful
 * show needs two answers: the first starts it, the second ends it on a later tick. A held show
 * waits between the two until finish_show() queues its end.
 */
#include "platform/services/scripted_ad_network.hpp"

#include <utility>

namespace eng {

void scripted_ad_network::fail_next_init(ad_init_error kind, std::string message) {
    // Failures are used up in order, one per call: two queued here fail the next two
    // initialisations.
    init_script_.push_back(failure<ad_init_error>{kind, std::move(message)});
}

void scripted_ad_network::fail_next_load(ad_load_error kind, std::string message) {
    load_script_.push_back(failure<ad_load_error>{kind, std::move(message)});
}

void scripted_ad_network::fail_next_show(ad_show_error kind, std::string message) {
    show_plan p;
    p.fail = failure<ad_show_error>{kind, std::move(message)};
    // Failing, ending and holding plans share this one queue, so a failure followed by an ending
    // applies to the first and second show in that order.
    show_script_.push_back(std::move(p));
}

void scripted_ad_network::end_next_show(ad_completion state, int clicks) {
    show_plan p;
    p.end = state;
    p.clicks = clicks;
    show_script_.push_back(std::move(p));
}

void scripted_ad_network::hold_next_show() {
    show_plan p;
    p.hold = true;
    show_script_.push_back(std::move(p));
}

void scripted_ad_network::finish_show(ad_completion state) {
    // A show becomes held only once tick() has started it; before that there is nothing to finish
    // and the call has no effect.
    if (!held_) return;
    answer a = std::move(*held_);
    held_.reset();
    a.what = step::show_end;
    a.plan.end = state;
    // The listener is not called from here: the end reaches it on the next tick, and showing_
    // stays true until then.
    answers_.push_back(std::move(a));
}

void scripted_ad_network::initialize(std::string_view game_id, bool test_mode, ad_init_listener* listener) {
    calls.push_back("initialize " + std::string(game_id) + (test_mode ? " test" : " live"));
    answer a;
    a.what = step::init;
    a.init_to = listener_ref<ad_init_listener>(listener);
    // The outcome is fixed when the call is made, so a failure scripted after it goes to the next
    // initialisation.
    if (!init_script_.empty()) {
        a.init_fail = std::move(init_script_.front());
        init_script_.pop_front();
    }
    answers_.push_back(std::move(a));
}

void scripted_ad_network::load(std::string_view unit, ad_load_listener* listener) {
    calls.push_back("load " + std::string(unit));
    answer a;
    a.what = step::load;
    a.unit = std::string(unit);
    a.load_to = listener_ref<ad_load_listener>(listener);
    if (!load_script_.empty()) {
        a.load_fail = std::move(load_script_.front());
        load_script_.pop_front();
    }
    answers_.push_back(std::move(a));
}

void scripted_ad_network::show(std::string_view unit, ad_show_listener* listener) {
    calls.push_back("show " + std::string(unit));
    answer a;
    a.what = step::show_start;
    a.unit = std::string(unit);
    a.show_to = listener_ref<ad_show_listener>(listener);
    if (!show_script_.empty()) {
        a.plan = std::move(show_script_.front());
        show_script_.pop_front();
    }
    answers_.push_back(std::move(a));
}

void scripted_ad_network::tick(world&, float) {
    // Answers to calls made while delivering wait for the next tick.
    std::deque<answer> due;
    // Swapping also keeps the loop sound, since deliver() and listeners may append to answers_
    // while it runs. A show that is neither failed nor held thus starts on one tick and ends on
    // the next.
    due.swap(answers_);
    for (answer& a : due) deliver(a);
}

void scripted_ad_network::deliver(answer& a) {
    switch (a.what) {
        case step::init:
            // Set before the listener is told and even when the listener is gone. A failure leaves
            // an earlier success standing.
            if (!a.init_fail) initialized = true;
            if (ad_init_listener* l = a.init_to.get()) {
                if (a.init_fail) l->on_init_failed(a.init_fail->kind, a.init_fail->message);
                else l->on_init_complete();
            }
            break;
        case step::load:
            if (ad_load_listener* l = a.load_to.get()) {
                if (a.load_fail) l->on_ad_load_failed(a.unit, a.load_fail->kind, a.load_fail->message);
                else l->on_ad_loaded(a.unit);
            }
            break;
        case step::show_start:
            if (a.plan.fail) {
                if (ad_show_listener* l = a.show_to.get())
                    l->on_show_failed(a.unit, a.plan.fail->kind, a.plan.fail->message);
                // A failed show never sets showing_ and queues no end, so its listener hears the
                // failure alone.
                break;
            }
            showing_ = true;
            if (ad_show_listener* l = a.show_to.get()) {
                l->on_show_start(a.unit);
                // Planned clicks all arrive in the same tick as the start, right after it.
                for (int i = 0; i < a.plan.clicks; ++i) l->on_show_click(a.unit);
            }
            // The same answer is reused for the end, carrying its unit, listener and planned
            // completion along.
            a.what = step::show_end;
            if (a.plan.hold) held_ = std::move(a);
            else answers_.push_back(std::move(a));
            break;
        case step::show_end:
            // Cleared before the listener hears of the end, and also when the listener is gone, so
            // a destroyed listener cannot leave the show marked as running.
            showing_ = false;
            if (ad_show_listener* l = a.show_to.get()) l->on_show_complete(a.unit, a.plan.end);
            break;
    }
}

} // namespace eng
