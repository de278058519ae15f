/*
 * Chains initialisation, sign-in and the caller's continuation through nested callbacks, so a step
 * is requested only after the one before it reported an empty error string, which means success.
 */
#include "game/frontend/startup_services.hpp"

#include <string>

#include "platform/services/game_services.hpp"

namespace {

void unhandled(eng::world& w, std::string_view what, std::string_view error) {
    w.log.write("unhandled error: " + std::string(what) + ": " + std::string(error));
}

} // namespace

// Without a games client, `then` is never called. The callbacks keep their own copy of `then` and
// a plain pointer to the world, so the world must outlive the answers.
void start_services_sequence(eng::world& w, std::function<void()> then) {
    eng::game_services* games = eng::game_services_of(w.svc);
    if (!games) {
        unhandled(w, "game services", "no client on this platform; not signed in, ads not started");
        return;
    }
    eng::world* wp = &w;
    games->initialize([wp, games, then](std::string_view error) {
        if (!error.empty()) {
            unhandled(*wp, "game services initialisation failed", error);
            return;
        }
        games->sign_in_anonymously([wp, then](std::string_view error2) {
            if (!error2.empty()) {
                unhandled(*wp, "anonymous sign-in failed", error2);
                return;
            }
            // An empty function is allowed: the sequence then simply ends after sign-in.
            if (then) then();
        });
    });
}
