/*
 * Sends HTTP requests through libcurl's multi interface without blocking the game. send only
 * queues a transfer; the bytes move when poll, wait or settle is called, and the done callbacks
 * run inside poll, on the caller's thread. Each transfer owns its handle, headers, request and
 * answer until poll hands the answer over. When libcurl cannot be loaded or started, requests
 * still get an answer, an error delivered at the next poll.
 */
#include "app/http_client.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/curl_library.hpp"
#include "platform/debug_log.hpp"

namespace eng {

// Largest answer kept: board pages and replay files are far smaller.
constexpr std::size_t max_answer_bytes = std::size_t{4} << 20;

// Kept on the heap behind a unique_ptr because libcurl holds its address and a pointer into its
// request body; transfers_ may grow without moving it.
struct http_client::transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    http_request request;
    http_response response;
    done_fn done;
    // Lets poll tell an answer cut off by collect from other failures, as libcurl itself would
    // only report a write error.
    bool too_large = false;
};

namespace {

// libcurl calls this for each piece of the body. Returning a count other than the one offered
// makes it abort the transfer; a body of exactly max_answer_bytes still passes.
std::size_t collect(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<http_client::transfer*>(user);
    std::size_t bytes = size * n;
    if (t->response.body.size() + bytes > max_answer_bytes) {
        t->too_large = true;
        return 0;  // ends the transfer
    }
    t->response.body.append(data, bytes);
    return bytes;
}

} // namespace

http_client::http_client(debug_log& log, curl_loader load) : log_(log), load_(load ? load : shared_curl) {}

// Each easy handle leaves the multi handle before it is freed, and the multi handle goes last.
// Callbacks still waiting are dropped without being called.
http_client::~http_client() {
    if (!multi_) return;
    auto* m = static_cast<CURLM*>(multi_);
    for (auto& t : transfers_) {
        curl_->multi_remove_handle(m, t->easy);
        curl_->easy_cleanup(t->easy);
        curl_->slist_free_all(t->headers);
    }
    curl_->multi_cleanup(m);
}

bool http_client::started() {
    // Loading is tried once, at the first send; a failure is remembered and logged a single time.
    if (!tried_) {
        tried_ = true;
        std::string why;
        curl_ = load_(&why);
        if (curl_) multi_ = curl_->multi_init();
        if (!multi_) {
            unsent_why_ = curl_ ? "libcurl could not start" : why;
            log_.write("online: " + unsent_why_ + "; the server stays unreachable until the game starts again");
        }
    }
    return multi_ != nullptr;
}

void http_client::send(http_request r, done_fn done) {
    if (!started()) {
        // Answered from the next poll rather than here, so done does not run while its caller is
        // still inside send.
        unsent_.push_back(std::move(done));
        return;
    }
    const curl_library& c = *curl_;
    auto t = std::make_unique<transfer>();
    t->request = std::move(r);
    t->done = std::move(done);
    CURL* e = c.easy_init();
    t->easy = e;
    const http_request& q = t->request;
    c.easy_setopt(e, CURLOPT_URL, q.url.c_str());
    c.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed: its 3xx status reaches done like that of any other answer.
    c.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    c.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Connecting gets at most 5 seconds of the whole allowance: a timeout of 2000 stays 2000, one
    // of 70000 gives 5000.
    c.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::min(q.timeout_ms, 5000L));
    c.easy_setopt(e, CURLOPT_TIMEOUT_MS, q.timeout_ms);
    c.easy_setopt(e, CURLOPT_WRITEFUNCTION, collect);
    c.easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    c.easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (q.method == "GET") {
        c.easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        c.easy_setopt(e, CURLOPT_CUSTOMREQUEST, q.method.c_str());
        // libcurl does not copy the body, so it must stay in the transfer until the end. The size
        // is set explicitly because a body may contain zero bytes.
        c.easy_setopt(e, CURLOPT_POSTFIELDS, q.body.data());
        c.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(q.body.size()));
    }
    for (const std::string& h : q.headers) t->headers = c.slist_append(t->headers, h.c_str());
    if (t->headers) c.easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    c.multi_add_handle(static_cast<CURLM*>(multi_), e);
    transfers_.push_back(std::move(t));
}

void http_client::answer_unsent() {
    std::vector<done_fn> due;
    due.swap(unsent_);  // an answer may send again
    for (done_fn& done : due) {
        http_response r;
        r.error = unsent_why_;
        if (done) done(std::move(r));
    }
}

void http_client::poll() {
    answer_unsent();
    if (!multi_) return;
    const curl_library& c = *curl_;
    auto* m = static_cast<CURLM*>(multi_);
    int running = 0;
    c.multi_perform(m, &running);
    int left = 0;
    while (CURLMsg* msg = c.multi_info_read(m, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Both values are copied out now, since msg is no longer valid once the handle is removed
        // from the multi handle.
        CURL* e = msg->easy_handle;
        CURLcode code = msg->data.result;
        auto at = std::find_if(transfers_.begin(), transfers_.end(), [e](const auto& t) { return t->easy == e; });
        if (at == transfers_.end()) continue;
        // Taken out of transfers_ before done runs, because done may call send and change the
        // list.
        std::unique_ptr<transfer> t = std::move(*at);
        transfers_.erase(at);
        if (code == CURLE_OK) {
            c.easy_getinfo(e, CURLINFO_RESPONSE_CODE, &t->response.status);
        } else {
            t->response.status = 0;
            t->response.body.clear();
            t->response.error = t->too_large ? "answer too large" : c.easy_strerror(code);
        }
        c.multi_remove_handle(m, e);
        c.easy_cleanup(e);
        c.slist_free_all(t->headers);
        if (t->done) t->done(std::move(t->response));
    }
}

void http_client::wait(int ms) {
    if (multi_) {
        int fds = 0;
        curl_->multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, ms, &fds);
    }
    poll();
}

// Moves transfers on without reading their results: finished ones stay queued in the multi handle,
// and their callbacks wait for the next poll. The 20 ms polls keep the check against the end time
// frequent.
void http_client::settle(int ms) {
    if (!multi_) return;
    const curl_library& c = *curl_;
    auto* m = static_cast<CURLM*>(multi_);
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::milliseconds(ms);
    int running = 0;
    c.multi_perform(m, &running);
    while (running > 0 && clock::now() < end) {
        int fds = 0;
        c.multi_poll(m, nullptr, 0, 20, &fds);
        c.multi_perform(m, &running);
    }
}

} // namespace eng
