// The browser front-end's core side: a wasm32-wasi reactor. The page's host
// (web/host.js) calls _initialize, then pp_start, and then once per
// animation frame pushes the input since the last frame and calls pp_frame;
// it shows pp_framebuffer() and plays what pp_audio() mixes.
//
// [SECTION] host imports      the few calls into web/host.js
// [SECTION] browser services  local storage, vibration, links
// [SECTION] leaderboard server fetch() through the host, the online items
// [SECTION] session           the page's shell over the game host
// [SECTION] turn picture      the portrait "turn your phone" picture
// [SECTION] exports           start, input, frame, picture, sound
// [SECTION] test hooks        only in the test build (PP_WEB_TEST)
//
// The host owns no game state: a reactor has one page-long session, which
// lives behind session() below.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/object_names.hpp"
#include "game/game.hpp"
#include "game/host/game_host.hpp"
#include "game/core/settings_keys.hpp"
#include "game/host/replay_player.hpp"
#include "game/services/local_services.hpp"
#include "game/services/online_services.hpp"
#include "platform/assets_loader.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/camera.hpp"
#include "platform/input_events.hpp"
#include "platform/raster/draw.hpp"
#include "platform/raster/framebuffer.hpp"
#include "platform/raster/partial_renderer.hpp"
#include "platform/raster/scene_renderer.hpp"
#include "platform/services/services.hpp"
#include "platform/settings_store.hpp"
#include "platform/services/http_transport.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/world.hpp"

#define PP_EXPORT(name) extern "C" __attribute__((export_name(#name)))
#define PP_IMPORT(name) __attribute__((import_module("pp_host"), import_name(#name)))

// ============================================================================
// [SECTION] host imports
// ============================================================================

extern "C" {
PP_IMPORT(log) void host_log(const char* text, int length);
// Stored texts by slot (storage_slot). Bytes of one, or -1 when nothing is stored.
PP_IMPORT(storage_size) int host_storage_size(int slot);
// Copies at most capacity bytes of the stored text; returns how many.
PP_IMPORT(storage_read) int host_storage_read(int slot, char* out, int capacity);
// Replaces the stored text; 1 when it was kept.
PP_IMPORT(storage_write) int host_storage_write(int slot, const char* text, int length);
// Keeps the stored text as it is now in an item of its own beside it
// (KEY.damaged-<UTC time>, the newest few only); 1 when kept or nothing is stored.
PP_IMPORT(storage_keep_aside) int host_storage_keep_aside(int slot);
// Forgets the stored text.
PP_IMPORT(storage_remove) void host_storage_remove(int slot);
// Sends a request with fetch(); its answer comes back through pp_net_answer
// with the same id. Headers are "Name: value" lines.
PP_IMPORT(net_send) void host_net_send(int id, const char* method, int method_length, const char* url, int url_length,
                                       const char* headers, int headers_length, const char* body, int body_length,
                                       int timeout_ms);
PP_IMPORT(vibrate) void host_vibrate(int milliseconds);
PP_IMPORT(open_url) void host_open_url(const char* address, int length);
// Puts text on the clipboard (navigator.clipboard); 1 when the browser was asked.
PP_IMPORT(copy_text) int host_copy_text(const char* text, int length);
// 1 where the page may write the clipboard (a secure context that has one).
PP_IMPORT(has_clipboard) int host_has_clipboard();
}

