/*
 * Brings an origin to the one spelling a browser sends, then decides by exact comparison who may
 * call. normalized_origin() lowers the case, splits host from port and puts the text together
 * again. allows() does not normalize, so the stored origins must be normalized beforehand, and
 * headers() leaves the check of the origin to its caller.
 */
#include "server/cors.hpp"

#include <algorithm>

namespace srv {
namespace {

// Lower case is enough because the text is lowered first. '/', '@' and '?' do not pass, so a path,
// a user name or a query makes the origin invalid.
bool host_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '[' || c == ']' ||
           c == ':';
}

} // namespace

std::string normalized_origin(std::string_view text) {
    while (!text.empty() && text.back() == '/') text.remove_suffix(1);
    std::string s;
    for (char c : text) s += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    const bool https = s.starts_with("https://");
    if (!https && !s.starts_with("http://")) return {};
    const std::size_t at = https ? 8 : 7;
    std::string_view rest = std::string_view(s).substr(at);
    if (rest.empty() || !std::all_of(rest.begin(), rest.end(), host_char)) return {};
    // The port, when there is one after the host (an IPv6 host is in brackets).
    const std::size_t close = rest.rfind(']');
    // The last colon starts a port only when it stands after the bracket: [::1] has no port,
    // [::1]:8080 gives host [::1] and port 8080.
    const std::size_t colon = rest.rfind(':');
    std::string_view host = rest, port;
    if (colon != std::string_view::npos && (close == std::string_view::npos || colon > close)) {
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return {};
    }
    if (host.empty() || (host.front() == '[') != (host.back() == ']')) return {};
    if (host.front() != '[' && host.find_first_of("[]:") != std::string_view::npos) return {};
    const bool default_port = (https && port == "443") || (!https && port == "80");
    std::string out = s.substr(0, at) + std::string(host);
    if (!port.empty() && !default_port) out += ":" + std::string(port);
    return out;
}

bool cors_policy::allows(std::string_view origin) const {
    return !origin.empty() && std::find(origins.begin(), origins.end(), origin) != origins.end();
}

std::vector<std::pair<std::string, std::string>> cors_policy::headers(std::string_view origin, bool preflight) const {
    std::vector<std::pair<std::string, std::string>> h{{"Access-Control-Allow-Origin", std::string(origin)}};
    if (preflight) {
        h.emplace_back("Access-Control-Allow-Methods", "GET, POST, PUT");
        h.emplace_back("Access-Control-Allow-Headers", "Authorization, Content-Type");
        h.emplace_back("Access-Control-Max-Age", "600");
    } else {
        h.emplace_back("Access-Control-Expose-Headers", "Retry-After");
    }
    return h;
}

} // namespace srv
