#pragma once
// Draws the world's current frame exactly as the window would and writes it
// as a PNG.
#include <string>

namespace eng {

class world;

bool write_screenshot(world& w, const std::string& path);

} // namespace eng
