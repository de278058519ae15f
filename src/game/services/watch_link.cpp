/*
 * Turns a row's ids into a web address and puts it on the clipboard. Copying first asks whether
 * this platform and board allow it, then builds the address, then hands it over; each way of
 * failing logs its own line and returns false.
 */
#include "game/services/watch_link.hpp"

#include "platform/services/leaderboard_service.hpp"
#include "platform/services/services.hpp"

namespace {

bool lower_hex(std::string_view id, std::size_t digits) {
    if (id.size() != digits) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

} // namespace

std::string watch_address(std::string_view server, std::string_view player_id, std::string_view run_id) {
    while (!server.empty() && server.back() == '/') server.remove_suffix(1);
    if (server.empty()) return {};
    // A well-formed run id wins, so the player id counts only when the run id is empty or
    // malformed.
    if (lower_hex(run_id, 64)) return std::string(server) + "/watch/run/" + std::string(run_id);
    if (lower_hex(player_id, 32)) return std::string(server) + "/watch/" + std::string(player_id);
    return {};
}

bool can_copy_watch_links(const eng::world& w) {
    const eng::leaderboard_service* board = eng::leaderboard_of(w.svc);
    return board && w.svc->clipboard && board->keeps_replays() && !board->watch_origin().empty();
}

bool copy_watch_link(eng::world& w, std::string_view player_id, std::string_view run_id) {
    if (!can_copy_watch_links(w)) {
        w.log.write("leaderboard: links to runs cannot be copied here");
        return false;
    }
    // The board needs no null test here: the check above has already returned if there is none.
    const std::string link = watch_address(eng::leaderboard_of(w.svc)->watch_origin(), player_id, run_id);
    if (link.empty()) {
        w.log.write("leaderboard: this row has no run to link to");
        return false;
    }
    if (!w.svc->clipboard->copy(link)) {
        w.log.write("leaderboard: the clipboard did not take the link");
        return false;
    }
    w.log.write("leaderboard: copied the link to the run: " + link);
    return true;
}
