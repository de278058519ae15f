/*
 * Builds the table of named readers over the run state: a row pairs a public name with a function
 * that gives the field's present value as JSON text. Fixed rows come first, then those generated
 * for spawners, enemies and bosses, then a short closing group. The rows hold no run state of
 * their own, so one table serves whichever run_state is passed in. state_hash folds names and
 * values in row order, so adding, renaming or moving a row changes its result.
 */
#include "game/host/run_state_fields.hpp"

#include <nlohmann/json.hpp>

#include "game/bosses/boss_kinds.hpp"
#include "game/core/run_state.hpp"
#include "game/core/tiro_player_pool.hpp"
#include "game/enemies/enemy_kinds.hpp"
#include "game/level/levels.hpp"
#include "game/options/MusicPlayer.hpp"
#include "game/services/ads.hpp"

namespace {

// Values as JSON text; names may hold any bytes, so the writer replaces
// what is not UTF-8 instead of failing.
template <class T>
std::string json_value(const T& v) {
    // The -1 writes compact text without line breaks or indentation; the hash takes this text as
    // it is, so another format would change it.
    return nlohmann::json(v).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
// An object is written by its name, not its address, so the text can agree between two processes.
// A null pointer gives a bare null, which stays apart from an object named "null", as that one is
// quoted.
template <class T>
std::string json_object(const T* p) { return p ? json_value(p->object().name) : "null"; }

using field = run_state_field;
using S = run_state;

// A row per field of every member of a family, named after the member's
// row: "respawinimigo.onda", "inimigo3.destroi", "boss2.passouboss".
void add_spawner_rows(std::vector<field>& rows) {
    for (int fase = 1; fase <= level_count; ++fase) {
        const single_level_member* row = single_level_row(fase);
        if (!row) continue;
        // Levels count from 1 and solo from 0, so level 3 reads solo[2], even when a level before
        // it has no row and was skipped. The readers outlive this loop, so they capture the index
        // by value.
        const std::size_t i = static_cast<std::size_t>(fase - 1);
        std::string name(row->name);
        rows.push_back({name + ".tempo", [i](const S& s) { return json_value(s.solo[i].tempo); }});
        rows.push_back({name + ".timer", [i](const S& s) { return json_value(s.solo[i].timer); }});
        // Only level 1's wave counter is a row, as it always was.
        if (fase == 1) rows.push_back({name + ".onda", [i](const S& s) { return json_value(s.solo[i].onda); }});
    }
}

void add_enemy_rows(std::vector<field>& rows) {
    // Name and value are paired by index alone: the state's enemies must stand in the order of
    // enemy_kinds. The bosses below follow the same rule.
    for (std::size_t i = 0; i < enemy_kinds.size(); ++i)
        rows.push_back({std::string(enemy_kinds[i].name) + ".destroi",
                        [i](const S& s) { return json_value(s.enemies[i].destroi); }});
}

void add_boss_rows(std::vector<field>& rows) {
    for (std::size_t i = 0; i < boss_kinds.size(); ++i) {
        std::string name(boss_kinds[i].name);
        rows.push_back({name + ".destroi", [i](const S& s) { return json_value(s.bosses[i].destroi); }});
        rows.push_back({name + ".ganhou", [i](const S& s) { return json_value(s.bosses[i].ganhou); }});
        rows.push_back({name + ".passouboss", [i](const S& s) { return json_value(s.bosses[i].passouboss); }});
    }
}

std::vector<field> make_table() {
    std::vector<field> rows = {
        {"tiro_player_pool.SharedInstance", [](const S& s) { return json_object(s.pool); }},
        {"personagem.vida", [](const S& s) { return json_value(s.ship.vida); }},
        {"personagem.final", [](const S& s) { return json_value(s.ship.final); }},
        {"personagem.visual_retro", [](const S& s) { return json_value(s.ship.visual_retro); }},
        {"personagem.extra", [](const S& s) { return json_value(s.ship.extra); }},
        {"personagem.fim", [](const S& s) { return json_value(s.ship.fim); }},
        {"personagem.fim2", [](const S& s) { return json_value(s.ship.fim2); }},
        {"personagem.acabouvida", [](const S& s) { return json_value(s.ship.acabouvida); }},
        {"botoes.especialint", [](const S& s) { return json_value(s.specials.especialint); }},
        {"botoes.especial_i", [](const S& s) { return json_value(s.specials.especial_i); }},
        {"respawinimigos.tempo", [](const S& s) { return json_value(s.level.tempo); }},
        {"respawinimigos.timer", [](const S& s) { return json_value(s.level.timer); }},
        {"respawinimigos.ganhoub", [](const S& s) { return json_value(s.level.ganhoub); }},
        {"respawinimigos.fase", [](const S& s) { return json_value(s.level.fase); }},
        {"respawinimigos.pontos", [](const S& s) { return json_value(s.level.pontos); }},
        {"respawinimigos.drop", [](const S& s) { return json_value(s.level.drop); }},
    };
    add_spawner_rows(rows);
    add_enemy_rows(rows);
    add_boss_rows(rows);
    std::vector<field> last = {
        {"ads.Instance", [](const S& s) { return json_object(s.ad_manager); }},
        {"ads.tempo", [](const S& s) { return json_value(s.ad_tempo); }},
        {"tela_nick.pop_nick", [](const S& s) { return json_value(s.pop_nick); }},
        {"MusicPlayer._instance", [](const S& s) { return json_object(s.music); }},
    };
    rows.insert(rows.end(), last.begin(), last.end());
    return rows;
}

} // namespace

const std::vector<run_state_field>& run_state_fields() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<run_state_field> table = make_table();
    return table;
}
