#pragma once
// The in-app review of a desktop without an app store: there is no review
// to ask for, so every request and launch answers (on the next tick) with
// an error, and the game's forced path opens the store page instead.
#include <deque>

#include "platform/services/review_service.hpp"

class local_review final : public eng::review_service {
public:
    void request_review(request_fn done) override;
    void launch_review(std::optional<eng::review_info> info, launch_fn done) override;
    void tick(eng::world& w, float dt) override;

private:
    std::deque<request_fn> requests_;
    std::deque<launch_fn> launches_;
};

inline constexpr const char* local_review_error = "in-app review is not available on this device";
