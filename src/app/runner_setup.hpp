#pragma once
// What a headless run opens before its first frame, in this order: the
// scripted input (--input), the log (--log), the dump file (--dump), the
// session (--data-dir) and its start scene (--scene); then the log goes to
// its file (or standard error), the seed is set and --set writes the
// settings. Each thing that fails prints one line, and the run does not
// start.
#include <cstdio>
#include <fstream>
#include <memory>

#include "app/command_line.hpp"
#include "app/game_session.hpp"
#include "platform/input_script.hpp"

namespace eng {

struct headless_setup {
    input_script script;
    std::FILE* log_file = nullptr;  // null: standard error
    std::ofstream dump;
    std::unique_ptr<game_session> session;

    headless_setup() = default;
    headless_setup(const headless_setup&) = delete;
    headless_setup& operator=(const headless_setup&) = delete;
    // The world stops writing to the log before it is closed.
    ~headless_setup();
};

// Null when the run cannot start (the line has been printed).
std::unique_ptr<headless_setup> open_headless_run(const command_line& cl);

// A --set value: an integer when it reads as one, a float when it has a
// decimal point, else text.
void apply_set(settings_store& store, const std::string& key, const std::string& value);

} // namespace eng
