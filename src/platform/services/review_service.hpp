#pragma once
// The store's in-app review: first ask for a review request, then launch
// the review with it. Both answer later, from tick() on the frame loop,
// with an error text that is empty on success.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/services/services.hpp"

namespace eng {

class world;

// A prepared review, good for one launch.
struct review_info {
    std::uint64_t id = 0;
};

class review_service {
public:
    using request_fn = std::function<void(std::optional<review_info> info, std::string_view error)>;
    using launch_fn = std::function<void(std::string_view error)>;

    virtual ~review_service() = default;

    virtual void request_review(request_fn done) = 0;
    // Launching without a request (none) answers with an error.
    virtual void launch_review(std::optional<review_info> info, launch_fn done) = 0;
    virtual void tick(world& w, float dt) = 0;
};

inline review_service* review_service_of(const services* s) { return s ? s->review : nullptr; }

} // namespace eng
