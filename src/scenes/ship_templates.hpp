#pragma once
// The ship's templates, registered once per world as resources by path:
//
//   "missel"             the homing missile (special kind 1)
//   "especial2"          the sweep (special kind 2)
//   "especial"           the beam (special kind 3; botoes.especial)
//   "hitv2"              the large hit spark (pickups, bosses)
//   "item"               the special-charge pickup enemies drop
//   "tiro_player"        the pooled auto-fire shot
//   "tiro_manual"        the manual shot of botoes.atirou (not pooled)
//   "faisca"             the small spark a shot leaves where it strikes
//   "hit"                the pool's hit effect (parks itself when done)
//   "explosaosom"        the ship's explosion sound object
//   "explosaoparticles"  the ship's explosion
//
// Templates live for the whole process, so a scene that is loaded again
// reuses them instead of making new ones.
#include "platform/world.hpp"

void add_ship_templates(eng::world& w);
