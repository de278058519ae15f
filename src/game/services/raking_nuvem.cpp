/*
 * Drives the leaderboard pop-up and, apart from it, the posting of a finished run's score. A tab,
 * level or list choice goes through mostrar_quadro, which clears the rows and raises pedido_, and
 * then pedir, which starts one routine for the player's rank and one for the list. Each of those
 * routines notes pedido_ before it waits and drops its answer if the number has moved on. List
 * answers land in preencher, which fills cells and the per-row ids that watching and link copying
 * read later. Failures end in the log or the state line, and nothing is thrown.
 */
#include "game/services/raking_nuvem.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "game/core/resource_paths.hpp"
#include "game/core/settings_keys.hpp"
#include "game/services/watch_link.hpp"
#include "game/frontend/score_text.hpp"
#include "game/services/tela_nick.hpp"
#include "platform/audio_source.hpp"
#include "platform/services/game_services.hpp"
#include "platform/ui/outline.hpp"

namespace {

constexpr const char* ranking = "ranking";
// Serves both as the limit asked of get_scores and as the threshold for the around-me button.
// Ranks count from 0, so rank 9 is the tenth place and still in the top list, while rank 10 is the
// first one below it.
constexpr int linhas_topo = 10;  // the top list's rows
constexpr eng::color ink_escolha{1, 0.84f, 0.3f, 1};  // the chosen tab's outline

void clique(eng::behaviour& b) {
    if (auto* s = b.object().get<eng::audio_source>()) s->play_one_shot(b.w().res.clip_at(paths::clique));
}

void unhandled(eng::world& w, std::string_view what, std::string_view error) {
    w.log.write("unhandled error: " + std::string(what) + ": " + std::string(error));
}

// The range is forced before the cast because converting a double that does not fit an int is
// undefined. So 12.6 shows as 13, -4 as 0, 3e9 as the largest int, and NaN or an infinity as 0.
std::string pontos_texto(double score) {
    // The service speaks in doubles; the game shows whole points.
    if (!std::isfinite(score)) score = 0;
    double most = static_cast<double>(std::numeric_limits<int>::max());
    return score_text(static_cast<int>(std::clamp(std::round(score), 0.0, most)));
}

// A platform with no game service counts as signed out, so callers need no null check of their
// own.
bool signed_in(eng::world& w) {
    eng::game_services* g = eng::game_services_of(w.svc);
    return g && g->is_signed_in();
}

// A cell whose reference is unset or gone is skipped, which lets a scene leave out any of the
// texts.
void escrever(eng::ref<eng::ui_text>& cell, std::string text) {
    if (eng::ui_text* t = cell.get()) t->text = std::move(text);
}

} // namespace

// Cuts at the first '#': "ana#1234" gives "ana". Without a '#', find returns npos and substr keeps
// the whole name.
std::string raking_nuvem::nome_visivel(std::string_view player_name) {
    return std::string(player_name.substr(0, player_name.find('#')));
}

// One line of JSON for the log. The rank goes out as the service counts it, from 0, not as the
// place shown on screen.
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
    // The slot is where the answer arrives while this routine is suspended. The predicate below
    // holds a bare pointer to it, which stays good because the routine's own shared_ptr lives
    // until the routine ends.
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
    eng::leaderboard_service* board = eng::leaderboard_of(w().svc);
    if (eng::scene_object* mark = offline.get()) {
        bool off = board && board->offline();
        // Runs every frame, so the mark is touched only on a change. Without a board it counts as
        // not offline and the mark stays hidden.
        if (mark->active_self() != off) mark->set_active(off);
    }
    // The chosen tab's outline: gold, or black on the classic green.
    const eng::color tint = w().store.get(keys::visual_retro) ? eng::color{0, 0, 0, 1} : ink_escolha;
    // All tabs get the tint here, each frame, so a switch of the visual setting shows while the
    // pop-up is open. Which outline is visible is marcar_abas's business.
    for (eng::object_ref& a : abas)
        if (eng::scene_object* o = a.get())
            if (auto* ol = o->get<eng::outline>()) ol->tint = tint;
}

void raking_nuvem::atualizar_perfil() {
    escrever(nomeatual, w().store.get(keys::nome));
    escrever(melhor_ponto, score_text(w().store.get(keys::highscore)));
    // Each opening starts on the all-time board's top list.
    if (quadro != ranking || ao_redor) mostrar_quadro(ranking);
    // Needed on its own because mostrar_quadro, which also marks the tabs, may have been skipped.
    marcar_abas();
    pedir();
}

