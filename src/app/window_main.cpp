#include "app/window_main.hpp"

#include <cstdio>

namespace eng {

int run_window_main(const command_line&) {
    std::fprintf(stderr, "parsec-patrol: the window front-end is not built yet; use --headless\n");
    return 2;
}

} // namespace eng
