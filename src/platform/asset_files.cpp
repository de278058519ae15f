/*
 * Finds an asset by exact path, skipping entries whose path is null.
 */
#include "platform/asset_files.hpp"

namespace eng {

std::string_view find_asset(std::string_view path) {
    for (const asset_file& f : embedded_assets())
        if (f.path && path == f.path) return f.data;
    return {};
}

} // namespace eng
