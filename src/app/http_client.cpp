#include "app/http_client.hpp"

#include <algorithm>
#include <chrono>
#include <utility>

#include <curl/curl.h>

namespace eng {

// Largest answer kept: board pages and replay files are far smaller.
constexpr std::size_t max_answer_bytes = std::size_t{4} << 20;

struct http_client::transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    http_request request;
    http_response response;
    done_fn done;
    bool too_large = false;
};

namespace {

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

struct curl_global {
    curl_global() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~curl_global() { curl_global_cleanup(); }
};

} // namespace

http_client::http_client() {
    static curl_global global;  // once per process, before the first handle
    multi_ = curl_multi_init();
}

http_client::~http_client() {
    auto* m = static_cast<CURLM*>(multi_);
    for (auto& t : transfers_) {
        curl_multi_remove_handle(m, t->easy);
        curl_easy_cleanup(t->easy);
        curl_slist_free_all(t->headers);
    }
    curl_multi_cleanup(m);
}

void http_client::send(http_request r, done_fn done) {
    auto t = std::make_unique<transfer>();
    t->request = std::move(r);
    t->done = std::move(done);
    CURL* e = curl_easy_init();
    t->easy = e;
    const http_request& q = t->request;
    curl_easy_setopt(e, CURLOPT_URL, q.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::min(q.timeout_ms, 5000L));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, q.timeout_ms);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (q.method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, q.method.c_str());
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, q.body.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(q.body.size()));
    }
    for (const std::string& h : q.headers) t->headers = curl_slist_append(t->headers, h.c_str());
    if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    curl_multi_add_handle(static_cast<CURLM*>(multi_), e);
    transfers_.push_back(std::move(t));
}

void http_client::poll() {
    auto* m = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(m, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* e = msg->easy_handle;
        CURLcode code = msg->data.result;
        auto at = std::find_if(transfers_.begin(), transfers_.end(), [e](const auto& t) { return t->easy == e; });
        if (at == transfers_.end()) continue;
        std::unique_ptr<transfer> t = std::move(*at);
        transfers_.erase(at);
        if (code == CURLE_OK) {
            curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &t->response.status);
        } else {
            t->response.status = 0;
            t->response.body.clear();
            t->response.error = t->too_large ? "answer too large" : curl_easy_strerror(code);
        }
        curl_multi_remove_handle(m, e);
        curl_easy_cleanup(e);
        curl_slist_free_all(t->headers);
        if (t->done) t->done(std::move(t->response));
    }
}

void http_client::wait(int ms) {
    int fds = 0;
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, ms, &fds);
    poll();
}

void http_client::settle(int ms) {
    auto* m = static_cast<CURLM*>(multi_);
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::milliseconds(ms);
    int running = 0;
    curl_multi_perform(m, &running);
    while (running > 0 && clock::now() < end) {
        int fds = 0;
        curl_multi_poll(m, nullptr, 0, 20, &fds);
        curl_multi_perform(m, &running);
    }
}

} // namespace eng
