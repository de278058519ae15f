/*
 * Keeps a local player's identity in the settings store and answers queued initialise and sign-in
 * calls on the frame loop. The tick stores a newly set name first, then answers the calls in
 * order; a sign-in gets an error unless an initialise was answered before it. Signing in takes the
 * stored id, or makes and stores a new one when it is absent or malformed, and builds a name from
 * the id when none is stored.
 */
#include "game/services/local_game_services.hpp"

#include <cstdio>

#include "game/core/settings_keys.hpp"
#include "platform/world.hpp"

namespace {

std::string new_player_id(eng::random_source& rng) {
    // Sixteen hex digits and the terminating zero.
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", static_cast<unsigned>(rng.next_u32()),
                  static_cast<unsigned>(rng.next_u32()));
    return text;
}

std::string default_name(const std::string& id) {
    std::string name = "PILOT-";
    // An id that starts with 3fa9 gives PILOT-3FA9.
    for (std::size_t i = 0; i < 4 && i < id.size(); ++i)
        name += static_cast<char>(id[i] >= 'a' && id[i] <= 'f' ? id[i] - 'a' + 'A' : id[i]);
    return name;
}

} // namespace

bool is_local_player_id(std::string_view id) {
    if (id.size() != 16) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

void local_game_services::initialize(done_fn done) { calls_.push_back({false, std::move(done)}); }

void local_game_services::sign_in_anonymously(done_fn done) { calls_.push_back({true, std::move(done)}); }

void local_game_services::set_display_name(std::string_view name) {
    name_ = std::string(name);
    name_to_store_ = name_;
    name_pending_ = true;
}

void local_game_services::sign_in(eng::world& w) {
    std::string id = w.store.get(keys::player_id);
    if (!is_local_player_id(id)) {
        if (w.store.has(keys::player_id))
            w.log.write("game services: stored player id is damaged; making a new one");
        id = new_player_id(own_ids_ ? ids_ : w.random);
        w.store.set(keys::player_id, id);
    }
    id_ = id;
    std::string stored = w.store.get(keys::player_name);
    name_ = stored.empty() ? default_name(id_) : stored;
    signed_in_ = true;
}

void local_game_services::use_id_seed(std::uint64_t seed) {
    ids_.reseed(seed);
    own_ids_ = true;
}

void local_game_services::reload(eng::world& w) {
    if (signed_in_) sign_in(w);
}

void local_game_services::tick(eng::world& w, float) {
    // Must precede the calls: sign_in reads the name back from the store and would otherwise
    // replace the new one with the old.
    if (name_pending_) {
        name_pending_ = false;
        w.store.set(keys::player_name, name_to_store_);
    }
    // Calls made while answering wait for the next tick.
    std::deque<call> due;
    due.swap(calls_);
    for (call& c : due) {
        std::string_view error;
        if (!c.sign_in) initialized_ = true;
        else if (!initialized_) error = "game services not initialised";
        else sign_in(w);
        if (c.done) c.done(error);
    }
}
