#include "game/services/raking_nuvem.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "game/core/settings_keys.hpp"
#include "game/frontend/score_text.hpp"
#include "game/services/tela_nick.hpp"
#include "platform/services/game_services.hpp"

namespace {

constexpr const char* ranking = "ranking";
constexpr int linhas = 10;

void unhandled(eng::world& w, std::string_view what, std::string_view error) {
    w.log.write("unhandled error: " + std::string(what) + ": " + std::string(error));
}

std::string pontos_texto(double score) {
    // The service speaks in doubles; the game shows whole points.
    if (!std::isfinite(score)) score = 0;
    double most = static_cast<double>(std::numeric_limits<int>::max());
    return score_text(static_cast<int>(std::clamp(std::round(score), 0.0, most)));
}

bool signed_in(eng::world& w) {
    eng::game_services* g = eng::game_services_of(w.svc);
    return g && g->is_signed_in();
}

void escrever(eng::ref<eng::ui_text>& cell, std::string text) {
    if (eng::ui_text* t = cell.get()) t->text = std::move(text);
}

} // namespace

std::string raking_nuvem::nome_visivel(std::string_view player_name) {
    return std::string(player_name.substr(0, player_name.find('#')));
}

std::string entry_json(const eng::leaderboard_entry& e) {
    nlohmann::json j = {{"playerId", e.player_id}, {"playerName", e.player_name}, {"rank", e.rank},
                        {"score", e.score}};
    // A name may hold any bytes: the writer replaces what is not UTF-8.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

eng::routine postar_recorde(eng::world& w, int score) {
    eng::leaderboard_service* board = eng::leaderboard_of(w.svc);
    if (!board) {
        unhandled(w, "leaderboard post", "no leaderboard service on this platform");
        co_return;
    }
    auto slot = std::make_shared<eng::answer_slot<std::optional<eng::leaderboard_entry>>>();
    board->add_score(ranking, score, slot->filler());
    auto ready = [s = slot.get()] { return s->done; };
    co_await eng::wait_until(ready);
    if (!slot->error.empty() && !signed_in(w)) {
        // Not signed in (no start-up scene, no network) is a state the game
        // expects: the pop-up shows only what is stored, and the post waits
        // for a menu start after a sign-in.
        w.log.write("leaderboard post: not signed in, so the high score is not posted (" + slot->error + ")");
        co_return;
    }
    if (!slot->error.empty() || !slot->value) {
        unhandled(w, "leaderboard post", slot->error.empty() ? "no entry in the answer" : slot->error);
        co_return;
    }
    w.log.write(entry_json(*slot->value));
}

void raking_nuvem::update() {
    eng::scene_object* mark = offline.get();
    if (!mark) return;
    eng::leaderboard_service* board = eng::leaderboard_of(w().svc);
    bool off = board && board->offline();
    if (mark->active_self() != off) mark->set_active(off);
}

void raking_nuvem::atualizar_perfil() {
    escrever(nomeatual, w().store.get(keys::nome));
    escrever(melhor_ponto, score_text(w().store.get(keys::highscore)));
    if (!signed_in(w())) return;  // rank and rows keep what they showed
    start_routine(GetPlayerScore());
    start_routine(GetScores(ranking));
}

eng::routine raking_nuvem::GetPlayerScore() {
    if (!w().store.get(keys::gravou)) co_return;
    eng::leaderboard_service* board = eng::leaderboard_of(w().svc);
    if (!board) {
        unhandled(w(), "leaderboard own entry", "no leaderboard service on this platform");
        co_return;
    }
    auto slot = std::make_shared<eng::answer_slot<std::optional<eng::leaderboard_entry>>>();
    board->get_player_score(ranking, slot->filler());
    auto ready = [s = slot.get()] { return s->done; };
    co_await eng::wait_until(ready);
    if (!slot->error.empty() || !slot->value) {
        unhandled(w(), "leaderboard own entry", slot->error.empty() ? "no entry in the answer" : slot->error);
        co_return;
    }
    // The rank came from outside: one past a billion is no rank of ours.
    const int rank = slot->value->rank;
    escrever(posicaoatual, rank >= 0 && rank < 1'000'000'000 ? std::to_string(rank + 1) : std::string("-"));
}

eng::routine raking_nuvem::GetScores(std::string ranking_id) {
    eng::leaderboard_service* board = eng::leaderboard_of(w().svc);
    if (!board) {
        unhandled(w(), "leaderboard top list", "no leaderboard service on this platform");
        co_return;
    }
    if (eng::scene_object* l = loading.get()) l->set_active(true);
    auto slot = std::make_shared<eng::answer_slot<std::vector<eng::leaderboard_entry>>>();
    board->get_scores(ranking_id, linhas, slot->filler());
    auto ready = [s = slot.get()] { return s->done; };
    co_await eng::wait_until(ready);
    if (eng::scene_object* l = loading.get()) l->set_active(false);
    if (!slot->error.empty()) {
        // The rows keep their texts; the offline mark (when the server is
        // not there) says the rest, and the next opening asks again.
        unhandled(w(), "leaderboard top list", slot->error);
        co_return;
    }
    ranking_i = 0;
    const bool com_tag = board->tags_names();
    for (const eng::leaderboard_entry& e : slot->value) {
        auto i = static_cast<std::size_t>(ranking_i);
        // A tagging board shows the tag: equal names stay apart.
        if (i < nomes.size()) escrever(nomes[i], com_tag ? e.player_name : nome_visivel(e.player_name));
        if (i < pontos.size()) escrever(pontos[i], pontos_texto(e.score));
        if (jogadores.size() <= i) jogadores.resize(i + 1);
        jogadores[i] = e.player_id;
        if (eng::scene_object* b = i < assistir.size() ? assistir[i].get() : nullptr) b->set_active(board->keeps_replays());
        ranking_i += 1;
    }
}

void raking_nuvem::assistir_linha(int row) {
    auto i = static_cast<std::size_t>(row);
    if (row < 0 || i >= jogadores.size() || jogadores[i].empty()) return;
    start_routine(BaixarReplay(jogadores[i]));
}

eng::routine raking_nuvem::BaixarReplay(std::string player_id) {
    eng::leaderboard_service* board = eng::leaderboard_of(w().svc);
    eng::run_viewer* viewer = w().svc ? w().svc->viewer : nullptr;
    if (!board || !viewer) {
        w().log.write("leaderboard: replays cannot be watched on this platform");
        co_return;
    }
    // `loading` shows while the run comes, and then as it was before.
    eng::scene_object* l = loading.get();
    const bool was_loading = l && l->active_self();
    if (l) l->set_active(true);
    auto slot = std::make_shared<eng::answer_slot<std::vector<std::uint8_t>>>();
    board->get_replay(player_id, slot->filler());
    auto ready = [s = slot.get()] { return s->done; };
    co_await eng::wait_until(ready);
    if (eng::scene_object* after = loading.get()) after->set_active(was_loading);
    if (!slot->error.empty()) {
        w().log.write("leaderboard: the entry's replay could not be had: " + slot->error);
        co_return;
    }
    viewer->watch_run(std::move(slot->value));
}

void raking_nuvem::voltar() { fechar_pop_up(*this, pop_up); }
