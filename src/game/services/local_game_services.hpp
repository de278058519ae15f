#pragma once
// The game-services client of a device without an online account: it
// initialises and signs in anonymously at once (answered on the next tick),
// and gives the player a stable id of its own, kept in the settings store
// under "player_id" (16 hex digits, made from the world's random source on
// the first sign-in). The display name is "PILOT-" and the id's first four
// digits until the game sets one; a set name is kept under "player_name".
#include <deque>
#include <string>

#include "platform/services/game_services.hpp"

class local_game_services final : public eng::game_services {
public:
    void initialize(done_fn done) override;
    void sign_in_anonymously(done_fn done) override;
    bool is_signed_in() const override { return signed_in_; }
    std::string player_id() const override { return id_; }
    std::string display_name() const override { return name_; }
    void set_display_name(std::string_view name) override;
    void tick(eng::world& w, float dt) override;

private:
    struct call {
        bool sign_in = false;
        done_fn done;
    };
    void sign_in(eng::world& w);

    std::deque<call> calls_;
    bool initialized_ = false;
    bool signed_in_ = false;
    std::string id_;
    std::string name_;
    std::string name_to_store_;
    bool name_pending_ = false;
};

// True for ids this client makes: 16 lowercase hex digits.
bool is_local_player_id(std::string_view id);
