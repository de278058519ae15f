#pragma once
// Calls from browser pages of other origins (the game's page served from
// elsewhere than the server). Only the origins the server was given
// (--allow-origin, repeatable) get CORS headers and an answer to their
// preflight; every other origin gets none, so its browser keeps the answers
// from the page. Tokens travel in the Authorization header, never in
// cookies, so credentials are not allowed and never needed.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace srv {

// "scheme://host[:port]" as a browser sends it in Origin: http or https,
// lower case, no default port, no path; empty when the text is not one.
std::string normalized_origin(std::string_view text);

struct cors_policy {
    std::vector<std::string> origins;  // normalized

    // An Origin header exactly as sent.
    bool allows(std::string_view origin) const;
    // Headers of an answer to an allowed origin (its preflight gets more).
    std::vector<std::pair<std::string, std::string>> headers(std::string_view origin, bool preflight) const;
};

} // namespace srv
