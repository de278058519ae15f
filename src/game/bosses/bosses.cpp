/*
 * Clears one flag per boss, leaving `destroi` and `ganhou` as they were.
 */
#include "game/bosses/bosses.hpp"

#include "game/core/run_state.hpp"

void limpar_passouboss(eng::world& w) {
    for (boss_run& b : run_of(w).bosses) b.passouboss = false;
}
