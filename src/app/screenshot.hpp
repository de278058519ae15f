#pragma once
// --screenshot: the frame as the game host draws it for the window (the
// palette the game chose, a watched run's marks), written as a PNG.
#include <string>

class game_host;

namespace eng {

bool write_screenshot(game_host& host, const std::string& path);

} // namespace eng
