/*
 * Turns the sound texts listed in a catalog into 16-bit clips, in one go or in budgeted steps. In
 * the stepped path the first step finds and parses the text and finishes an effect outright, later
 * steps render a song's notes into float blocks, and the last ones convert those blocks. take runs
 * the steps that remain, and the functions that work from catalog entries go through it. Text that
 * is missing or does not parse is logged and replaced by a silent clip, so the caller gets a clip
 * either way.
 */
#include "platform/audio/synth.hpp"

#include <algorithm>
#include <array>
#include <numeric>
#include <string>

#include "platform/asset_files.hpp"
#include "platform/audio/song.hpp"
#include "platform/audio/sound_effect.hpp"

namespace eng {

namespace {

using enum sound_format;

// The order of the entries is also the order of the clips that synthesize_all returns.
constexpr sound_asset catalog[] = {
    // player and enemies
    {"tiro", "audio/sfx/tiro.txt", effect},
    {"tiroinimigo", "audio/sfx/tiroinimigo.txt", effect},
    {"hit", "audio/sfx/hit.txt", effect},
    {"explosao", "audio/sfx/explosao.txt", effect},
    {"explosaoboss", "audio/sfx/explosaoboss.txt", effect},
    {"explosaonave", "audio/sfx/explosaonave.txt", effect},
    {"missel", "audio/sfx/missel.txt", effect},
    {"especial", "audio/sfx/arma_energia.txt", effect},
    {"v2/item", "audio/sfx/v2/item.txt", effect},
    {"vidaextra", "audio/sfx/vidaextra.txt", effect},
    // interface
    {"v2/clique", "audio/sfx/v2/clique.txt", effect},
    {"estrela", "audio/sfx/estrela.txt", effect},
    {"pause", "audio/sfx/pause.txt", effect},
    {"splash1", "audio/sfx/splash1.txt", effect},
    {"splash2", "audio/sfx/splash2.txt", effect},
    {"splash3", "audio/sfx/splash3.txt", effect},
    {"splash4", "audio/sfx/splash4.txt", effect},
    // jingles, written as short songs
    {"intrologo", "audio/music/intrologo.txt", song},
    {"gameover", "audio/music/gameover.txt", song},
    // music
    {"menu", "audio/music/menu.txt", song},
    {"v2/fundo1", "audio/music/v2/fundo1.txt", song},
    {"v2/fundo2", "audio/music/v2/fundo2.txt", song},
    {"v2/fundo3", "audio/music/v2/fundo3.txt", song},
    {"v2/fundo4", "audio/music/v2/fundo4.txt", song},
    {"v2/fundo5", "audio/music/v2/fundo5.txt", song},
    {"v2/fundo6", "audio/music/v2/fundo6.txt", song},
    {"v2/fundo7", "audio/music/v2/fundo7.txt", song},
    {"v2/fundo8", "audio/music/v2/fundo8.txt", song},
    {"boss_intro", "audio/music/boss_intro.txt", song},
    {"boss_looping", "audio/music/boss_looping.txt", song},
    {"fimjogo", "audio/music/fimjogo.txt", song},
    {"gameover_music", "audio/music/gameover_music.txt", song},
};

// Appends samples [from, to) to the clip in 16 bits, freeing each block of
// floats as soon as it is done.
void convert_samples(sample_blocks& floats, std::size_t from, std::size_t to, audio_clip& clip) {
    // from is this function's own parameter, captured by reference, and follows the end of what is
    // converted; for_each_run counts on its own copy. Converting 60000 to 70000 makes two runs:
    // after the first, from is 65536 and block 0 is freed, while block 1 stays until a later call
    // passes its end.
    floats.for_each_run(from, to, [&](std::span<float> run) {
        clip.append_samples(run);
        floats.release_before(from += run.size());
    });
}

void log_failure(debug_log& log, std::string_view source, const parse_report& report) {
    log.write("audio: " + std::string(source) + " " + report.describe() + "; using a silent clip");
}

} // namespace

std::span<const sound_asset> sound_catalog() { return catalog; }

// Carries the requested name and real zero samples, so it can take the place of the clip that
// could not be made.
audio_clip silent_clip(std::string_view name) {
    audio_clip clip;
    clip.name = std::string(name);
    clip.pcm.assign(static_cast<std::size_t>(silent_clip_seconds * audio_sample_rate), 0);
    return clip;
}

audio_clip synthesize_effect(std::string_view name, std::string_view source, std::string_view text, debug_log& log,
                             bool length_only) {
    sound_effect fx;
    parse_report report;
    if (!parse_sound_effect(text, fx, report)) {
        log_failure(log, source, report);
        return silent_clip(name);
    }
    audio_clip clip;
    clip.name = std::string(name);
    // Only the length is stored and pcm stays empty. The text is parsed in either case, so a
    // faulty one ends as a silent clip here too.
    if (length_only) clip.unrendered_size = sound_effect_samples(fx);
    else clip.set_samples(render_sound_effect(fx));
    return clip;
}

audio_clip synthesize_song(std::string_view name, std::string_view source, std::string_view text, debug_log& log) {
    // Qualified because the using enum above also brings in an enumerator called song.
    eng::song tune;
    parse_report report;
    if (!parse_song(text, tune, report)) {
        log_failure(log, source, report);
        return silent_clip(name);
    }
    rendered_blocks r = song_renderer(std::move(tune)).finish_blocks();
    audio_clip clip;
    clip.name = std::string(name);
    // Reserved in full first, so that appending run by run does not move the samples to ever
    // larger buffers.
    clip.pcm.reserve(r.samples.size());
    convert_samples(r.samples, 0, r.samples.size(), clip);
    clip.loop_start = r.loop_start;
    return clip;
}

// Each call does one stage's work and returns true once the clip is complete; after that, further
// calls do nothing. Which stage is due follows from done_, song_ and converting_.
bool sound_maker::step(std::size_t budget) {
    if (done_) return true;
    // Nothing begun yet. The budget plays no part in this stage: an effect is rendered whole
    // within the call.
    if (!song_ && !converting_) {
        std::string_view text = find_asset(asset_->path);
        eng::song tune;
        parse_report report;
        if (text.empty()) {
            log_->write("audio: " + std::string(asset_->path) + " is missing; using a silent clip");
            clip_ = silent_clip(asset_->name);
        } else if (asset_->format == effect) {
            clip_ = synthesize_effect(asset_->name, asset_->path, text, *log_, detail_ == sound_detail::length_only);
        } else if (!parse_song(text, tune, report)) {
            log_failure(*log_, asset_->path, report);
            clip_ = silent_clip(asset_->name);
        } else if (detail_ == sound_detail::length_only && tune.loop) {
            // Only a looping song's length can be known from its rows. A one-shot goes on to the
            // rendering below even when just its length is wanted.
            const song_extent extent = looping_song_extent(tune);
            clip_.name = std::string(asset_->name);
            clip_.unrendered_size = extent.samples;
            clip_.loop_start = extent.loop_start;
        } else {
            song_.emplace(std::move(tune));
            return false;  // the notes start with the next step
        }
        done_ = true;
        return true;
    }
    if (song_) {
        // Every note is in once this returns true, so finish_blocks has none left to render. The
        // renderer is then dropped, with its working buffers, before memory for the 16-bit samples
        // is reserved.
        if (!song_->step(budget)) return false;
        rendered_blocks r = song_->finish_blocks();
        song_.reset();
        clip_.name = std::string(asset_->name);
        clip_.loop_start = r.loop_start;
        clip_.pcm.reserve(r.samples.size());  // its pages are touched as the steps fill it
        floats_ = std::move(r.samples);
        // With song_ empty again, this flag is what keeps the next step from starting over with
        // the asset's text.
        converting_ = true;
        return false;
    }
    // To 16 bits a part a step: a long song's samples fill megabytes. Each
    // block of floats goes once it is converted, so the song is never held
    // in floats and in 16 bits at once.
    const std::size_t at = clip_.pcm.size();
    // The size of pcm doubles as the progress mark, so no separate counter is kept. take passes
    // the largest size_t, and comparing the budget first avoids a product that would wrap round. A
    // budget of 0 would convert nothing and never get to the end.
    const std::size_t n = std::min(floats_.size() - at, budget > floats_.size() ? floats_.size() : budget * convert_ratio);
    convert_samples(floats_, at, at + n, clip_);
    // Freeing blocks does not change floats_.size(), so it still gives the full count to compare
    // with.
    if (clip_.pcm.size() < floats_.size()) return false;
    floats_.clear();
    done_ = true;
    return true;
}

std::size_t sound_maker::work_left() const {
    // Conversion handles convert_ratio samples for each unit of budget, so dividing by it puts
    // both stages in the same unit.
    if (song_) return song_->work_left() + song_->length() / convert_ratio;
    return (floats_.size() - clip_.pcm.size()) / convert_ratio;
}

// Can follow any number of steps already made. From the start, a song takes three calls: parse,
// render, convert. The clip is moved out, so call this once.
audio_clip sound_maker::take() {
    while (!step(static_cast<std::size_t>(-1))) {}
    return std::move(clip_);
}

audio_clip synthesize(const sound_asset& asset, debug_log& log) { return sound_maker(asset, log).take(); }

std::vector<audio_clip> synthesize_all(debug_log& log) {
    // Longest first: a song is mixed in float buffers several times the size
    // of the clip it leaves, and those are widest while little is kept yet,
    // so the peak of memory stays near what the clips finally take.
    constexpr std::size_t n = std::size(catalog);
    // Effects, and songs that do not parse, stay at 0 and so come after every song with a length.
    std::array<double, n> seconds{};
    for (std::size_t i = 0; i < n; ++i) {
        eng::song tune;
        // Left unread because synthesize parses the same text again and logs the problem then;
        // logging here as well would report it twice.
        parse_report ignored;
        if (catalog[i].format == sound_format::song && parse_song(find_asset(catalog[i].path), tune, ignored))
            seconds[i] = tune.seconds();
    }
    std::array<std::size_t, n> order{};
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts positions, not entries. Lengths of 0, 30 and 90 s give the order 2, 1, 0, and equal
    // lengths keep their catalog order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return seconds[a] > seconds[b]; });
    std::vector<audio_clip> clips(n);
    // Each clip is stored at its catalog position, so the order of the work does not show in the
    // result.
    for (std::size_t i : order) clips[i] = synthesize(catalog[i], log);
    return clips;
}

} // namespace eng
