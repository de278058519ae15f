/*
 * Zero-initialised storage for the run's static counters, shared by all readers.
 */
#include "game/results/corrida.hpp"

int corrida::pontos = 0;
int corrida::abates = 0;
float corrida::segundos = 0;
