#include "platform/assets_loader.hpp"

#include "platform/audio/synth.hpp"
#include "platform/raster/pixel_art.hpp"
#include "platform/world.hpp"

namespace eng {

void load_standard_assets(world& w) {
    // Sets point at the library's sprites; moving the owners into the
    // resources keeps those addresses.
    art_library art = load_all_art(w.log);
    for (std::unique_ptr<sprite>& s : art.sprites) w.res.add_sprite(std::move(s));
    for (sprite_set& set : art.sets) w.res.add_sprite_set(std::move(set));

    // Sounds are made when first needed (see resources.hpp).
    for (const sound_asset& a : sound_catalog()) w.res.add_sound(a);

    w.res.add_material("hit", material::hit);
}

std::unique_ptr<font> load_font(debug_log& log) { return std::make_unique<font>(load_game_font(log)); }

} // namespace eng
