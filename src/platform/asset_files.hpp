#pragma once
// The text assets under assets/, compiled into the core at build time.
#include <span>
#include <string_view>

namespace eng {

struct asset_file {
    const char* path;       // relative to assets/, e.g. "music/menu.txt"
    std::string_view data;
};

std::span<const asset_file> embedded_assets();

// Returns the asset's contents, or an empty view when there is none.
std::string_view find_asset(std::string_view path);

} // namespace eng
