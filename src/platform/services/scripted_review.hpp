#pragma once
// An in-app review service for tests. Each call is answered on the next
// tick, with the failure queued for that kind of call or with success;
// every call is recorded.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/review_service.hpp"

namespace eng {

class scripted_review final : public review_service {
public:
    // Every call, in order: "request", "launch <id>" or "launch none".
    std::vector<std::string> calls;

    void fail_next_request(std::string message);
    void fail_next_launch(std::string message);
    int answers_pending() const { return static_cast<int>(answers_.size()); }

    void request_review(request_fn done) override;
    void launch_review(std::optional<review_info> info, launch_fn done) override;
    void tick(world& w, float dt) override;

private:
    struct answer {
        std::optional<std::string> error;
        request_fn requested;  // one of the two
        launch_fn launched;
        review_info info;
    };
    std::deque<std::optional<std::string>> request_script_, launch_script_;
    std::deque<answer> answers_;
    std::uint64_t next_id_ = 1;
};

} // namespace eng
