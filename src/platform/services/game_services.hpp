#pragma once
// The game-services client: initialisation, an anonymous sign-in that gives
// the player an id, and the player's display name. Calls return at once;
// each answer comes later from tick() on the frame loop, as an error text
// that is empty on success. A call made before the last one was answered
// is answered in turn.
//
//   games->initialize([&](std::string_view error) { ... });
#include <functional>
#include <string>
#include <string_view>

#include "platform/services/services.hpp"

namespace eng {

class world;

class game_services {
public:
    using done_fn = std::function<void(std::string_view error)>;  // empty: success

    virtual ~game_services() = default;

    virtual void initialize(done_fn done) = 0;
    virtual void sign_in_anonymously(done_fn done) = 0;
    virtual bool is_signed_in() const = 0;
    // Empty until signed in.
    virtual std::string player_id() const = 0;
    virtual std::string display_name() const = 0;
    // Not answered: a failed update goes unnoticed.
    virtual void set_display_name(std::string_view name) = 0;
    // Why the service refused the last display name it was sent; empty
    // while it took it (or was not asked).
    virtual std::string display_name_refusal() const { return {}; }

    // Called once a frame with unscaled seconds; due answers are delivered here.
    virtual void tick(world& w, float dt) = 0;
};

// The world's game-services client, or null when the front-end gave none.
inline game_services* game_services_of(const services* s) { return s ? s->games : nullptr; }

} // namespace eng
