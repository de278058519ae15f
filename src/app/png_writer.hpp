#pragma once
// Saves a framebuffer as a PNG file (screenshots, art previews). Native
// only: the core never touches files.
#include <string>

#include "platform/raster/framebuffer.hpp"

namespace eng {

// False when the file cannot be written or PNG support was not built in.
bool write_png(const std::string& path, const framebuffer& fb);

} // namespace eng
