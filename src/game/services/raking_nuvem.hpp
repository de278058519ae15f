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
// own): it downloads that entry's run (the row's own stored run where the
// board names it, else the player's best) and plays it on a world of its
// own that stores nothing, the menu coming back as it was afterwards.
// Where the platform has a clipboard and the board's server plays its runs
// from a link, a "copy link" button (`copiar`) beside it copies that
// address (watch_link.hpp).
//
// Besides "ranking" the pop-up shows the service's other boards: tabs for
// the week ("weekly") and the day ("daily"), and a level picker over the
// level table ("level-1" ...). Each opening starts on "ranking" and its
// top list, the Part's view. Choosing another board empties the rows
// (what they showed belongs to the other board) and asks for that board's
// top list and the player's entry there; answers of a board no longer shown
// are dropped. A player ranked below the ten best gets the around-me view
// (`ao_redor`): the entries from five above to five below. The rows show
// five at a time (a row must take a fingertip), paged with the arrows.
// What the list area says when no row has anything: "LOADING...", "NO
// ENTRIES YET", "SERVER UNREACHABLE", "NOT SIGNED IN", that the board could
// not be read, or, on a service that lacks the board (the leaderboard kept
// on the device keeps "ranking" only), "ONLINE RANKING ONLY". The rank
// says "NO ENTRY YET" while the player has none on the board shown.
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
    std::vector<eng::object_ref> copiar;    // beside it, "copy link" where there is a clipboard
    std::vector<std::string> jogadores;     // code: the player id each row shows
    std::vector<std::string> corridas;      // code: the run id each row shows (empty: none named)

    // The boards. scene: each row (its cells hang under it, so a page shows
    // or hides it whole), its rank and level-time cells and the band that
    // marks the player's own entry; the tabs (all time, week, today, the
    // level) with the outline of the one shown; the level tab's caption;
    // the list's state line; the around-me switch and its caption; the page
    // arrows and the page line; how many levels the picker offers.
    std::vector<eng::object_ref> linhas, destaques;
    std::vector<eng::ref<eng::ui_text>> lugares, tempos;
    std::vector<eng::object_ref> abas;
    eng::ref<eng::ui_text> nome_fase, estado, txt_ao_redor, txt_pagina;
    eng::object_ref bt_ao_redor, bt_subir, bt_descer, bt_fase_menos, bt_fase_mais;
    int fases = 8;

    // code: the board shown, the level the picker is on, the view, the page.
    std::string quadro = "ranking";
    int fase = 1;
    bool ao_redor = false;
    int pagina = 0;
    int linhas_cheias = 0;  // rows that show an entry of the board shown
    int meu_lugar = -1;     // the player's rank there (0 for the best); -1: none known

    static constexpr int por_pagina = 5;
    static constexpr int raio = 5;  // around-me: this many above and below
    enum aba { aba_sempre, aba_semana, aba_hoje, aba_fase };

    void visit_refs(eng::ref_visitor& v) override {
        v(loading, posicaoatual, nomeatual, melhor_ponto, pop_up, offline);
        v(nomes, pontos, assistir, copiar);
        v(linhas, destaques, lugares, tempos, abas);
        v(nome_fase, estado, txt_ao_redor, txt_pagina);
        v(bt_ao_redor, bt_subir, bt_descer, bt_fase_menos, bt_fase_mais);
    }

    void update() override;   // the offline mark follows the service; the tabs' look the colour mode
    void atualizar_perfil();  // fills the pop-up; called when it opens
    eng::routine GetPlayerScore();
    eng::routine GetScores(std::string ranking_id);
    eng::routine GetAroundMe(std::string ranking_id);
    void voltar();  // bound to the close button
    void assistir_linha(int row);  // bound to a row's watch button
    void copiar_link(int row);     // bound to its copy-link button (watch_link.hpp)
    eng::routine BaixarReplay(std::string player_id, std::string run_id);

    void escolher_aba(int which);   // bound to the tabs
    void mudar_fase(int step);      // bound to the level picker's arrows
    void alternar_ao_redor();       // bound to the around-me switch
    void virar_pagina(int step);    // bound to the page arrows

    // The board id of a tab ("level-3" for the level tab on level 3).
    std::string quadro_da_aba(int which) const;
    // "1:05.3" from milliseconds; empty for none.
    static std::string tempo_texto(long long ms);
    // The part of a player name before its first '#'.
    static std::string nome_visivel(std::string_view player_name);

private:
    void mostrar_quadro(std::string id);  // shows another board, rows emptied
    void pedir();                          // asks for what the board shown needs
    void limpar_linhas();
    void preencher(const std::vector<eng::leaderboard_entry>& entries);
    void mostrar_pagina();
    void dizer_estado(std::string text);  // the list's state line; empty hides it
    void marcar_abas();
    int pedido_ = 0;  // counts board changes: an answer of an older one is dropped
};

eng::routine postar_recorde(eng::world& w, int score);
// The entry as the JSON line of the log.
std::string entry_json(const eng::leaderboard_entry& e);