// Gives the board id the service knows a tab by. The level tab depends on fase, so with fase 3 it
// is "level-3"; any value without a case falls to the all-time board.
std::string raking_nuvem::quadro_da_aba(int which) const {
    switch (which) {
        case aba_semana: return "weekly";
        case aba_hoje: return "daily";
        case aba_fase: return "level-" + std::to_string(fase);
        default: return ranking;
    }
}

void raking_nuvem::escolher_aba(int which) {
    // The range test leans on aba_sempre being the lowest tab value and aba_fase the highest.
    if (which < aba_sempre || which > aba_fase) return;
    clique(*this);
    std::string id = quadro_da_aba(which);
    // Choosing the tab already shown keeps its rows and just asks again, unless the list is the
    // one around the player; then the tab leads back to the top list.
    if (id != quadro || ao_redor) mostrar_quadro(std::move(id));
    pedir();
}

void raking_nuvem::mudar_fase(int step) {
    // At least 1, since the modulo below would otherwise divide by zero when there are no levels.
    const int most = std::max(fases, 1);
    // Levels count from 1, so the sum is done from 0. In C++ the remainder of a negative number is
    // negative, hence the second round: with 10 levels, level 1 and step -1 give -1, then 9, then
    // level 10.
    fase = ((fase - 1 + step) % most + most) % most + 1;  // round the table
    escrever(nome_fase, "LEVEL " + std::to_string(fase));
    clique(*this);
    mostrar_quadro(quadro_da_aba(aba_fase));
    pedir();
}

void raking_nuvem::alternar_ao_redor() {
    clique(*this);
    // Rank and mode are saved first because mostrar_quadro resets both. For the same reason
    // ao_redor is set after that call and not before it; pedir then reads it to choose the
    // request.
    const int lugar = meu_lugar;
    const bool antes = ao_redor;
    mostrar_quadro(quadro);
    ao_redor = !antes;
    meu_lugar = lugar;  // the same board: the rank stands
    escrever(posicaoatual, lugar >= 0 ? std::to_string(lugar + 1) : std::string("-"));
    if (eng::scene_object* b = bt_ao_redor.get()) b->set_active(lugar >= linhas_topo);
    escrever(txt_ao_redor, ao_redor ? "TOP 10" : "AROUND ME");
    pedir();
}

void raking_nuvem::virar_pagina(int step) {
    // Division rounded up: 10 rows at 4 a page give (10 + 3) / 4 = 3 pages. An empty list still
    // counts as one page, which keeps the clamp's upper bound from going below 0.
    const int paginas = std::max(1, (linhas_cheias + por_pagina - 1) / por_pagina);
    const int nova = std::clamp(pagina + step, 0, paginas - 1);
    // At either end the clamp gives the same page back, and the press passes without a click
    // sound.
    if (nova == pagina) return;
    clique(*this);
    pagina = nova;
    mostrar_pagina();
}

// Takes the id by value because alternar_ao_redor passes quadro itself. This leaves the board
// blank and asks for nothing; callers follow it with pedir.
void raking_nuvem::mostrar_quadro(std::string id) {
    quadro = std::move(id);
    ao_redor = false;
    ++pedido_;  // what is still on its way for the board before is dropped
    limpar_linhas();
    meu_lugar = -1;
    escrever(posicaoatual, "-");
    if (eng::scene_object* b = bt_ao_redor.get()) b->set_active(false);
    escrever(txt_ao_redor, "AROUND ME");
    // A routine made stale by the new pedido_ returns before it hides the loading mark, so it has
    // to be hidden here.
    if (eng::scene_object* l = loading.get()) l->set_active(false);
    marcar_abas();
}

// Asks for the shown board without clearing it first. With a sign-in but no board service the
// routines are still started, and they deal with the missing service themselves.
void raking_nuvem::pedir() {
    eng::leaderboard_service* board = eng::leaderboard_of(w().svc);
    if (!signed_in(w())) {
        // Rank and rows keep what they showed; with nothing shown, say why.
        if (linhas_cheias == 0) dizer_estado(board && board->offline() ? "SERVER UNREACHABLE" : "NOT SIGNED IN");
        return;
    }
    if (board && !board->has_board(quadro)) {
        dizer_estado("ONLINE RANKING ONLY");
        return;
    }
    start_routine(GetPlayerScore());
    start_routine(ao_redor ? GetAroundMe(quadro) : GetScores(quadro));
}

