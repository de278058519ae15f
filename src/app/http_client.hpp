#pragma once
// The desktop's requests to one web server without blocking the frame
// loop: send() hands the request to libcurl's multi interface and returns;
// poll(), called once a frame, moves every transfer on as far as it can
// without waiting and answers the finished ones. Redirects are never
// followed, so headers such as a token go to the address given and nowhere
// else; only http and https are spoken, https with the system's
// certificates.
//
// libcurl is loaded with the first request (curl_library.hpp). Where it
// cannot be, the reason is logged once and every request is answered as
// unreachable, as when the network is down: the online clients keep their
// queued posts and say they are offline.
#include <memory>
#include <string>
#include <vector>

#include "platform/services/http_transport.hpp"

namespace eng {

class debug_log;
struct curl_library;

class http_client final : public http_transport {
public:
    // Finds libcurl with `load` (shared_curl: the process's own).
    using curl_loader = const curl_library* (*)(std::string* why);
    explicit http_client(debug_log& log, curl_loader load = nullptr);
    ~http_client();
    http_client(const http_client&) = delete;
    http_client& operator=(const http_client&) = delete;

    void send(http_request r, done_fn done) override;
    // Answers the transfers that finished; never waits.
    void poll() override;
    // Waits at most ms for activity, then polls: for a front-end that is
    // closing and wants its last requests answered.
    void wait(int ms);
    // Moves the transfers on until none is running, for at most ms, and
    // leaves their answers to the next poll().
    void settle(int ms);
    int pending() const override { return static_cast<int>(transfers_.size() + unsent_.size()); }

    struct transfer;  // one request in flight (libcurl's callbacks see it)

private:
    // libcurl and the multi handle, made with the first request; false
    // (logged once) when libcurl cannot be loaded.
    bool started();
    // Answers the requests that could not be sent.
    void answer_unsent();

    debug_log& log_;
    curl_loader load_;
    const curl_library* curl_ = nullptr;
    bool tried_ = false;
    void* multi_ = nullptr;  // CURLM*
    std::vector<std::unique_ptr<transfer>> transfers_;
    std::vector<done_fn> unsent_;  // answered as unreachable at the next poll
    std::string unsent_why_;
};

} // namespace eng
