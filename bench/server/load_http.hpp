#pragma once
// What the load tool's clients share: requests as the game sends them, to
// 127.0.0.1 only, and the replay files a run may post.
// Boost 1.74 needs <utility> before asio's awaitable.
#include <utility>

#include <boost/beast/http.hpp>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace load {

namespace http = boost::beast::http;

inline http::request<http::string_body> make_request(const std::string& method, const std::string& target,
                                                     const std::string& body, const std::string& token,
                                                     const char* type = "application/json") {
    http::request<http::string_body> req{http::string_to_verb(method), target, 11};
    req.set(http::field::host, "127.0.0.1");
    if (!token.empty()) req.set(http::field::authorization, "Bearer " + token);
    if (!body.empty()) req.set(http::field::content_type, type);
    req.body() = body;
    req.keep_alive(true);
    req.prepare_payload();
    return req;
}

inline http::request<http::string_body> post_replay(const std::string& replay, const std::string& token) {
    return make_request("POST", "/v1/leaderboards/ranking/scores", replay, token, "application/octet-stream");
}

// A member of a JSON answer, or `otherwise` when the answer is not a JSON
// object (a proxy's own error page, say) or lacks it.
template <class T>
T json_field(const std::string& body, const char* key, T otherwise) {
    const auto value = nlohmann::json::parse(body, nullptr, false);
    if (!value.is_object()) return otherwise;
    const auto it = value.find(key);
    if (it == value.end()) return otherwise;
    try {
        return it->template get<T>();
    } catch (const nlohmann::json::exception&) {
        return otherwise;
    }
}

// Every *.ppr file of `dir`, in name order.
inline std::vector<std::string> read_replays(const std::string& dir) {
    std::vector<std::filesystem::path> paths;
    if (!dir.empty())
        for (const auto& f : std::filesystem::directory_iterator(dir))
            if (f.path().extension() == ".ppr") paths.push_back(f.path());
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> out;
    for (const auto& p : paths) {
        std::ifstream in(p, std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
}

} // namespace load