// Puts every row back to its unanswered look. The cell lists may differ in length, so the loop
// runs to the longest of the three main ones and checks each list before indexing it.
void raking_nuvem::limpar_linhas() {
    for (std::size_t i = 0; i < std::max({nomes.size(), pontos.size(), lugares.size()}); ++i) {
        if (i < lugares.size()) escrever(lugares[i], std::to_string(i + 1));
        if (i < nomes.size()) escrever(nomes[i], "-");
        if (i < pontos.size()) escrever(pontos[i], "-----");
        if (i < tempos.size()) escrever(tempos[i], "");
        if (eng::scene_object* b = i < assistir.size() ? assistir[i].get() : nullptr) b->set_active(false);
        if (eng::scene_object* b = i < copiar.size() ? copiar[i].get() : nullptr) b->set_active(false);
        if (eng::scene_object* d = i < destaques.size() ? destaques[i].get() : nullptr) d->set_active(false);
    }
    // Emptying the ids makes assistir_linha and copiar_link ignore rows until a new answer fills
    // them.
    jogadores.clear();
    corridas.clear();
    ranking_i = 0;
    linhas_cheias = 0;
    pagina = 0;
    dizer_estado("");
    // dizer_estado refreshes the page too, but returns early when there is no state text, so the
    // call is repeated here.
    mostrar_pagina();
}

// Writes the entries from row 0 down, over whatever was there. Rows are counted through the whole
// list, not within a page, and ranking_i ends as the number of rows written.
void raking_nuvem::preencher(const std::vector<eng::leaderboard_entry>& entries) {
    eng::leaderboard_service* board = eng::leaderboard_of(w().svc);
    eng::game_services* g = eng::game_services_of(w().svc);
    const std::string eu = g ? g->player_id() : std::string();
    ranking_i = 0;
    const bool com_tag = board && board->tags_names();
    for (const eng::leaderboard_entry& e : entries) {
        auto i = static_cast<std::size_t>(ranking_i);
        // Stops when both the name and the score columns have run out; a row with just one of them
        // is still written.
        if (i >= nomes.size() && i >= pontos.size()) break;  // no cell left for it
        // A tagging board shows the tag: equal names stay apart.
        if (i < nomes.size()) escrever(nomes[i], com_tag ? e.player_name : nome_visivel(e.player_name));
        if (i < pontos.size()) escrever(pontos[i], pontos_texto(e.score));
        // The service's rank counts from 0, so rank 0 is written as "1". A rank outside the
        // accepted range shows a dash.
        if (i < lugares.size()) escrever(lugares[i], e.rank >= 0 && e.rank < 999'999 ? std::to_string(e.rank + 1) : "-");
        if (i < tempos.size()) escrever(tempos[i], tempo_texto(e.time_ms));
        // Ids sit at the same index as the row's cells, so a row number is enough to find its
        // player and run.
        if (jogadores.size() <= i) jogadores.resize(i + 1);
        if (corridas.size() <= i) corridas.resize(i + 1);
        jogadores[i] = e.player_id;
        corridas[i] = e.run_id;
        if (eng::scene_object* b = i < assistir.size() ? assistir[i].get() : nullptr) b->set_active(board && board->keeps_replays());
        if (eng::scene_object* b = i < copiar.size() ? copiar[i].get() : nullptr) b->set_active(can_copy_watch_links(w()));
        const bool meu = !eu.empty() && e.player_id == eu;
        if (eng::scene_object* d = i < destaques.size() ? destaques[i].get() : nullptr) d->set_active(meu);
        // With 5 rows a page, a player at index 7 opens page 1, the second one. The top list does
        // not move the page.
        if (meu && ao_redor) pagina = ranking_i / por_pagina;  // the page that holds the player
        ranking_i += 1;
    }
    linhas_cheias = std::max(linhas_cheias, ranking_i);
    // The row count must be up to date before this, since setting the state text redraws the page
    // from it.
    dizer_estado(linhas_cheias == 0 ? "NO ENTRIES YET" : "");
    mostrar_pagina();
}

// Shows the rows of the current page and hides the others. It clamps pagina itself, so callers may
// set it before the number of rows is settled.
void raking_nuvem::mostrar_pagina() {
    const int paginas = std::max(1, (linhas_cheias + por_pagina - 1) / por_pagina);
    pagina = std::clamp(pagina, 0, paginas - 1);
    // While the state line speaks for an empty list, the rows' dashes step aside.
    const eng::ui_text* state = estado.get();
    const bool vazio = linhas_cheias == 0 && state && state->object().active_self();
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        const int n = static_cast<int>(i);
        // Before any answer the page shows the dashes it starts with; after
        // one, only rows with an entry.
        const bool cheia = linhas_cheias == 0 ? !vazio : n < linhas_cheias;
        // Integer division sorts rows into pages: at 5 a page, rows 0 to 4 are page 0 and rows 5
        // to 9 page 1.
        if (eng::scene_object* l = linhas[i].get()) l->set_active(cheia && n / por_pagina == pagina);
    }
    if (eng::scene_object* b = bt_subir.get()) b->set_active(paginas > 1);
    if (eng::scene_object* b = bt_descer.get()) b->set_active(paginas > 1);
    escrever(txt_pagina, paginas > 1 ? std::to_string(pagina + 1) + "/" + std::to_string(paginas) : std::string());
}

