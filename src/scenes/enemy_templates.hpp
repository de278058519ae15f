#pragma once
// The templates of the campaign's enemies, their shots, their explosion and
// the score pop-up. Each enemy template is a row of enemy_looks and is
// named after it, so its copies are "inimigo2(Clone)" and so on.
#include "game/enemies/inimigos.hpp"
#include "platform/world.hpp"

struct enemy_templates {
    look_templates looks;               // by look; "inimigo8b" is also the resource "inimigo8b"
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
