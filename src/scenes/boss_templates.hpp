#pragma once
// The bosses' templates, registered once per world as resources by path:
//
//   "boss1" ... "boss8"            the bosses the level director creates
//   "bosses/bossN_tiroinimigo"     each boss's own shot looks (and
//   "bosses/bossN_tiroinimigo2"    "..._tiroinimigo2" for bosses 4, 6, 7, 8)
//   "bosses/explosao"              the big explosion every boss leaves
//
// A boss template: the body picture, collider, body and behaviour on the
// root (tag "boss"); its first child is the engine flames, which carry the
// look animator and hide with the body at death; its second child is the
// shot origin on the nose. Templates live for the whole process, so loading
// a level scene again reuses them.
#include "platform/world.hpp"

void register_boss_templates(eng::world& w);
