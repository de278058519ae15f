#pragma once
// The leaderboard pop-up of the menu: the player's nickname, high score and
// rank, and the ten best entries of the leaderboard "ranking". The two
// fetches run side by side while the player is signed in; `loading` shows
// while the top list is on its way, and only then: a fetch that fails
// leaves the rows as they were and the offline mark to say why, and the
// next opening asks again. Rows the answer does not reach keep what they
// showed. A name shows up to its first '#', the tag the service adds,
// except where the tag is what tells equal names apart (the server's).
//
// While the service cannot be reached, a small "offline" mark shows in the
// title band (`offline`, an object of the pop-up's own beyond the fields
// below); the stored nickname and high score show as always.
//
// Where the board keeps each entry's replay (the leaderboard server), each
// filled row shows a small watch button (`assistir`, also the pop-up's
// own): it downloads that entry's run and plays it on a world of its own
// that stores nothing, the menu coming back as it was afterwards.
//
// postar_recorde() is the post of the high score at each menu start
// (controlemenu.AddScore); its answer is logged as one JSON line.
#include <string>
#include <string_view>
#include <vector>

#include "platform/animator.hpp"
#include "platform/services/leaderboard_service.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"

class raking_nuvem final : public eng::behaviour_of<raking_nuvem> {
public:
    eng::object_ref loading;  // shown while the top list is fetched
    eng::ref<eng::ui_text> posicaoatual, nomeatual, melhor_ponto;
    std::vector<eng::ref<eng::ui_text>> nomes, pontos;  // the rows' cells, at least 10 each
    eng::ref<eng::animator> pop_up;
    std::string leaderboardId = "ranking";  // not read by code
    int ranking_i = 0;                      // code: the row filled next
    eng::object_ref offline;                // shown while the service cannot be reached
    std::vector<eng::object_ref> assistir;  // each row's watch button
    std::vector<std::string> jogadores;     // code: the player id each row shows

    void visit_refs(eng::ref_visitor& v) override {
        v(loading, posicaoatual, nomeatual, melhor_ponto, pop_up, offline);
        v(nomes, pontos, assistir);
    }

    void update() override;   // the offline mark follows the service
    void atualizar_perfil();  // fills the pop-up; called when it opens
    eng::routine GetPlayerScore();
    eng::routine GetScores(std::string ranking_id);
    void voltar();  // bound to the close button
    void assistir_linha(int row);  // bound to a row's watch button
    eng::routine BaixarReplay(std::string player_id);

    // The part of a player name before its first '#'.
    static std::string nome_visivel(std::string_view player_name);
};

// Posts a high score to "ranking" and logs the entry that comes back as
// JSON; a failure is logged as an unhandled error, except the refusal of a
// player who is not signed in, which gets a plain log line. Nothing is
// retried.
eng::routine postar_recorde(eng::world& w, int score);
// The entry as the JSON line of the log.
std::string entry_json(const eng::leaderboard_entry& e);
