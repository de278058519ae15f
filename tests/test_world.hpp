#pragma once
// Putting together a world for a test, with options for what most fixtures
// want before they build their scene: the game's pictures, silent stand-ins
// for the clips a scene plays, and scenes that are one marker object (to see
// that a scene change happened without building the real one).
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/synth.hpp"
#include "platform/raster/pixel_art.hpp"
#include "platform/world.hpp"

namespace test {

struct world_options {
    bool art = false;                        // every picture of the game (quick to load)
    std::vector<std::string> silent_clips{}; // clips the scenes play, as silence
    std::vector<std::string> marker_scenes{}; // each holds one object "<name>_marker"
};

inline void add_art(eng::world& w) {
    eng::art_library art = eng::load_all_art(w.log);
    for (auto& sp : art.sprites) w.res.add_sprite(std::move(sp));
    for (auto& set : art.sets) w.res.add_sprite_set(std::move(set));
}

inline void prepare_world(eng::world& w, const world_options& o) {
    if (o.art) add_art(w);
    for (const std::string& c : o.silent_clips)
        w.res.add_clip(std::make_unique<eng::audio_clip>(eng::silent_clip(c)));
    for (const std::string& name : o.marker_scenes)
        w.register_scene(name, [name](eng::world& sw) { sw.create(name + "_marker"); });
}

} // namespace test