// An empty text hides the line. The page is redrawn because mostrar_pagina looks at whether this
// line is active to decide if the dashes of an empty list show.
void raking_nuvem::dizer_estado(std::string text) {
    eng::ui_text* t = estado.get();
    if (!t) return;
    t->object().set_active(!text.empty());
    t->text = std::move(text);
    mostrar_pagina();
}

// Works the tab out from quadro, so the marking cannot drift from the board shown. An id that
// matches no case marks the all-time tab.
void raking_nuvem::marcar_abas() {
    int shown = aba_sempre;
    if (quadro == "weekly") shown = aba_semana;
    else if (quadro == "daily") shown = aba_hoje;
    else if (quadro.rfind("level-", 0) == 0) shown = aba_fase;
    for (std::size_t i = 0; i < abas.size(); ++i)
        if (eng::scene_object* o = abas[i].get())
            if (auto* ol = o->get<eng::outline>()) ol->set_enabled(static_cast<int>(i) == shown);
    escrever(nome_fase, "LEVEL " + std::to_string(fase));
}

// Fills in the player's own place and decides whether the around-me button shows. It runs beside
// the list request, and either answer may come first.
eng::routine raking_nuvem::GetPlayerScore() {
    const int meu = pedido_;
    const std::string id = quadro;
    if (!w().store.get(keys::gravou)) {
        // Nothing was ever posted, so no board has the player: said, not asked.
        escrever(posicaoatual, "NO ENTRY YET");
        co_return;
    }
    eng::leaderboard_service* board = eng::leaderboard_of(w().svc);
    if (!board) {
        unhandled(w(), "leaderboard own entry", "no leaderboard service on this platform");
        co_return;
    }
    auto slot = std::make_shared<eng::answer_slot<std::optional<eng::leaderboard_entry>>>();
    board->get_player_score(id, slot->filler());
    auto ready = [s = slot.get()] { return s->done; };
    co_await eng::wait_until(ready);
    if (meu != pedido_) co_return;  // another board is shown now
    if (slot->error == eng::no_entry_error) {
        escrever(posicaoatual, "NO ENTRY YET");
        co_return;
    }
    if (!slot->error.empty() || !slot->value) {
        unhandled(w(), "leaderboard own entry", slot->error.empty() ? "no entry in the answer" : slot->error);
        co_return;
    }
    // The rank came from outside: one past a billion is no rank of ours.
    const int rank = slot->value->rank;
    // The bound also keeps rank + 1 within an int.
    const bool sane = rank >= 0 && rank < 1'000'000'000;
    escrever(posicaoatual, sane ? std::to_string(rank + 1) : std::string("-"));
    // Kept as the service counts it, from 0, with -1 for unknown; alternar_ao_redor adds the 1
    // back when it shows the place again.
    meu_lugar = sane ? rank : -1;
    // Below the ten best, the entries round the player are a tap away.
    if (eng::scene_object* b = bt_ao_redor.get()) b->set_active(ao_redor || (sane && rank >= linhas_topo));
}

