#pragma once
// The game-services client of a device without an online account: it
// initialises and signs in anonymously at once (answered on the next tick),
// and gives the player a stable id of its own, kept in the settings store
// under "player_id" (16 hex digits, made on the first sign-in of a profile:
// from the front-end's own entropy when it gives some, so two machines never
// share a player, else from the world's random source, as seeded runs
// need). The display name is "PILOT-" and the id's first four digits until
// the game sets one; a set name is kept under "player_name".
#include <cstdint>
#include <deque>
#include <string>

#include "platform/random_source.hpp"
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

    // New ids are drawn from a source of this seed (the front-end's entropy)
    // rather than from the world's.
    void use_id_seed(std::uint64_t seed);
    // The store changed under us (the demo ended): a signed-in player is
    // read again from it, or made anew for a fresh profile.
    void reload(eng::world& w);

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
    bool own_ids_ = false;
    eng::random_source ids_;
};

// True for ids this client makes: 16 lowercase hex digits.
bool is_local_player_id(std::string_view id);
