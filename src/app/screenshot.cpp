/*
 * Has the host draw, then encodes that picture to disk.
 */
#include "app/screenshot.hpp"

#include "app/png_writer.hpp"
#include "game/host/game_host.hpp"

namespace eng {

// Passes write_png's result back unchanged.
bool write_screenshot(game_host& host, const std::string& path) { return write_png(path, host.draw()); }

} // namespace eng
