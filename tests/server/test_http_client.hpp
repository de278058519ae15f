/*
 * Sends requests one at a time over a kept-alive connection and hands back each answer as plain
 * strings. send() does the work: it connects when no stream is open, writes, reads, and drops the
 * stream after an error or when the server wants to close. The sign-in and replay helpers are
 * built on it. Transport failures show up as status 0 and not as exceptions.
 */
#pragma once
// A plain blocking HTTP/1.1 client for the server's tests, over loopback only.
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <nlohmann/json.hpp>

#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace srv::test {

// send() fills this by position, so the order of the members matters.
struct http_reply {
    int status = 0;  // 0: no answer (the connection failed or closed)
    std::string body;
    std::string retry_after;
    std::string www_authenticate;
    std::string content_type;
    std::map<std::string, std::string> fields;  // every header, by its lower-case name
    std::string field(const std::string& lower_name) const {
        const auto it = fields.find(lower_name);
        return it == fields.end() ? std::string() : it->second;
    }
    // With exceptions off, a body that is not JSON gives a discarded value, for which is_object()
    // is false.
    nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
};

class http_client {
public:
    explicit http_client(unsigned short port) : port_(port) {}

    http_reply send(const std::string& method, const std::string& target, const std::string& body = {},
                    const std::string& token = {},
                    const std::string& content_type = "application/json",
                    const std::vector<std::pair<std::string, std::string>>& extra = {}) {
        namespace http = boost::beast::http;
        // A failed connect returns at once; only a failed write or read leads to the second round,
        // on a new connection.
        for (int attempt = 0; attempt < 2; ++attempt) {
            boost::beast::error_code ec;
            if (!stream_) {
                stream_.emplace(io_);
                stream_->connect({boost::asio::ip::make_address("127.0.0.1"), port_}, ec);
                if (ec) {
                    stream_.reset();
                    return {};
                }
            }
            http::request<http::string_body> req{http::string_to_verb(method), target, 11};
            // A method name Beast does not know becomes verb::unknown; setting the string sends
            // the name as given.
            if (req.method() == http::verb::unknown) req.method_string(method);
            req.set(http::field::host, "127.0.0.1");
            if (!token.empty()) req.set(http::field::authorization, "Bearer " + token);
            if (!body.empty()) req.set(http::field::content_type, content_type);
            for (const auto& [name, value] : extra) req.set(name, value);
            req.body() = body;
            req.keep_alive(true);
            // Sets Content-Length from the body, so it has to come after the body is assigned.
            req.prepare_payload();
            http::write(*stream_, req, ec);
            boost::beast::flat_buffer buffer;
            http::response_parser<http::string_body> parser;
            parser.body_limit(64 * 1024 * 1024);
            // An answer to HEAD may announce a length, and without this the parser would wait for
            // those bytes.
            if (method == "HEAD") parser.skip(true);  // the length of a body that does not come
            if (!ec) http::read(*stream_, buffer, parser, ec);
            if (ec) {
                // A kept-alive connection the server closed: try once anew.
                stream_.reset();
                continue;
            }
            auto& res = parser.get();
            http_reply reply{static_cast<int>(res.result_int()), res.body(), std::string(res[http::field::retry_after]),
                             std::string(res[http::field::www_authenticate]),
                             std::string(res[http::field::content_type]), {}};
            for (const auto& f : res) {
                std::string name(f.name_string());
                for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                // Where a header is repeated, the last value stays.
                reply.fields[name] = std::string(f.value());
            }
            if (!res.keep_alive()) stream_.reset();
            return reply;
        }
        return {};
    }

    // Sign in and return {player_id, token}.
    std::pair<std::string, std::string> sign_in() {
        // A failed sign-in gives two empty strings, and an empty token makes send() leave out the
        // Authorization header.
        const auto j = send("POST", "/v1/players").json();
        if (!j.is_object() || !j.contains("token")) return {};
        return {j["player_id"].get<std::string>(), j["token"].get<std::string>()};
    }

    http_reply post_replay(const std::string& token, const std::string& replay) {
        return send("POST", "/v1/leaderboards/ranking/scores", replay, token, "application/octet-stream");
    }

private:
    // Declared before stream_, so it is destroyed after the stream that uses it.
    boost::asio::io_context io_;
    unsigned short port_;
    std::optional<boost::beast::tcp_stream> stream_;
};

} // namespace srv::test
