#include "game/bosses/bosses.hpp"

namespace {

template <class T>
boss_frame& add_as(eng::scene_object& o) { return o.add<T>(); }

// Each list is indexed by boss_id.
using adder = boss_frame& (*)(eng::scene_object&);
constexpr adder adders[boss_count] = {
    add_as<boss1>, add_as<boss2>, add_as<boss3>, add_as<boss4>,
    add_as<boss5>, add_as<boss6>, add_as<boss7>, add_as<boss8>,
};

bool* const destroi_flags[boss_count] = {
    &boss1::destroi, &boss2::destroi, &boss3::destroi, &boss4::destroi,
    &boss5::destroi, &boss6::destroi, &boss7::destroi, &boss8::destroi,
};

bool* const ganhou_flags[boss_count] = {
    &boss1::ganhou, &boss2::ganhou, &boss3::ganhou, &boss4::ganhou,
    &boss5::ganhou, &boss6::ganhou, &boss7::ganhou, &boss8::ganhou,
};

bool* const passouboss_flags[boss_count] = {
    &boss1::passouboss, &boss2::passouboss, &boss3::passouboss, &boss4::passouboss,
    &boss5::passouboss, &boss6::passouboss, &boss7::passouboss, &boss8::passouboss,
};

int index_of(boss_id id) { return static_cast<int>(id); }

} // namespace

void reset_boss_statics() {
    boss1::reset_statics();
    boss2::reset_statics();
    boss3::reset_statics();
    boss4::reset_statics();
    boss5::reset_statics();
    boss6::reset_statics();
    boss7::reset_statics();
    boss8::reset_statics();
}

void limpar_passouboss() {
    for (bool* f : passouboss_flags) *f = false;
}

boss_frame& add_boss(eng::scene_object& o, boss_id id) { return adders[index_of(id)](o); }

bool& destroi_of(boss_id id) { return *destroi_flags[index_of(id)]; }
bool& ganhou_of(boss_id id) { return *ganhou_flags[index_of(id)]; }
bool& passouboss_of(boss_id id) { return *passouboss_flags[index_of(id)]; }
