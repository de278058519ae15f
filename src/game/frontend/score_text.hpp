#pragma once
// Scores are shown with at least five digits and leading zeros ("00042");
// longer ones show every digit.
#include <cstdio>
#include <string>

inline std::string score_text(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%05d", value);
    return text;
}
