#pragma once
// A leaderboard row's run as a link anyone can open: the server's page that
// plays it in a browser's watcher (SERVER/watch/run/RUN_ID, or the player's
// best run, SERVER/watch/PLAYER_ID), copied to the platform's clipboard.
#include <string>
#include <string_view>

#include "platform/world.hpp"

// The link, or empty when the server is unknown or neither id is one the
// server gives (lower-case hex: a player id of 32 digits, a run id of 64).
std::string watch_address(std::string_view server, std::string_view player_id, std::string_view run_id);
// Whether rows' links can be copied here: a clipboard, and a board whose runs
// a server's pages play.
bool can_copy_watch_links(const eng::world& w);
// Copies the row's link; false (and logged) where it cannot.
bool copy_watch_link(eng::world& w, std::string_view player_id, std::string_view run_id);
