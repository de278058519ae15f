/*
 * Parks review callbacks in two queues and, on tick, fails them with one fixed error, requests
 * before launches.
 */
#include "game/services/local_review.hpp"

void local_review::request_review(request_fn done) { requests_.push_back(std::move(done)); }

void local_review::launch_review(std::optional<eng::review_info>, launch_fn done) {
    launches_.push_back(std::move(done));
}

void local_review::tick(eng::world&, float) {
    std::deque<request_fn> requests;
    std::deque<launch_fn> launches;
    // Swapped out first, so a callback may ask again and waits a tick.
    requests.swap(requests_);
    launches.swap(launches_);
    for (request_fn& r : requests)
        if (r) r(std::nullopt, local_review_error);
    for (launch_fn& l : launches)
        if (l) l(local_review_error);
}
