#pragma once
// The templates of the campaign's enemies, their shots, their explosion and
// the score pop-up. Each enemy template is named after the director field
// that holds it, so its copies are "inimigo2(Clone)" and so on.
//
// The templates whose kind is ours to choose carry these kinds:
//   inimigo1b  -> inimigo2   a shooting drifter leading level 3's low row
//   inimigo1c  -> inimigo6b  climbing shooters closing that row
//   inimigo1d  -> inimigo4b  level 5's tough, unarmed swarm (15 at a time)
//   inimigo10  -> inimigo4   quick unarmed swarmers (levels 5 to 7)
//   inimigo11  -> inimigo6   twin-cannon gunships scattered over level 6
//   "inimigo8b" -> inimigo7  level 7's armoured wall with gaps to weave
//                            through; every one of them drops a pickup
#include "platform/world.hpp"

struct enemy_templates {
    // One per director field, in the director's order.
    eng::object_ref inimigo1, inimigo1b, inimigo1c, inimigo1d, inimigo2, inimigo3, inimigo4, inimigo4b,
        inimigo5, inimigo5b, inimigo6, inimigo6b, inimigo7, inimigo8, inimigo9, inimigo9b, inimigo9c,
        inimigo10, inimigo11;
    eng::object_ref inimigo8b;          // also the resource "inimigo8b"
    eng::object_ref tiroinimigo;        // the enemies' shot
    eng::object_ref tiroinimigo2;       // a second, heavier shot for bosses
    eng::object_ref explosaoparticles;  // explosion copied where an enemy dies
    eng::object_ref pontos;             // score pop-up, also the resource "pontos"
    eng::object_ref ponto;              // the pool's pop-up: deactivates instead
    eng::object_ref explosao;           // the pool's explosion: deactivates instead
};

// Makes every template once per scene load and registers the resources
// "inimigo8b" and "pontos". Sprites come from w.res (missing ones are logged
// there and leave the picture empty).
enemy_templates make_enemy_templates(eng::world& w);
