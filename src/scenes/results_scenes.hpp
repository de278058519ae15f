#pragma once
// The screens after a game.
#include "platform/world.hpp"

// "gameover": the falling logo, the run's result beside the high score and
// the buttons to play again or go back to the menu.
void build_gameover_scene(eng::world& w);
// "fimjogo": the end of the campaign, with its victory picture, the run's
// result beside the high score and the same two buttons.
void build_fimjogo_scene(eng::world& w);
