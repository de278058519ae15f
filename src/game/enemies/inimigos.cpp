#include "game/enemies/inimigos.hpp"

namespace {

template <class T>
inimigo_frame& add_as(eng::scene_object& o) { return o.add<T>(); }

// Indexed by enemy_id.
using adder = inimigo_frame& (*)(eng::scene_object&);
constexpr adder adders[enemy_kind_count] = {
    add_as<inimigo1>, add_as<inimigo2>, add_as<inimigo3>, add_as<inimigo4>, add_as<inimigo4b>,
    add_as<inimigo5>, add_as<inimigo5b>, add_as<inimigo6>, add_as<inimigo6b>, add_as<inimigo7>,
    add_as<inimigo8>, add_as<inimigo9>, add_as<inimigo9b>, add_as<inimigo9c>,
};

bool* const flags[enemy_kind_count] = {
    &inimigo1::destroi, &inimigo2::destroi, &inimigo3::destroi, &inimigo4::destroi,
    &inimigo4b::destroi, &inimigo5::destroi, &inimigo5b::destroi, &inimigo6::destroi,
    &inimigo6b::destroi, &inimigo7::destroi, &inimigo8::destroi, &inimigo9::destroi,
    &inimigo9b::destroi, &inimigo9c::destroi,
};

} // namespace

inimigo_frame& add_inimigo(eng::scene_object& o, enemy_id id) { return adders[static_cast<int>(id)](o); }

bool& destroi_of(enemy_id id) { return *flags[static_cast<int>(id)]; }
