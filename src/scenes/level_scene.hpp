#pragma once
// The level scene that all eight levels are played in. Its builder makes the
// shared parts (camera, limits, pool, ship, sounds) and then lets each
// subsystem add its own: the level director with scenery, enemies and
// bosses, and the HUD with its panels. Handles here point at the scene's
// named objects so that those builders need not search for them.
#include "platform/world.hpp"

struct enemy_templates;

struct level_scene {
    eng::object_ref camera;          // "Main Camera", tag "MainCamera", animator shake states
    eng::object_ref player;          // "Player"
    eng::object_ref respawinimigo;   // carries the level director (or a single-level spawner)
    eng::object_ref canvas;          // "Canvas": the HUD canvas
    eng::object_ref ganhou;          // the level-won panel
    eng::object_ref botoes;          // HUD controls group
    eng::object_ref som_hit, som_tiro_inimigo, somfundo, boss_intro, boss_looping;
    eng::object_ref txtPause;
    eng::object_ref limite_cima, limite_baixo, limite_esquerda, limite_direita;
    eng::object_ref pool;            // carries tiro_player_pool
    // Enemy shot templates (set by add_level_director), for the bosses' volleys.
    eng::object_ref tiroinimigo, tiroinimigo2;
    // The ship's parts of the HUD (under "Canvas"), for the HUD builder's layout.
    eng::object_ref coracao1, coracao2, coracao3;  // the hearts
    eng::object_ref bt_especial;     // special button (under "botoes"), with its icon as child 0
    eng::object_ref retro_togle;     // the in-level classic-mode switch
    eng::object_ref vidaextrabt;     // extra-life panel, inactive; child 1 the extra-life button
    int level = 1;                   // level the scene opens on
    bool campaign = true;            // the director plays levels 1..8; else a single-level spawner
};

// Builds the shared parts into the scene (ship issue), in this order:
// camera, limits and markers, pool, sounds, canvas, ship.
void build_level_base(eng::world& w, level_scene& s);
// Adds the level director, its scenery and the enemy and boss templates.
void add_level_director(eng::world& w, level_scene& s);
// The enemy templates alone, with the pool's enemy kinds (add_level_director
// starts with this; the single-level scenes use it without the director).
enemy_templates add_level_enemies(eng::world& w, level_scene& s);
// Adds the HUD, pause, level-won panel and the extra-life panel's buttons.
void add_level_hud(eng::world& w, level_scene& s);

// The campaign scene "fase1".
void build_fase1_scene(eng::world& w);
