#include "app/screenshot.hpp"

#include "app/png_writer.hpp"
#include "game/core/settings_keys.hpp"
#include "platform/assets_loader.hpp"
#include "platform/raster/scene_renderer.hpp"
#include "platform/world.hpp"

namespace eng {

bool write_screenshot(world& w, const std::string& path) {
    std::unique_ptr<font> f = load_font(w.log);
    framebuffer fb;
    fb.pixels.resize(static_cast<std::size_t>(fb.width) * fb.height);
    render_scene(w, fb, *f, w.store.get(keys::visual_retro));
    return write_png(path, fb);
}

} // namespace eng
