#pragma once
// A fixed test scene run for a number of frames, dumped as text: one line per
// object ("name x y ..."). The native and wasm builds must print the same.
#include <string>

namespace eng {

std::string core_check_dump(int frames);

} // namespace eng
