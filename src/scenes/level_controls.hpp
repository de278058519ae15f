#pragma once
// The options' part of a level scene: the on-screen stick and arrow pads of
// the stored control scheme (esquema_controle shows the one "controle"
// asks for), and the stored volumes on the level's music (musicafundo) and
// the ship's shot sounds (musicatiro). Called once the shared parts and the
// ship exist.
#include "platform/world.hpp"
#include "scenes/level_scene.hpp"

void add_level_options(eng::world& w, level_scene& s);
