/*
 * Queues an answer for each review request or launch, settling its error and request id at the
 * call, and runs the callbacks from tick in call order; calls made by a callback land in the
 * emptied queue and wait for the following tick.
 */
#include "platform/services/scripted_review.hpp"

#include <utility>

#include "platform/services/scripted_outcomes.hpp"

namespace eng {

void scripted_review::fail_next_request(std::string message) {
    request_script_.push_back(failure_text(std::move(message)));
}

void scripted_review::fail_next_launch(std::string message) {
    launch_script_.push_back(failure_text(std::move(message)));
}

void scripted_review::request_review(request_fn done) {
    calls.push_back("request");
    answer a;
    a.error = next_outcome(request_script_);
    a.requested = std::move(done);
    // A request scripted to fail uses up an id too, so if the first one fails the second gets 2.
    a.info.id = next_id_++;
    answers_.push_back(std::move(a));
}

void scripted_review::launch_review(std::optional<review_info> info, launch_fn done) {
    calls.push_back(info ? "launch " + std::to_string(info->id) : std::string("launch none"));
    answer a;
    a.error = next_outcome(launch_script_);
    // A scripted failure takes precedence over the error for launching without a request.
    if (!info && !a.error) a.error = "no review request";
    a.launched = std::move(done);
    answers_.push_back(std::move(a));
}

void scripted_review::tick(world&, float) {
    std::deque<answer> due;
    due.swap(answers_);
    for (answer& a : due) {
        std::string_view error = a.error ? std::string_view(*a.error) : std::string_view();
        if (a.requested) {
            if (a.error) a.requested(std::nullopt, error);
            else a.requested(a.info, error);
        } else if (a.launched) {
            a.launched(error);
        }
    }
}

} // namespace eng
