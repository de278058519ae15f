/*
 * Runs the game executable through the shell from a test and gathers what it leaves behind. SetUp
 * gives the test an empty folder of its own and TearDown removes it; in between the test writes
 * input files there, passes their paths in the arguments, then reads back text or JSON lines. A
 * run hands back its exit code and standard error, which goes through stderr.txt in that folder,
 * so a second run replaces the first one's.
 */
#pragma once
// Runs the game executable as a player's tools would, in a scratch folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct run_result {
    int exit_code = -1;
    std::string err;
};

class runner_fixture : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test processes running at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() /
              ("pp_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string.
    std::string read(const std::string& name) const {
        std::ifstream f(path(name), std::ios::binary);
        std::ostringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Blank lines are skipped; a line that is not JSON throws out of parse and fails the test.
    std::vector<nlohmann::json> read_json_lines(const std::string& name) const {
        std::vector<nlohmann::json> out;
        std::istringstream in(read(name));
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    // Runs parsec-patrol with the arguments (shell-quoted by the caller).
    run_result run(const std::string& args) const { return run_in_env("", args); }
    // The same, after a command that sets its environment ("env -u DISPLAY").
    run_result run_in_env(const std::string& env, const std::string& args) const {
        std::string err = path("stderr.txt");
        std::string cmd = env + " " + std::string(PP_EXE) + " " + args + " 2>" + err;
        run_result r;
        int status = std::system(cmd.c_str());
        r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = read("stderr.txt");
        return r;
    }

    // The pointer is into dump and lives no longer than it; null when no object has the name.
    static const nlohmann::json* object_named(const nlohmann::json& dump, const std::string& name) {
        for (const auto& o : dump["objects"])
            if (o["name"] == name) return &o;
        return nullptr;
    }
};
