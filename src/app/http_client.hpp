#pragma once
// The desktop's requests to one web server without blocking the frame
// loop: send() hands the request to libcurl's multi interface and returns;
// poll(), called once a frame, moves every transfer on as far as it can
// without waiting and answers the finished ones. Redirects are never
// followed, so headers such as a token go to the address given and nowhere
// else; only http and https are spoken, https with the system's
// certificates.
#include <memory>
#include <vector>

#include "platform/services/http_transport.hpp"

namespace eng {

class http_client final : public http_transport {
public:
    http_client();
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
    int pending() const override { return static_cast<int>(transfers_.size()); }

    struct transfer;  // one request in flight (libcurl's callbacks see it)

private:
    void* multi_ = nullptr;  // CURLM*
    std::vector<std::unique_ptr<transfer>> transfers_;
};

} // namespace eng
