#include "game/core/game_statics.hpp"

#include <nlohmann/json.hpp>

#include "game/bosses/bosses.hpp"
#include "game/core/tiro_player_pool.hpp"
#include "game/enemies/inimigos.hpp"
#include "game/hud/botoes.hpp"
#include "game/level/respawinimigos.hpp"
#include "game/level/single_level/spawners.hpp"
#include "game/options/MusicPlayer.hpp"
#include "game/ship/personagem.hpp"
#include "game/services/ads.hpp"
#include "game/services/tela_nick.hpp"

namespace {

// Values as JSON text; names may hold any bytes, so the writer replaces
// what is not UTF-8 instead of failing.
template <class T>
std::string json_value(const T& v) {
    return nlohmann::json(v).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
template <class T>
std::string json_object(const T* p) { return p ? json_value(p->object().name) : "null"; }

} // namespace

const std::vector<static_entry>& game_statics() {
    static const std::vector<static_entry> table = {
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
        {"respawinimigo.tempo", [] { return json_value(respawinimigo::tempo); }},
        {"respawinimigo.timer", [] { return json_value(respawinimigo::timer); }},
        {"respawinimigo.onda", [] { return json_value(respawinimigo::onda); }},
        {"respawinimigo2.tempo", [] { return json_value(respawinimigo2::tempo); }},
        {"respawinimigo2.timer", [] { return json_value(respawinimigo2::timer); }},
        {"respawinimigo3.tempo", [] { return json_value(respawinimigo3::tempo); }},
        {"respawinimigo3.timer", [] { return json_value(respawinimigo3::timer); }},
        {"respawinimigo4.tempo", [] { return json_value(respawinimigo4::tempo); }},
        {"respawinimigo4.timer", [] { return json_value(respawinimigo4::timer); }},
        {"respawinimigo5.tempo", [] { return json_value(respawinimigo5::tempo); }},
        {"respawinimigo5.timer", [] { return json_value(respawinimigo5::timer); }},
        {"respawinimigo6.tempo", [] { return json_value(respawinimigo6::tempo); }},
        {"respawinimigo6.timer", [] { return json_value(respawinimigo6::timer); }},
        {"respawinimigo8.tempo", [] { return json_value(respawinimigo8::tempo); }},
        {"respawinimigo8.timer", [] { return json_value(respawinimigo8::timer); }},
        {"inimigo1.destroi", [] { return json_value(inimigo1::destroi); }},
        {"inimigo2.destroi", [] { return json_value(inimigo2::destroi); }},
        {"inimigo3.destroi", [] { return json_value(inimigo3::destroi); }},
        {"inimigo4.destroi", [] { return json_value(inimigo4::destroi); }},
        {"inimigo4b.destroi", [] { return json_value(inimigo4b::destroi); }},
        {"inimigo5.destroi", [] { return json_value(inimigo5::destroi); }},
        {"inimigo5b.destroi", [] { return json_value(inimigo5b::destroi); }},
        {"inimigo6.destroi", [] { return json_value(inimigo6::destroi); }},
        {"inimigo6b.destroi", [] { return json_value(inimigo6b::destroi); }},
        {"inimigo7.destroi", [] { return json_value(inimigo7::destroi); }},
        {"inimigo8.destroi", [] { return json_value(inimigo8::destroi); }},
        {"inimigo9.destroi", [] { return json_value(inimigo9::destroi); }},
        {"inimigo9b.destroi", [] { return json_value(inimigo9b::destroi); }},
        {"inimigo9c.destroi", [] { return json_value(inimigo9c::destroi); }},
        {"boss1.destroi", [] { return json_value(boss1::destroi); }},
        {"boss1.ganhou", [] { return json_value(boss1::ganhou); }},
        {"boss1.passouboss", [] { return json_value(boss1::passouboss); }},
        {"boss2.destroi", [] { return json_value(boss2::destroi); }},
        {"boss2.ganhou", [] { return json_value(boss2::ganhou); }},
        {"boss2.passouboss", [] { return json_value(boss2::passouboss); }},
        {"boss3.destroi", [] { return json_value(boss3::destroi); }},
        {"boss3.ganhou", [] { return json_value(boss3::ganhou); }},
        {"boss3.passouboss", [] { return json_value(boss3::passouboss); }},
        {"boss4.destroi", [] { return json_value(boss4::destroi); }},
        {"boss4.ganhou", [] { return json_value(boss4::ganhou); }},
        {"boss4.passouboss", [] { return json_value(boss4::passouboss); }},
        {"boss5.destroi", [] { return json_value(boss5::destroi); }},
        {"boss5.ganhou", [] { return json_value(boss5::ganhou); }},
        {"boss5.passouboss", [] { return json_value(boss5::passouboss); }},
        {"boss6.destroi", [] { return json_value(boss6::destroi); }},
        {"boss6.ganhou", [] { return json_value(boss6::ganhou); }},
        {"boss6.passouboss", [] { return json_value(boss6::passouboss); }},
        {"boss7.destroi", [] { return json_value(boss7::destroi); }},
        {"boss7.ganhou", [] { return json_value(boss7::ganhou); }},
        {"boss7.passouboss", [] { return json_value(boss7::passouboss); }},
        {"boss8.destroi", [] { return json_value(boss8::destroi); }},
        {"boss8.ganhou", [] { return json_value(boss8::ganhou); }},
        {"boss8.passouboss", [] { return json_value(boss8::passouboss); }},
        {"ads.Instance", [] { return json_object(ads::Instance()); }},
        {"ads.tempo", [] { return json_value(ads::tempo); }},
        {"tela_nick.pop_nick", [] { return json_value(tela_nick::pop_nick); }},
        {"MusicPlayer._instance", [] { return json_object(MusicPlayer::_instance); }},
    };
    return table;
}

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
}
