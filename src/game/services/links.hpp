#pragma once
// The web addresses the game opens: fixed https addresses kept here, in one
// place, and never built from anything a player or a file can change.
// Opening goes through the platform's url_opener (the desktop hands the
// address to its own handler; a headless run logs it).
#include <string>

#include "game/frontend/aviso.hpp"
#include "platform/services/services.hpp"
#include "platform/world.hpp"

namespace links {

inline constexpr const char* package_id = "net.parsecpatrol.game";
// The game's page in the store: a fixed prefix followed by the package id.
inline constexpr const char* store_page = "https://store.parsecpatrol.net/app/net.parsecpatrol.game";
// The store page of our other game.
inline constexpr const char* other_game_page = "https://store.parsecpatrol.net/app/net.parsecpatrol.asteroidhaul";
inline constexpr const char* privacy_policy = "https://parsecpatrol.net/privacy";
inline constexpr const char* terms_of_use = "https://parsecpatrol.net/terms";

// Opens one of the addresses above; when nothing opens it, the player is
// told so on screen (and the log says why).
inline void open(eng::world& w, const char* address) {
    if (w.svc && w.svc->urls) {
        if (!w.svc->urls->open(address)) mostrar_aviso(w, "THIS LINK CANNOT OPEN HERE");
        return;
    }
    w.log.write(std::string("links: nothing opens addresses here; not opened: ") + address);
    mostrar_aviso(w, "THIS LINK CANNOT OPEN HERE");
}

} // namespace links
