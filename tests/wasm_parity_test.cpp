// The core check dump is what scripts/test.sh compares between the native and
// wasm builds; these tests keep it a fair comparison.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "scenes/core_check.hpp"

namespace {

std::vector<std::string> words_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) lines.push_back(l);
    return lines;
}

} // namespace

// A dump that depends on earlier runs (hidden state) could never match across builds.
TEST(core_check, same_frames_give_the_same_dump) {
    const std::string first = eng::core_check_dump(300);
    eng::core_check_dump(17);
    EXPECT_EQ(first, eng::core_check_dump(300));
}

TEST(core_check, every_line_names_an_object_and_its_numbers) {
    const std::vector<std::string> lines = lines_of(eng::core_check_dump(300));
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        const std::vector<std::string> words = words_of(line);
        ASSERT_GE(words.size(), 3u) << line;
        for (const std::string& w : words) {
            // printf spells non-finite values this way; they would hide a broken step.
            EXPECT_EQ(w.find("nan"), std::string::npos) << line;
            EXPECT_EQ(w.find("inf"), std::string::npos) << line;
        }
    }
}

// The comparison only means something if the scene actually moves.
TEST(core_check, objects_move_over_time) {
    // After one frame the pool has made its objects; later frames only move them.
    const std::string start = eng::core_check_dump(1);
    const std::string later = eng::core_check_dump(300);
    ASSERT_EQ(lines_of(start).size(), lines_of(later).size());
    EXPECT_NE(start.substr(0, start.rfind("frames")), later.substr(0, later.rfind("frames")));
}
