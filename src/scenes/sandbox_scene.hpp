#pragma once
// A small scene that exercises the engine without the game's art: a pool,
// bouncing targets, a turret taking pooled shots, contacts and routines.
// It is what the portable-core check runs natively and in WebAssembly.
namespace eng { class world; }

void build_sandbox_scene(eng::world& w);
