#pragma once
// Requests to one web server for the online clients. send() hands a request
// over and returns at once; its answer comes later from poll(), which the
// front-end calls once a frame, on the frame loop like every other service
// answer. The desktop moves libcurl's transfers on there; the browser hands
// over what fetch() answered since the last frame. Neither follows
// redirects, so a header such as the token goes to the address given and
// nowhere else.
#include <functional>
#include <string>
#include <vector>

namespace eng {

struct http_request {
    std::string method = "GET";
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
    long timeout_ms = 15000;  // the whole exchange
};

struct http_response {
    long status = 0;    // 0 when no answer came (see error)
    std::string body;
    std::string error;  // why no answer came: refused, timed out...; empty otherwise
};

class http_transport {
public:
    using done_fn = std::function<void(http_response)>;

    virtual ~http_transport() = default;
    virtual void send(http_request r, done_fn done) = 0;
    // Answers what has finished; never waits.
    virtual void poll() = 0;
    // Requests sent and not yet answered.
    virtual int pending() const = 0;
};

} // namespace eng
