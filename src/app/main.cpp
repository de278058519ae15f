// parsec-patrol: the window by default, or the headless runner.
#include <cstdio>
#include <string>
#include <vector>

#include "app/argument_checks.hpp"
#include "app/command_line.hpp"
#include "app/headless_runner.hpp"
#include "app/window_main.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    eng::parse_result r = eng::parse_command_line(args);
    if (!r.error.empty()) {
        eng::print_error(r.error);
        return 2;
    }
    if (r.cl.help) {
        std::fputs(eng::usage_text(), stdout);
        return 0;
    }
    // Before a window, a world or a first frame: a bad path costs nothing.
    if (std::string bad = eng::check_command_line_files(r.cl); !bad.empty()) {
        eng::print_error(bad);
        return 2;
    }
    return r.cl.headless ? eng::run_headless(r.cl) : eng::run_window_main(r.cl);
}
