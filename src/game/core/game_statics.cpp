/*
 * Builds a table that pairs a name with a reader for each listed static, and resets, saves or
 * restores the statics as a group. A row holds a function, not a value, so the table is made once
 * and each call of a reader still gives the current state. The fixed rows come first, then those
 * generated from the spawner, enemy and boss type lists, then a few closing ones. A caller that
 * wants the lasting statics back has to save them before the reset and restore them after it.
 */
#include "game/core/game_statics.hpp"

#include <type_traits>

#include <nlohmann/json.hpp>

#include "game/bosses/bosses.hpp"
#include "game/core/tiro_player_pool.hpp"
#include "game/enemies/inimigos.hpp"
#include "game/hud/botoes.hpp"
#include "game/level/respawinimigos.hpp"
#include "game/level/single_level/spawners.hpp"
#include "game/results/corrida.hpp"
#include "game/options/MusicPlayer.hpp"
#include "game/ship/personagem.hpp"
#include "game/services/ads.hpp"
#include "game/services/tela_nick.hpp"

namespace {

// Values as JSON text; names may hold any bytes, so the writer replaces
// what is not UTF-8 instead of failing.
template <class T>
std::string json_value(const T& v) {
    // An indent of -1 keeps the text on one line. A string comes out quoted and escaped, and a
    // float that is not finite comes out as null.
    return nlohmann::json(v).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
// A pointer static is shown as the name of the object its component sits on. The pointer is
// followed, so it must be null or point to something still alive.
template <class T>
std::string json_object(const T* p) { return p ? json_value(p->object().name) : "null"; }

// A row per static of every member of a family, named after the member's
// row: "inimigo3.destroi", "boss2.passouboss", "respawinimigo.onda".
template <class T>
void add_spawner_rows(std::vector<static_entry>& rows) {
    // The level's row supplies the name prefix; a spawner whose level has no row adds nothing to
    // the table.
    const single_level_member* row = single_level_row(T::level);
    if (!row) return;
    std::string name(row->name);
    rows.push_back({name + ".tempo", [] { return json_value(T::tempo); }});
    rows.push_back({name + ".timer", [] { return json_value(T::timer); }});
    // Only a static int passes this test; a member of another type, or one that is not static, has
    // a different pointer type and gets no row. The test still names onda, so every T must have a
    // member called that.
    if constexpr (std::is_same_v<decltype(&T::onda), int*>)
        rows.push_back({name + ".onda", [] { return json_value(T::onda); }});
}

template <class T>
void add_enemy_rows(std::vector<static_entry>& rows) {
    rows.push_back({std::string(enemy_row(T::id).name) + ".destroi", [] { return json_value(T::destroi); }});
}

template <class T>
void add_boss_rows(std::vector<static_entry>& rows) {
    std::string name(boss_row(T::id).name);
    rows.push_back({name + ".destroi", [] { return json_value(T::destroi); }});
    rows.push_back({name + ".ganhou", [] { return json_value(T::ganhou); }});
    rows.push_back({name + ".passouboss", [] { return json_value(T::passouboss); }});
}

std::vector<static_entry> make_table() {
    std::vector<static_entry> rows = {
        {"tiro_player_pool.SharedInstance", [] { return json_object(tiro_player_pool::SharedInstance); }},
        {"personagem.vida", [] { return json_value(personagem::vida); }},
        {"personagem.final", [] { return json_value(personagem::final); }},
        {"personagem.visual_retro", [] { return json_value(personagem::visual_retro); }},
        {"personagem.extra", [] { return json_value(personagem::extra); }},
        {"personagem.fim", [] { return json_value(personagem::fim); }},
        {"personagem.fim2", [] { return json_value(personagem::fim2); }},
        {"personagem.acabouvida", [] { return json_value(personagem::acabouvida); }},
        {"botoes.especialint", [] { return json_value(botoes::especialint); }},
        {"botoes.especial_i", [] { return json_value(botoes::especial_i); }},
        {"respawinimigos.tempo", [] { return json_value(respawinimigos::tempo); }},
        {"respawinimigos.timer", [] { return json_value(respawinimigos::timer); }},
        {"respawinimigos.ganhoub", [] { return json_value(respawinimigos::ganhoub); }},
        {"respawinimigos.fase", [] { return json_value(respawinimigos::fase); }},
        {"respawinimigos.pontos", [] { return json_value(respawinimigos::pontos); }},
        {"respawinimigos.drop", [] { return json_value(respawinimigos::drop); }},
    };
    // The lambda takes its type as a template argument and has no parameters, so each row's reader
    // is bound to its class at compile time.
    spawner_types::for_each([&rows]<class T>() { add_spawner_rows<T>(rows); });
    enemy_types::for_each([&rows]<class T>() { add_enemy_rows<T>(rows); });
    boss_types::for_each([&rows]<class T>() { add_boss_rows<T>(rows); });
    std::vector<static_entry> last = {
        {"ads.Instance", [] { return json_object(ads::Instance()); }},
        {"ads.tempo", [] { return json_value(ads::tempo); }},
        {"tela_nick.pop_nick", [] { return json_value(tela_nick::pop_nick); }},
        {"MusicPlayer._instance", [] { return json_object(MusicPlayer::_instance); }},
    };
    rows.insert(rows.end(), last.begin(), last.end());
    return rows;
}

} // namespace

const std::vector<static_entry>& game_statics() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<static_entry> table = make_table();
    return table;
}

// Nothing ties this list to the table: a class with a new static needs both its row and its reset.
// corrida is reset here without having a row.
void reset_game_statics() {
    tiro_player_pool::reset_statics();
    personagem::reset_statics();
    botoes::reset_statics();
    ads::reset_statics();
    tela_nick::reset_statics();
    MusicPlayer::reset_statics();
    respawinimigos::reset_statics();
    reset_spawner_statics();
    reset_enemy_statics();
    reset_boss_statics();
    corrida::reset_statics();
}

// Copies the pointers only and takes no ownership, so both objects must still be alive when they
// are put back.
lasting_statics keep_lasting_statics() {
    return {.manager = ads::instance, .ads_tempo = ads::tempo, .music = MusicPlayer::_instance,
            .pop_nick = tela_nick::pop_nick};
}

// Overwrites whatever the four statics hold by then and destroys nothing.
void restore_lasting_statics(const lasting_statics& s) {
    ads::instance = s.manager;
    ads::tempo = s.ads_tempo;
    MusicPlayer::_instance = s.music;
    tela_nick::pop_nick = s.pop_nick;
}