namespace {

// ============================================================================
// [SECTION] browser services
// ============================================================================

// What the page keeps in local storage, one item each.
enum class storage_slot : int { settings = 0, leaderboard = 1, last_run = 2, best_run = 3, online_account = 4, online_post = 5 };

// One text in the browser's local storage (an item replaced whole, so a
// closed tab leaves the old or the new text). A text larger than max_bytes
// is not read: it is damage, not ours. Text that did not load cleanly is
// kept aside in an item of its own before the first write over it; a write
// whose copy cannot be made fails (and is tried again), so nothing is lost.
class web_storage final : public eng::settings_storage {
public:
    web_storage(storage_slot slot, const char* what, int max_bytes, eng::debug_log& log)
        : slot_(static_cast<int>(slot)), what_(what), max_bytes_(max_bytes), log_(&log) {}
    std::optional<std::string> read() override {
        int size = host_storage_size(slot_);
        if (size < 0) return std::nullopt;
        if (size > max_bytes_) {
            log_->write(std::string(what_) + ": the stored text is " + std::to_string(size) +
                       " bytes, more than it ever holds; not loaded, starting afresh");
            keep_before_next_write();
            return std::nullopt;
        }
        std::string text(static_cast<std::size_t>(size), '\0');
        int got = host_storage_read(slot_, text.data(), size);
        text.resize(static_cast<std::size_t>(std::clamp(got, 0, size)));
        return text;
    }
    bool write(std::string_view text) override {
        if (keep_) {
            if (host_storage_keep_aside(slot_) != 1) return false;
            keep_ = false;
            log_->write(std::string(what_) + ": kept the damaged stored text in an item of its own before saving over it");
        }
        return host_storage_write(slot_, text.data(), static_cast<int>(text.size())) == 1;
    }
    void keep_before_next_write() { keep_ = true; }
    // The game's log, once there is one (the items are read before it).
    void log_to(eng::debug_log& log) { log_ = &log; }

private:
    int slot_;
    const char* what_;
    int max_bytes_;
    eng::debug_log* log_;
    bool keep_ = false;
};

// Far more than the settings or the table ever hold.
constexpr int max_settings_bytes = 4 << 20;
constexpr int max_board_bytes = 1 << 20;
constexpr int max_run_bytes = 24 << 20;  // a replay's largest, as base64

// The Vibration API; the host ignores it where the browser has none.
class web_vibration final : public eng::vibration {
public:
    void vibrate() override { host_vibrate(400); }
    void init_pop() override { pop_ready_ = true; }
    void pop() override {
        if (pop_ready_) host_vibrate(40);
    }

private:
    bool pop_ready_ = false;
};

// Web addresses open in a new tab; store addresses mean nothing to a page.
class web_url_opener final : public eng::url_opener {
public:
    explicit web_url_opener(eng::debug_log& log) : log_(log) {}
    bool open(const char* address) override {
        std::string_view a = address ? address : "";
        bool web = (a.starts_with("https://") && a.size() > 8) || (a.starts_with("http://") && a.size() > 7);
        if (!web) {
            log_.write("web: not opening \"" + std::string(a) + "\" (not a web address)");
            return false;
        }
        host_open_url(a.data(), static_cast<int>(a.size()));
        return true;
    }

private:
    eng::debug_log& log_;
};

// The browser's clipboard; the copy itself finishes after the call.
class web_clipboard final : public eng::text_clipboard {
public:
    bool copy(std::string_view text) override { return host_copy_text(text.data(), static_cast<int>(text.size())) == 1; }
};

// ============================================================================
// [SECTION] leaderboard server
// ============================================================================

// The largest answer the host hands back (it refuses larger ones itself).
constexpr int max_answer_bytes = 4 << 20;

// Requests go out to the host's fetch() with an id; the host hands each
// answer back whenever it comes (pp_net_answer), and poll() gives the game
// what came since the last frame.
class web_http final : public eng::http_transport {
public:
    void send(eng::http_request r, done_fn done) override {
        const int id = next_id_++;
        waiting_.push_back({id, std::move(done)});
        std::string headers;
        for (const std::string& h : r.headers) headers += h + "\n";
        host_net_send(id, r.method.data(), static_cast<int>(r.method.size()), r.url.data(), static_cast<int>(r.url.size()),
                      headers.data(), static_cast<int>(headers.size()), r.body.data(), static_cast<int>(r.body.size()),
                      static_cast<int>(std::clamp(r.timeout_ms, 1L, 600000L)));
    }
    void answered(int id, eng::http_response a) { arrived_.push_back({id, std::move(a)}); }
    void poll() override {
        std::vector<arrival> due;
        due.swap(arrived_);
        for (arrival& a : due) {
            auto at = std::find_if(waiting_.begin(), waiting_.end(), [&](const request& q) { return q.id == a.id; });
            if (at == waiting_.end()) continue;  // not ours: the host answered twice or made it up
            done_fn done = std::move(at->done);
            waiting_.erase(at);
            if (done) done(std::move(a.answer));
        }
    }
    int pending() const override { return static_cast<int>(waiting_.size()); }

private:
    struct request {
        int id;
        done_fn done;
    };
    struct arrival {
        int id;
        eng::http_response answer;
    };
    int next_id_ = 1;
    std::vector<request> waiting_;
    std::vector<arrival> arrived_;
};

// The online clients' items in local storage: the sign-in as it is, the
// run waiting to be posted as base64 (local storage holds text).
class web_online_items final : public online_storage {
public:
    explicit web_online_items(eng::debug_log& log)
        : account_(storage_slot::online_account, "online sign-in", 4096, log),
          post_(storage_slot::online_post, "online post", max_run_bytes, log),
          log_(log) {}
    std::optional<std::string> read(item which) override {
        std::optional<std::string> text = slot(which).read();
        if (!text || which == item::account) return text;
        std::optional<std::vector<std::uint8_t>> bytes = from_base64(*text);
        if (!bytes) return std::nullopt;  // damaged: the replay reader would refuse it anyway
        return std::string(bytes->begin(), bytes->end());
    }
    bool write(item which, std::string_view bytes) override {
        if (which == item::account) return slot(which).write(bytes);
        return slot(which).write(to_base64(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
    }
    void remove(item which) override { host_storage_remove(slot_id(which)); }
    void set_aside(item which, std::string_view why) override {
        if (host_storage_keep_aside(slot_id(which)) != 1) {
            log_.write("online: " + std::string(why) + "; cannot keep the stored item aside, so it stays");
            return;
        }
        host_storage_remove(slot_id(which));
        log_.write("online: " + std::string(why) + "; kept the stored item in an item of its own");
    }

private:
    static int slot_id(item which) {
        return static_cast<int>(which == item::account ? storage_slot::online_account : storage_slot::online_post);
    }
    web_storage& slot(item which) { return which == item::account ? account_ : post_; }
    web_storage account_, post_;
    eng::debug_log& log_;
};

// The leaderboard server's address the host gave before the start (empty:
// the local leaderboard).
std::string& server_url() {
    static std::string url;
    return url;
}

// ============================================================================
// [SECTION] session
// ============================================================================

// Sound is mixed on demand; the host never asks for more than this at once.
constexpr int max_audio_frames = 8192;

// The page's storage: every slot in local storage, or memory where the
// browser keeps none (private browsing: play on, keep nothing).
struct web_storages {
    eng::debug_log early_log;  // what reading the items said before the game's log exists
    std::unique_ptr<eng::settings_storage> settings, board, last_run, best_run;
    web_storage* settings_item = nullptr;
    web_storage* board_item = nullptr;
    std::vector<web_storage*> items;

    explicit web_storages(bool available) {
        auto slot = [&](storage_slot which, const char* what, int max_bytes) -> std::unique_ptr<eng::settings_storage> {
            if (!available) return std::make_unique<eng::memory_storage>();
            auto item = std::make_unique<web_storage>(which, what, max_bytes, early_log);
            items.push_back(item.get());
            return item;
        };
        settings = slot(storage_slot::settings, "settings", max_settings_bytes);
        board = slot(storage_slot::leaderboard, "leaderboard", max_board_bytes);
        last_run = slot(storage_slot::last_run, "last run", max_run_bytes);
        best_run = slot(storage_slot::best_run, "best run", max_run_bytes);
        if (available) {
            settings_item = items[0];
            board_item = items[1];
        }
    }
    void log_to(eng::debug_log& log) {
        for (const std::string& line : early_log.lines()) log.write(line);
        for (web_storage* item : items) item->log_to(log);
    }
};

// A thin shell over the game host: the browser's services, the picture
// and the sound buffers the page reads.
struct web_session {
    web_session(std::uint32_t seed, bool storage_available)
        : storage(storage_available),
          host(host_storage{.settings = storage.settings.get(),
                            .leaderboard = storage.board.get(),
                            .last_run = storage.last_run.get(),
                            .best_run = storage.best_run.get(),
                            .runs_as_text = true},
               host_options{.seed = seed}) {}

    web_storages storage;
    game_host host;
    eng::world& w = host.w;
    eng::services& svc = host.svc;
    local_services& local = host.local;
    // The leaderboard server's clients, when the page has one.
    web_http http;
    std::unique_ptr<online_storage> online_items;
    std::unique_ptr<online_services> online;
    web_vibration vib;
    web_url_opener urls{w.log};
    web_clipboard clipboard;
    std::unique_ptr<eng::font> text_font;
    eng::framebuffer fb;
    // Each frame is drawn again only where it changed, and reaches the
    // canvas only when something did.
    eng::draw_list frame;
    eng::partial_renderer painter;
    eng::framebuffer turn_fb;
    std::vector<float> audio = std::vector<float>(max_audio_frames * 2, 0.0f);
};

std::unique_ptr<web_session>& session() {
    static std::unique_ptr<web_session> s;
    return s;
}

// Text the host hands over (key names, typed text), before or after pp_start.
std::string& inbox() {
    static std::string text;
    return text;
}
std::string_view inbox_text() { return std::string_view(inbox().c_str()); }
// The body of the host's last answer from the server.
std::string& net_inbox() {
    static std::string bytes;
    return bytes;
}

// What a session is for: the player's game, or watching one run from a link.
enum class session_use { play, watch };

std::unique_ptr<web_session> open_session(std::uint32_t seed, bool storage_available, std::string first_scene,
                                          session_use use = session_use::play) {
    auto s = std::make_unique<web_session>(seed, storage_available);
    s->storage.log_to(s->w.log);
    // What was logged while the host opened (a damaged settings text).
    for (const std::string& line : s->w.log.lines()) host_log(line.data(), static_cast<int>(line.size()));
    s->w.log.set_sink([](std::string_view line) { host_log(line.data(), static_cast<int>(line.size())); });
    if (!storage_available && use == session_use::play)
        s->w.log.write("web: this browser keeps no local storage here; progress lasts until the page closes");
    // What did not load cleanly is kept aside before the first save over it.
    if (!s->host.settings_loaded_cleanly() && s->storage.settings_item) s->storage.settings_item->keep_before_next_write();
    if (!s->host.board_loaded_cleanly() && s->storage.board_item) s->storage.board_item->keep_before_next_write();
    s->svc.platform = eng::platform_kind::web;
    s->svc.vibrate = &s->vib;
    s->svc.urls = &s->urls;
    if (use == session_use::play && host_has_clipboard() == 1) s->svc.clipboard = &s->clipboard;
    web_session* raw = s.get();
    if (!server_url().empty()) {
        if (storage_available) s->online_items = std::make_unique<web_online_items>(s->w.log);
        else s->online_items = std::make_unique<memory_online_storage>();
        s->online = std::make_unique<online_services>(server_url(), s->http, *s->online_items);
        s->online->install(s->w, s->svc);
        online_leaderboard* board = &s->online->board;
        eng::settings_storage* best = s->storage.best_run.get();
        board->kept_best_run = [best]() -> std::optional<std::string> {
            std::optional<std::string> text = best->read();
            std::optional<std::vector<std::uint8_t>> bytes = text ? from_base64(*text) : std::nullopt;
            if (!bytes) return std::nullopt;
            return std::string(bytes->begin(), bytes->end());
        };
        // The host keeps the run in its slots after the board has seen it.
        s->host.on_run_done = [raw, board](const eng::replay& run) {
            board->run_done(run, raw->w.store.get(keys::highscore));
        };
    }
    s->text_font = eng::load_font(s->w.log);
    // The host draws what is on screen: the game, or a kept run watched.
    s->w.render_hook = [raw] {
        raw->frame.reset(raw->fb.width, raw->fb.height);
        raw->host.record(raw->frame, *raw->text_font);
        raw->painter.draw(raw->frame, raw->fb);
    };
    if (!s->host.start(first_scene))
        s->w.log.write("web: there is no scene \"" + first_scene + "\" to start on");
    return s;
}

bool focused_text_field(const eng::world& w) {
    bool found = false;
    w.for_each_object([&](eng::scene_object& o) {
        if (auto* f = o.get<eng::input_field>(); f && f->focused && o.active_in_hierarchy()) found = true;
    });
    return found;
}


struct key_name {
    std::string_view dom;       // KeyboardEvent.key
    std::string_view portable;  // as the bindings and the window name it
};

constexpr key_name key_names[] = {
    {"ArrowUp", "UP"},     {"ArrowDown", "DOWN"}, {"ArrowLeft", "LEFT"},   {"ArrowRight", "RIGHT"},
    {" ", "SPACE"},        {"Enter", "ENTER"},    {"Escape", "ESCAPE"},    {"GoBack", "ESCAPE"},
    {"Tab", "TAB"},        {"Backspace", "BACKSPACE"}, {"Shift", "SHIFT"}, {"Control", "CTRL"},
    {"Alt", "ALT"},        {"F1", "F1"},          {"F2", "F2"},            {"F3", "F3"},
    {"F4", "F4"},          {"F5", "F5"},          {"F6", "F6"},            {"F7", "F7"},
    {"F8", "F8"},          {"F9", "F9"},          {"F10", "F10"},          {"F12", "F12"},
};

// A key's portable name; empty for one no binding can name.
std::string portable_key(std::string_view dom) {
    if (dom.size() == 1) {
        const char c = dom[0];
        if (c >= 'a' && c <= 'z') return std::string(1, static_cast<char>(c - 'a' + 'A'));
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return std::string(dom);
    }
    for (const key_name& n : key_names)
        if (n.dom == dom) return std::string(n.portable);
    return {};
}

// The Gamepad API's standard mapping, by button index.
constexpr std::string_view pad_buttons[] = {"A",  "B",  "X",  "Y",  "LB",      "RB",        "LT",        "RT",
                                            "BACK", "START", "LS", "RS", "DPAD UP", "DPAD DOWN", "DPAD LEFT", "DPAD RIGHT"};

// ============================================================================
// [SECTION] turn picture
// ============================================================================

// A stroke of round dabs, thick enough to read at any screen size.
void thick_line(eng::framebuffer& fb, eng::vec2 a, eng::vec2 b, float radius, eng::color c) {
    float len = std::hypot(b.x - a.x, b.y - a.y);
    int steps = std::max(1, static_cast<int>(len * 2));
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        eng::fill_circle(fb, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, radius, c);
    }
}

// A phone on its side under a turning arrow, and a line of text, drawn
// with the game's font on the menu's colours, for a portrait screen.
void draw_turn_picture(eng::framebuffer& fb, const eng::font& f) {
    const eng::color ink{0.85f, 0.9f, 1.0f, 1};
    const eng::color dim{0.45f, 0.5f, 0.6f, 1};
    eng::clear(fb, eng::colors::menu_background);
    float cx = static_cast<float>(fb.width) / 2, cy = static_cast<float>(fb.height) * 0.4f;
    float unit = static_cast<float>(std::min(fb.width, fb.height)) / 12;
    float pen = std::max(1.0f, unit / 7);
    // The phone, landscape: a body, a screen and a button.
    eng::pixel_rect body{cx - 2.6f * unit, cy - 1.4f * unit, 5.2f * unit, 2.8f * unit};
    eng::draw_rect_outline(fb, body, ink, std::max(1.0f, unit / 5));
    eng::fill_rect(fb, {body.x + 0.5f * unit, body.y + 0.45f * unit, body.w - 1.4f * unit, body.h - 0.9f * unit}, dim);
    eng::fill_circle(fb, {body.x + body.w - 0.45f * unit, cy}, unit / 5, ink);
    // A clockwise quarter-turn arrow above it, its head along the arc.
    const float r = 3.4f * unit, from = 2.4f, to = 0.9f;
    auto on_arc = [&](float a) { return eng::vec2{cx + r * std::cos(a), cy - r * std::sin(a)}; };
    for (int i = 0; i < 32; ++i)
        thick_line(fb, on_arc(from + (to - from) * static_cast<float>(i) / 32),
                   on_arc(from + (to - from) * static_cast<float>(i + 1) / 32), pen, ink);
    eng::vec2 tip = on_arc(to);
    eng::vec2 back{-std::sin(to), -std::cos(to)};  // against the direction of travel
    for (float turn : {0.6f, -0.6f}) {
        eng::vec2 d{back.x * std::cos(turn) - back.y * std::sin(turn), back.x * std::sin(turn) + back.y * std::cos(turn)};
        thick_line(fb, tip, {tip.x + d.x * unit, tip.y + d.y * unit}, pen, ink);
    }
    int scale = std::max(1, fb.width / 160);
    f.draw_aligned(fb, "Turn your phone\nto play", {cx, cy + 2.6f * unit}, eng::text_align::center, scale, ink);
}

web_session* live() { return session().get(); }

} // namespace

// ============================================================================
// [SECTION] exports
// ============================================================================

// Starts the game on its start scene; 1 when it runs. storage_available is
// 0 when the browser refuses local storage (private mode). The test build
// starts on the scene named in the inbox instead, when there is one.
PP_EXPORT(pp_start) int pp_start(std::uint32_t seed, int storage_available) {
    if (live()) return 1;
    std::string first = start_scene_name();
#ifdef PP_WEB_TEST
    if (!inbox_text().empty()) first = std::string(inbox_text());
#endif
    session() = open_session(seed, storage_available != 0, std::move(first));
    return 1;
}

// Watches one run instead of starting the game: the replay file is the
// body last placed with pp_net_inbox. The session keeps everything in
// memory and has no leaderboard server, so nothing is stored or posted;
// it waits at the menu, unseen, while the run plays with the watch's
// controls (the same as the menu's). 1 when the run plays (after its first
// frame, which pp_watch runs), 0 when it cannot be watched (logged).
PP_EXPORT(pp_watch) int pp_watch(std::uint32_t seed) {
    if (live()) return 0;
    server_url().clear();
    session() = open_session(seed, false, "menu", session_use::watch);
    const std::string& file = net_inbox();
    live()->svc.viewer->watch_run(std::vector<std::uint8_t>(file.begin(), file.end()));
    net_inbox().clear();
    live()->host.run_frame(0);
    return live()->host.watching() ? 1 : 0;
}

// 1 while a run is being watched; the page watching a link leaves when it ends.
PP_EXPORT(pp_watching) int pp_watching() { return live() && live()->host.watching() ? 1 : 0; }

// The leaderboard server's address, from the inbox, before pp_start; an
// address that is not http or https leaves the local leaderboard.
PP_EXPORT(pp_use_server) void pp_use_server() {
    server_url() = normalized_server_url(inbox_text());
    if (!server_url().empty()) return;
    const std::string why = "web: not a leaderboard server address; using the local leaderboard";
    host_log(why.data(), static_cast<int>(why.size()));
}

// A room of `length` bytes for the body of an answer (or why none came).
PP_EXPORT(pp_net_inbox) char* pp_net_inbox(int length) {
    net_inbox().assign(static_cast<std::size_t>(std::clamp(length, 0, max_answer_bytes)), '\0');
    return net_inbox().data();
}

// The answer to request `id`: its status and, in the net inbox, its body;
// status 0 when no answer came, the inbox then saying why.
PP_EXPORT(pp_net_answer) void pp_net_answer(int id, int status) {
    web_session* s = live();
    if (!s || !s->online) return;
    eng::http_response a;
    a.status = std::clamp(status, 0, 999);
    if (a.status == 0) a.error = net_inbox();
    else a.body = net_inbox();
    net_inbox().clear();
    s->http.answered(id, std::move(a));
}

// A room of `length` bytes (plus a terminating zero) for the host's text.
PP_EXPORT(pp_inbox) char* pp_inbox(int length) {
    inbox().assign(static_cast<std::size_t>(std::clamp(length, 0, 1 << 20)), '\0');
    return inbox().data();
}

// Finger events in framebuffer pixels: kind 0 down, 1 move, 2 up, 3
// cancelled (the page lost the finger: it lets go and presses nothing).
PP_EXPORT(pp_touch) void pp_touch(int kind, int finger, float x, float y) {
    web_session* s = live();
    if (!s || kind < 0 || kind > 3 || !std::isfinite(x) || !std::isfinite(y)) return;
    using k = eng::input_event::kind;
    constexpr k kinds[] = {k::touch_down, k::touch_move, k::touch_up, k::touch_cancel};
    const eng::vec2 at{std::clamp(x, 0.0f, static_cast<float>(s->fb.width) - 0.0625f),
                       std::clamp(y, 0.0f, static_cast<float>(s->fb.height) - 0.0625f)};
    s->host.push(eng::events::touch(kinds[kind], eng::events::snap_pointer(at), std::clamp(finger, 0, 31)));
}

// A key by its KeyboardEvent.key name, put in the inbox, played through the
// player's bindings; 1 when it stood for anything (the host then keeps the
// browser from acting on it).
PP_EXPORT(pp_key) int pp_key(int down) {
    web_session* s = live();
    if (!s) return 0;
    const std::string name = portable_key(inbox_text());
    if (name.empty()) return 0;
    return s->host.control(device::keyboard, name, down != 0, [s](eng::input_event e) { s->host.push(std::move(e)); })
               ? 1 : 0;
}

// A gamepad button by its standard-mapping index, through the bindings.
PP_EXPORT(pp_pad) void pp_pad(int button, int down) {
    web_session* s = live();
    if (!s || button < 0 || button >= static_cast<int>(std::size(pad_buttons))) return;
    s->host.control(device::pad, pad_buttons[button], down != 0, [s](eng::input_event e) { s->host.push(std::move(e)); });
}

// The gamepad's left stick, -1..1 each, y down as the Gamepad API gives it.
PP_EXPORT(pp_stick) void pp_stick(float x, float y) {
    web_session* s = live();
    if (!s || !std::isfinite(x) || !std::isfinite(y)) return;
    s->host.push(eng::events::axis({std::clamp(x, -1.0f, 1.0f), -std::clamp(y, -1.0f, 1.0f)}));
}

// Typed text (UTF-8) from the inbox, for a focused text field.
PP_EXPORT(pp_text) void pp_text() {
    web_session* s = live();
    if (!s || inbox_text().empty()) return;
    s->host.push(eng::events::text(std::string(inbox_text())));
}

// The page was shown (1) or hidden (0): the game's focus and pause events.
PP_EXPORT(pp_visible) void pp_visible(int on) {
    web_session* s = live();
    if (!s) return;
    s->host.push(eng::events::focus(on != 0));
    s->host.push(eng::events::pause(on == 0));
}

// The page lost (0) or regained (1) the focus while shown (another window
// or a notification over it): the game's focus event alone.
PP_EXPORT(pp_focus) void pp_focus(int on) {
    web_session* s = live();
    if (!s) return;
    s->host.push(eng::events::focus(on != 0));
}

// One displayed frame of dt real seconds: the world runs the ticks it asks
// for (none, one or several; a long gap is capped). The settings are
// written at its end when they changed.
PP_EXPORT(pp_frame) void pp_frame(float dt) {
    web_session* s = live();
    if (!s) return;
    s->host.run_frame(std::isfinite(dt) && dt > 0 ? dt : 0.0f);
}

PP_EXPORT(pp_framebuffer) const void* pp_framebuffer() {
    web_session* s = live();
    return s ? s->fb.pixels.data() : nullptr;
}
// 1 when the frames since the last call drew any pixel anew, else 0.
PP_EXPORT(pp_picture_changed) int pp_picture_changed() {
    web_session* s = live();
    if (!s || s->painter.damage().empty()) return 0;
    s->painter.clear_damage();
    return 1;
}
PP_EXPORT(pp_framebuffer_width) int pp_framebuffer_width() { return live() ? live()->fb.width : 0; }
PP_EXPORT(pp_framebuffer_height) int pp_framebuffer_height() { return live() ? live()->fb.height : 0; }

// The portrait picture at width x height pixels (RGBA8, top row first).
PP_EXPORT(pp_turn_picture) const void* pp_turn_picture(int width, int height) {
    web_session* s = live();
    if (!s) return nullptr;
    width = std::clamp(width, 16, 2048);
    height = std::clamp(height, 16, 2048);
    if (s->turn_fb.width != width || s->turn_fb.height != height) s->turn_fb.resize(width, height);
    draw_turn_picture(s->turn_fb, *s->text_font);
    return s->turn_fb.pixels.data();
}

// Mixes `frames` stereo frames (44100 Hz, interleaved, within -1..1).
PP_EXPORT(pp_audio) const float* pp_audio(int frames) {
    web_session* s = live();
    if (!s) return nullptr;
    frames = std::clamp(frames, 0, max_audio_frames);
    if (frames > 0) s->host.mix(s->audio.data(), frames);
    return s->audio.data();
}

PP_EXPORT(pp_audio_rate) int pp_audio_rate() { return eng::audio_sample_rate; }

// Frames a second the game asks for; the host holds to at most 60.
PP_EXPORT(pp_target_fps) int pp_target_fps() {
    web_session* s = live();
    int fps = s ? s->w.time.target_frame_rate : -1;
    return fps > 0 ? fps : 60;
}

// 1 while a text field has the focus (the host raises the on-screen keyboard).
PP_EXPORT(pp_wants_text) int pp_wants_text() { return live() && focused_text_field(live()->w) ? 1 : 0; }

// 1 while the game asks to keep the screen on.
PP_EXPORT(pp_keep_awake) int pp_keep_awake() { return live() && live()->w.time.never_sleep ? 1 : 0; }

// ============================================================================
// [SECTION] test hooks
// ============================================================================

#ifdef PP_WEB_TEST

namespace {
const char* copy_out(std::string text) {
    static std::string out;
    out = std::move(text);
    return out.c_str();
}
} // namespace

// The scene on screen (a watched run's while one plays).
PP_EXPORT(pp_test_scene) const char* pp_test_scene() { return live() ? live()->host.shown().scene_name().c_str() : ""; }
PP_EXPORT(pp_test_start_scene) const char* pp_test_start_scene() { return start_scene_name(); }

// The registered scenes, one a line.
PP_EXPORT(pp_test_scene_names) const char* pp_test_scene_names() {
    std::string names;
    if (live())
        for (const std::string& n : live()->w.scene_names()) names += n + "\n";
    return copy_out(std::move(names));
}

// Loads the scene named in the inbox at once; 1 when it exists.
PP_EXPORT(pp_test_load_scene) int pp_test_load_scene() {
    web_session* s = live();
    return s && s->w.load_scene_now(inbox_text()) ? 1 : 0;
}

// Settings by the key in the inbox, to check what survives a reload.
PP_EXPORT(pp_test_set_int) void pp_test_set_int(int value) {
    if (live()) live()->w.store.set_int(inbox_text(), value);
}
PP_EXPORT(pp_test_get_int) int pp_test_get_int(int fallback) {
    return live() ? live()->w.store.get_int(inbox_text(), fallback) : fallback;
}

// The local leaderboard's table as it would be stored.
PP_EXPORT(pp_test_leaderboard) const char* pp_test_leaderboard() {
    return copy_out(live() ? local_leaderboard::serialize(live()->local.leaderboard.rows()) : "");
}

PP_EXPORT(pp_test_seed) void pp_test_seed(std::uint32_t seed) {
    if (live()) live()->w.random.reseed(seed);
}

PP_EXPORT(pp_test_game_time) double pp_test_game_time() { return live() ? live()->w.time.game_time : 0; }

// The ship's world position, NaN when the scene has no active "Player".
PP_EXPORT(pp_test_ship_x) float pp_test_ship_x() {
    eng::scene_object* p = live() ? live()->w.find(names::player) : nullptr;
    return p ? p->position().x : NAN;
}
PP_EXPORT(pp_test_ship_y) float pp_test_ship_y() {
    eng::scene_object* p = live() ? live()->w.find(names::player) : nullptr;
    return p ? p->position().y : NAN;
}

// "KEY=VALUE" in the inbox: a text setting.
PP_EXPORT(pp_test_set_string) void pp_test_set_string() {
    std::string_view kv = inbox_text();
    std::size_t eq = kv.find('=');
    if (live() && eq != std::string_view::npos) live()->w.store.set_string(kv.substr(0, eq), kv.substr(eq + 1));
}

// The text label on the active object named in the inbox.
namespace {
const eng::ui_text* named_text() {
    eng::scene_object* o = live() ? live()->w.find(inbox_text()) : nullptr;
    return o ? o->get<eng::ui_text>() : nullptr;
}
} // namespace
PP_EXPORT(pp_test_has_text) int pp_test_has_text() { return named_text() ? 1 : 0; }
PP_EXPORT(pp_test_text) const char* pp_test_text() {
    const eng::ui_text* t = named_text();
    return copy_out(t ? t->text : std::string());
}
PP_EXPORT(pp_test_active_named) int pp_test_active_named() {
    eng::scene_object* o = live() ? live()->w.find(inbox_text()) : nullptr;
    return o && o->active_in_hierarchy() ? 1 : 0;
}

PP_EXPORT(pp_test_get_string) const char* pp_test_get_string() {
    return copy_out(live() ? live()->w.store.get_string(inbox_text()) : std::string());
}

// The framebuffer pixel at the middle of the active interface element named
// in the inbox (canvas units are framebuffer pixels, y up); NaN without one.
namespace {
eng::vec2 ui_centre() {
    eng::scene_object* o = live() ? live()->w.find(inbox_text()) : nullptr;
    eng::ui_rect* r = o ? o->get<eng::ui_rect>() : nullptr;
    if (!r) return {NAN, NAN};
    eng::ui_box b = r->box();
    return {(b.min.x + b.max.x) / 2, static_cast<float>(live()->fb.height) - (b.min.y + b.max.y) / 2};
}
} // namespace
// 1 when the interface element named in the inbox is on screen.
PP_EXPORT(pp_test_ui_shown) int pp_test_ui_shown() {
    eng::scene_object* o = live() ? live()->w.find(inbox_text()) : nullptr;
    return o && o->active_in_hierarchy() ? 1 : 0;
}
// A kept run being watched: "paused speed frames", or empty.
PP_EXPORT(pp_test_watch) const char* pp_test_watch() {
    const replay_player* p = live() ? live()->host.watched() : nullptr;
    if (!p) return copy_out("");
    return copy_out(std::to_string(p->paused() ? 1 : 0) + " " + std::to_string(p->speed()) + " " +
                    std::to_string(p->frames_played()));
}
PP_EXPORT(pp_test_ui_x) float pp_test_ui_x() { return ui_centre().x; }
PP_EXPORT(pp_test_ui_y) float pp_test_ui_y() { return ui_centre().y; }

// The game's own way out to an address (in the inbox) and to the vibrator.
PP_EXPORT(pp_test_open_url) void pp_test_open_url() {
    if (web_session* s = live()) s->svc.urls->open(std::string(inbox_text()).c_str());
}
PP_EXPORT(pp_test_vibrate) void pp_test_vibrate() {
    if (web_session* s = live()) s->svc.vibrate->vibrate();
}

// The framebuffer pixel that shows a world point, for scripted touches.
PP_EXPORT(pp_test_screen_x) float pp_test_screen_x(float x, float y) {
    eng::camera* c = live() ? live()->w.main_camera() : nullptr;
    return c ? c->world_to_screen({x, y, 0}).x : NAN;
}
PP_EXPORT(pp_test_screen_y) float pp_test_screen_y(float x, float y) {
    eng::camera* c = live() ? live()->w.main_camera() : nullptr;
    return c ? c->world_to_screen({x, y, 0}).y : NAN;
}

#endif  // PP_WEB_TEST
