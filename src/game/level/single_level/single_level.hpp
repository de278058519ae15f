#pragma once
// What the single-level spawner (respawinimigo.hpp) does besides its wave
// steps: showing and hiding, its music, level 1's opening on the canvas,
// its boss and the camera background.
#include <string_view>

#include "game/level/ondas.hpp"
#include "platform/audio_source.hpp"
#include "platform/world.hpp"

// Canvas placement of level 1's opening copies.
inline constexpr eng::vec3 opening_spawn_at{58.41f, -85.48f, 0};  // where each copy is made
inline constexpr float opening_scale = 60;                    // local scale on the canvas

namespace single_level {

void show(const eng::object_ref& o, bool on);
void play(const eng::ref<eng::audio_source>& s);
void stop(const eng::ref<eng::audio_source>& s);

// Nine copies of `templ`, each made at opening_spawn_at, put under `jogo`
// keeping its world position, then placed at its canvas position.
void opening_on_canvas(eng::world& w, const eng::object_ref& templ, const eng::object_ref& jogo);
// A copy of the member's boss template at its level's place and scale.
void make_boss(eng::world& w, const eng::object_ref& templ, const boss_entry& b, std::string_view member);
// The boss-music sequence: once the intro has stopped, the loop plays.
eng::routine trocarsom(eng::ref<eng::audio_source> intro, eng::ref<eng::audio_source> loop);
// The camera background of level `fase` in the chosen colour mode.
void camera_background(eng::world& w, int fase, bool classic);

} // namespace single_level