// The id is taken by value so that the routine keeps its own copy across the wait, when quadro may
// already name another board.
eng::routine raking_nuvem::GetScores(std::string ranking_id) {
    const int meu = pedido_;
    eng::leaderboard_service* board = eng::leaderboard_of(w().svc);
    if (!board) {
        unhandled(w(), "leaderboard top list", "no leaderboard service on this platform");
        co_return;
    }
    if (eng::scene_object* l = loading.get()) l->set_active(true);
    // Rows from an earlier answer for this board stay readable during a refresh, so the text
    // appears only over an empty list.
    if (linhas_cheias == 0) dizer_estado("LOADING...");
    auto slot = std::make_shared<eng::answer_slot<std::vector<eng::leaderboard_entry>>>();
    board->get_scores(ranking_id, linhas_topo, slot->filler());
    auto ready = [s = slot.get()] { return s->done; };
    co_await eng::wait_until(ready);
    // This comes before the loading mark is touched: by now the mark may belong to the newer
    // board's request.
    if (meu != pedido_) co_return;  // another board is shown now
    if (eng::scene_object* l = loading.get()) l->set_active(false);
    if (!slot->error.empty()) {
        // The rows keep their texts; the offline mark (when the server is
        // not there) says the rest, and the next opening asks again.
        unhandled(w(), "leaderboard top list", slot->error);
        if (linhas_cheias == 0) dizer_estado(board->offline() ? "SERVER UNREACHABLE" : "THE BOARD COULD NOT BE READ");
        co_return;
    }
    preencher(slot->value);
}

// Same course as GetScores, with raio as the radius asked for. Here a player without an entry is
// an expected answer, so it gets its own text and no log line.
eng::routine raking_nuvem::GetAroundMe(std::string ranking_id) {
    const int meu = pedido_;
    eng::leaderboard_service* board = eng::leaderboard_of(w().svc);
    if (!board) co_return;
    if (eng::scene_object* l = loading.get()) l->set_active(true);
    dizer_estado("LOADING...");
    auto slot = std::make_shared<eng::answer_slot<std::vector<eng::leaderboard_entry>>>();
    board->get_around_me(ranking_id, raio, slot->filler());
    auto ready = [s = slot.get()] { return s->done; };
    co_await eng::wait_until(ready);
    if (meu != pedido_) co_return;
    if (eng::scene_object* l = loading.get()) l->set_active(false);
    if (slot->error == eng::no_entry_error) {
        dizer_estado("NO ENTRY YET");
        co_return;
    }
    if (!slot->error.empty()) {
        w().log.write("leaderboard: the entries round the player could not be had: " + slot->error);
        dizer_estado(board->offline() ? "SERVER UNREACHABLE" : "THE BOARD COULD NOT BE READ");
        co_return;
    }
    preencher(slot->value);
}

// Cuts to tenths and does not round: 83456 ms is 834 tenths, so 1 minute, 23 seconds and 4 tenths,
// "1:23.4". A negative time leaves the cell empty.
std::string raking_nuvem::tempo_texto(long long ms) {
    if (ms < 0) return {};
    const long long tenths = ms / 100;
    const long long minutes = tenths / 600, seconds = tenths / 10 % 60, tenth = tenths % 10;
    std::string s = std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds) + "." + std::to_string(tenth);
    return s;
}

void raking_nuvem::assistir_linha(int row) {
    auto i = static_cast<std::size_t>(row);
    // The sign is tested before the index is used, since a negative row turns into a huge unsigned
    // number. An empty id means the row has no player to ask for.
    if (row < 0 || i >= jogadores.size() || jogadores[i].empty()) return;
    start_routine(BaixarReplay(jogadores[i], i < corridas.size() ? corridas[i] : std::string()));
}

void raking_nuvem::copiar_link(int row) {
    auto i = static_cast<std::size_t>(row);
    if (row < 0 || i >= jogadores.size() || jogadores[i].empty()) return;
    copy_watch_link(w(), jogadores[i], i < corridas.size() ? corridas[i] : std::string());
}

// Fetches a run and hands its bytes to the viewer. Both ids are copies, so a board change that
// clears jogadores and corridas during the wait does not disturb them.
eng::routine raking_nuvem::BaixarReplay(std::string player_id, std::string run_id) {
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
    // The row's own run (a week's best is not always the all-time one).
    if (!run_id.empty()) board->get_run(run_id, slot->filler());
    else board->get_replay(player_id, slot->filler());
    auto ready = [s = slot.get()] { return s->done; };
    co_await eng::wait_until(ready);
    // The object is looked up afresh, as the pointer taken before the wait may no longer be good.
    if (eng::scene_object* after = loading.get()) after->set_active(was_loading);
    if (!slot->error.empty()) {
        w().log.write("leaderboard: the entry's replay could not be had: " + slot->error);
        co_return;
    }
    viewer->watch_run(std::move(slot->value));
}

void raking_nuvem::voltar() { fechar_pop_up(*this, pop_up); }
