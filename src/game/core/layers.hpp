#pragma once
// Physics layers of the level scene and which of them may touch. Contacts
// are decided here, not in the behaviours: a behaviour reacts to the tags it
// knows, and the matrix keeps away the pairs that must never meet (a shot
// and the ship that fired it, an enemy and its own shot, two enemies).
//
// Templates put their objects on these layers. An object left on `padrao`
// touches every layer but `nave_venceu` and `efeito`, as an engine's
// default layer would.
#include <array>
#include <utility>

#include "platform/physics.hpp"

namespace layers {

constexpr int padrao = 0;         // anything without a role
constexpr int limites = 8;        // limit objects and bounce markers
constexpr int tiro = 9;           // the player's shots
constexpr int especial = 10;      // missile, sweep and beam
constexpr int inimigo = 11;       // enemies and bosses
constexpr int tiro_inimigo = 12;  // enemy shots
constexpr int nave = 13;          // the player's ship
constexpr int item = 14;          // pickups
constexpr int nave_venceu = 15;   // the ship while a level is won: touches nothing
constexpr int efeito = 16;        // sparks, explosions, sounds: never touch

// The pairs of the role layers that may touch; every other pair never does.
constexpr std::array<std::pair<int, int>, 11> contatos = {{
    {tiro, inimigo},
    {tiro, limites},
    {especial, inimigo},
    {especial, limites},
    {especial, tiro_inimigo},
    {inimigo, limites},
    {inimigo, nave},
    {tiro_inimigo, nave},
    {tiro_inimigo, limites},
    {nave, limites},  // the bottom border ("limitetelabaixo") hurts the ship
    {item, nave},
}};

constexpr std::array<int, 9> papeis = {limites, tiro, especial, inimigo, tiro_inimigo,
                                       nave, item, nave_venceu, efeito};

// Sets the matrix of a level scene.
inline void configurar(eng::layer_matrix& m) {
    m.reset();
    for (int a : papeis)
        for (int b : papeis) m.set(a, b, false);
    m.set(padrao, nave_venceu, false);
    m.set(padrao, efeito, false);
    for (auto [a, b] : contatos) m.set(a, b, true);
}

} // namespace layers
