#pragma once
// JSON as the headless runner writes it: one line, numbers of positions and
// times rounded to five decimals, and text from the game (nicknames, which
// may be any bytes) never making the writer fail.
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {

inline double round5(double v) { return std::round(v * 1e5) / 1e5; }

inline std::string json_line(const nlohmann::json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace eng
