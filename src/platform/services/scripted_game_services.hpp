#pragma once
// A game-services client for tests. Each call is answered on the next tick:
// with the failure queued for that kind of call, in call order, or with
// success. It records every call the game made.
//
//   games.fail_next_sign_in("no network");
//   games.hold = true;   // answers wait until hold is cleared
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/game_services.hpp"

namespace eng {

class scripted_game_services final : public game_services {
public:
    // Every call, in order: "initialize", "sign_in", "set_display_name <name>".
    std::vector<std::string> calls;
    std::string id_given = "scripted-player";  // the player id a sign-in gives
    bool hold = false;                         // keep answers back
    std::string refusal;                       // the service's reason against the display name

    void fail_next_init(std::string message);
    void fail_next_sign_in(std::string message);
    int answers_pending() const { return static_cast<int>(answers_.size()); }

    void initialize(done_fn done) override;
    void sign_in_anonymously(done_fn done) override;
    bool is_signed_in() const override { return signed_in_; }
    std::string player_id() const override { return signed_in_ ? id_given : std::string(); }
    std::string display_name() const override { return name_; }
    void set_display_name(std::string_view name) override;
    std::string display_name_refusal() const override { return refusal; }
    void tick(world& w, float dt) override;

private:
    struct answer {
        bool sign_in = false;
        std::optional<std::string> error;
        done_fn done;
    };
    std::deque<std::optional<std::string>> init_script_, sign_in_script_;
    std::deque<answer> answers_;
    bool signed_in_ = false;
    std::string name_;
};

} // namespace eng
