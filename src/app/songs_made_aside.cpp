#include "app/songs_made_aside.hpp"

#include <system_error>

#include "platform/resources.hpp"

namespace eng {

namespace {
// A slice of notes between looks at the stop flag: well under a millisecond.
constexpr std::size_t slice_samples = audio_sample_rate / 2;
} // namespace

songs_made_aside::songs_made_aside(const resources& res) : detail_(res.sound_detail_in_use()) {
    for (const sound_asset* a : res.songs_to_make()) songs_.push_back({a, {}});
    if (songs_.empty()) return;
    try {
        thread_ = std::thread([this] { make_all(); });
    } catch (const std::system_error&) {
        songs_.clear();  // no thread to be had: the first frame makes them, as without one
    }
}

songs_made_aside::~songs_made_aside() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

void songs_made_aside::make_all() {
    for (song& s : songs_) {
        sound_maker maker(*s.asset, log_, detail_);
        while (!maker.step(slice_samples))
            if (stop_) return;
        s.clip = maker.take();
    }
    done_ = true;
}

void songs_made_aside::stand_in(resources& res) {
    debug_log quiet;  // the thread's making says what there is to say
    for (const song& s : songs_)
        res.provide_coming(*s.asset, sound_maker(*s.asset, quiet, sound_detail::length_only).take());
}

bool songs_made_aside::hand_over_when_done(resources& res, debug_log& log) {
    if (thread_.joinable() && !done_) return false;
    hand_over(res, log);
    return true;
}

void songs_made_aside::hand_over(resources& res, debug_log& log) {
    if (thread_.joinable()) thread_.join();
    for (const std::string& line : log_.lines()) log.write(line);
    for (song& s : songs_) res.provide_made(*s.asset, std::move(s.clip));
    songs_.clear();
}

} // namespace eng
