// The desktop's http_client: libcurl is loaded only when a request is sent,
// its calls work through the loaded library, and a machine without it gets
// one log line and answers as from an unreachable server.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "app/curl_library.hpp"
#include "app/http_client.hpp"
#include "platform/debug_log.hpp"

namespace {

// RTLD_NOLOAD makes dlopen hand back a library only if it is already in the process, so asking
// does not load it. A handle found this way adds a reference, which dlclose gives back; the
// library stays loaded for whoever opened it first.
bool curl_in_process() {
    void* lib = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD);
    if (lib) dlclose(lib);
    return lib != nullptr;
}

// Takes the place of the client's own loader: a null result with the reason in *why, so the
// failure path runs the same on a machine that does have libcurl.
const eng::curl_library* no_curl(std::string* why) {
    *why = "libcurl could not be loaded (libcurl.so.4: cannot open shared object file)";
    return nullptr;
}

// One loopback connection answered with a fixed reply; the request as it came.
class one_reply_server {
public:
    // Port 0 in the zeroed address lets the system pick a free port, and getsockname reads it
    // back. The socket listens before the thread starts, so a client may connect before accept is
    // reached. If a step fails, port_ stays 0 and no thread runs, which is why tests check port()
    // first.
    explicit one_reply_server(std::string reply) : reply_(std::move(reply)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || listen(fd_, 1) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // On Linux the shutdown wakes an accept still waiting because no client came; without it the
    // join would hang. The descriptor is closed only after the join, since the thread uses it
    // until then.
    ~one_reply_server() {
        shutdown(fd_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        close(fd_);
    }
    int port() const { return port_; }
    // Filled by the server's thread, which stops appending before it sends the reply, so read it
    // only after the reply has arrived.
    const std::string& request() const { return request_; }

private:
    void serve() {
        int c = accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        char buf[4096];
        // The whole text so far is searched, not just the newest piece, because the blank line
        // that ends the headers may be split between two reads. A request body is not waited for.
        while (request_.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request_.append(buf, static_cast<std::size_t>(n));
        }
        (void)!send(c, reply_.data(), reply_.size(), 0);
        close(c);
    }

    std::string reply_, request_;
    int fd_ = -1, port_ = 0;
    std::thread thread_;
};

eng::http_response fetch(eng::http_client& http, eng::http_request r) {
    eng::http_response got;
    bool done = false;
    http.send(std::move(r), [&](eng::http_response a) {
        got = std::move(a);
        done = true;
    });
    // Gives up after 100 waits; the expectation then fails and the caller gets a default response.
    for (int i = 0; i < 100 && !done; ++i) http.wait(50);
    EXPECT_TRUE(done);
    return got;
}

TEST(http_client, loads_libcurl_with_the_first_request_and_not_before) {
    // Loaded libraries belong to the process, not the test, so "not before" can only be checked if
    // nothing loaded it earlier.
    if (curl_in_process()) GTEST_SKIP() << "an earlier test in this process loaded libcurl";
    eng::debug_log log;
    eng::http_client http(log);
    http.poll();
    EXPECT_FALSE(curl_in_process()) << "the game links libcurl, or a client loads it before it is needed";

    one_reply_server server("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
    ASSERT_NE(server.port(), 0);
    eng::http_request r;
    r.url = "http://127.0.0.1:" + std::to_string(server.port()) + "/v1/ping";
    r.headers = {"X-Probe: 7"};
    eng::http_response a = fetch(http, r);
    EXPECT_TRUE(curl_in_process());
    EXPECT_EQ(a.status, 200) << a.error;
    EXPECT_EQ(a.body, "hello");
    EXPECT_NE(server.request().find("GET /v1/ping "), std::string::npos) << server.request();
    EXPECT_NE(server.request().find("X-Probe: 7"), std::string::npos) << server.request();
    EXPECT_EQ(http.pending(), 0);
    EXPECT_EQ(log.total_lines(), 0u);
}

TEST(http_client, without_libcurl_says_so_once_and_answers_every_request_as_unreachable) {
    eng::debug_log log;
    eng::http_client http(log, no_curl);
    int answered = 0;
    for (const char* path : {"/a", "/b"}) {
        eng::http_request r;
        r.url = std::string("http://127.0.0.1:9") + path;
        http.send(r, [&](eng::http_response a) {
            ++answered;
            EXPECT_EQ(a.status, 0);
            EXPECT_TRUE(a.body.empty());
            EXPECT_NE(a.error.find("libcurl could not be loaded"), std::string::npos) << a.error;
        });
    }
    EXPECT_EQ(http.pending(), 2);  // answered on the next frame, as a real transfer would be
    EXPECT_EQ(answered, 0);
    http.poll();
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(http.pending(), 0);
    // Two requests failed, yet the reason is logged once.
    ASSERT_EQ(log.total_lines(), 1u);
    EXPECT_NE(log.lines().back().find("online: libcurl could not be loaded"), std::string::npos) << log.lines().back();
    http.settle(100);  // nothing in flight: returns at once
    http.wait(10);
}

TEST(http_client, a_library_that_is_not_libcurl_or_is_missing_is_refused_with_the_reason) {
    eng::curl_library calls;
    std::string why;
    // The first name does not exist; the second is a real library that opens but lacks curl's
    // functions. Both reasons must end up in why.
    EXPECT_FALSE(eng::load_curl({"libparsec-no-such-curl.so.4", "libm.so.6"}, &calls, &why));
    EXPECT_NE(why.find("libparsec-no-such-curl.so.4"), std::string::npos) << why;
    EXPECT_NE(why.find("libm.so.6 has no curl_global_init"), std::string::npos) << why;
    EXPECT_EQ(calls.easy_init, nullptr);
}

} // namespace
