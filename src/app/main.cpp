// parsec-patrol: the window by default, or the headless runner.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "app/headless_runner.hpp"
#include "app/window_main.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    eng::parse_result r = eng::parse_command_line(args);
    if (!r.error.empty()) {
        std::fprintf(stderr, "parsec-patrol: %s\n", r.error.c_str());
        return 2;
    }
    if (r.cl.help) {
        std::fputs(eng::usage_text(), stdout);
        return 0;
    }
    return r.cl.headless ? eng::run_headless(r.cl) : eng::run_window_main(r.cl);
}
