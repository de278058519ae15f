#pragma once
// Resources loaded by path: templates, sprites, sprite sets, audio clips and
// materials. Sprites and clips are owned here for the whole process; the
// returned pointers stay valid.
//
// Sounds from the catalog are made when first needed, not at start-up: an
// effect when it is first looked up (it is short, and callers may ask its
// length), a song when it is first played. A song looked up but not yet
// played is made a slice a frame (make_some), so a scene that holds its boss
// music for later does not stall when the boss comes; the splash asks for
// the menu's music this way. A song the game is about to play (a level that
// starts once a fade has covered the screen) can be asked for within a
// number of frames: its slices grow to make it whole in time. A clip made
// late is the same, sample for sample, as one made early. Songs no scene
// object uses any more can be freed (release_unused) and are made again on
// need; one looked up ahead stays until it is played or the scene changes.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/synth.hpp"
#include "platform/handle.hpp"
#include "platform/material.hpp"
#include "platform/sprite.hpp"

namespace eng {

class debug_log;

class resources {
public:
    void add_sprite(std::unique_ptr<sprite> s);  // registered under s->name
    void add_sprite_set(sprite_set set);
    void add_clip(std::unique_ptr<audio_clip> c);
    // A catalog sound, made on need (the asset must outlive the resources).
    void add_sound(const sound_asset& asset);
    void add_template(std::string path, object_ref t);
    void add_material(std::string path, material m);

    // Each returns nothing (and logs once per path) when the path is unknown.
    const sprite* sprite_at(std::string_view path) const;
    const sprite_set* sprite_set_at(std::string_view path) const;
    const audio_clip* clip_at(std::string_view path);
    // The clip whole, made now if it was not yet: for playing it.
    const audio_clip* ready(const audio_clip* clip);
    // Looks a song up to be made in slices ahead of its use: at leisure, or
    // (frames > 0) whole within that many calls of make_some, before the
    // songs asked for at leisure.
    void prefetch_clip(std::string_view path, int frames = 0);
    // What was looked up ahead will not come after all (the run went on):
    // a song not yet started is not made, and one made may be freed.
    void drop_prefetch(std::string_view path);
    // Goes on making the clips looked up ahead of use, by about `budget`
    // samples of notes (more for a song wanted within a few frames).
    void make_some(std::size_t budget);
    // A new scene is being built: songs looked up ahead before it may go.
    void new_scene() { ++scene_; }
    // Frees the songs outside `in_use`, least recently needed first, while
    // the made songs outside it hold more than the unused-clip budget;
    // `before_free` is told of each first (to silence voices playing it).
    void release_unused(const std::unordered_set<const audio_clip*>& in_use,
                        const std::function<void(const audio_clip&)>& before_free);
    // Bytes of made songs that may stay when no scene object uses them (by
    // default all stay: freeing is for front-ends short of memory).
    void set_unused_clip_budget(std::size_t bytes) { unused_clip_budget_ = bytes; }
    std::size_t unused_clip_budget() const { return unused_clip_budget_; }
    // Called before a song starts to be made, with a budget set: the owner
    // frees what nothing holds then (a level's tune changed within its
    // scene), so the new song's making does not stack on the old one.
    void set_before_making_song(std::function<void()> hook) { before_making_song_ = std::move(hook); }
    // Sounds made from now on have all their samples (the default) or, for
    // a host that plays no sound, as little as tells their length.
    void set_sound_detail(sound_detail detail) { detail_ = detail; }
    sound_detail sound_detail_in_use() const { return detail_; }
    bool clip_made(std::string_view path) const;
    // Songs looked up that are neither made nor being made, in order of
    // asking, but for those looked up ahead to be made at leisure (they are
    // made in slices anyway): a front-end may make them away from the frame
    // loop (with
    // sound_maker, at sound_detail_in_use) and hand them back with
    // provide_made before the next frame.
    std::vector<const sound_asset*> songs_to_make() const;
    // A song made from its catalog asset elsewhere, the very clip make_now
    // would make; ignored when that song was made or started meanwhile
    // (but for one provided as coming, which it completes).
    void provide_made(const sound_asset& asset, audio_clip made);
    // A song whose samples are still being made elsewhere, as its length
    // alone (made at sound_detail::length_only): it counts as made, and
    // voices on it keep time in silence until provide_made brings them.
    void provide_coming(const sound_asset& asset, audio_clip length_only);
    object_ref template_at(std::string_view path) const;
    material material_at(std::string_view path) const;

    bool has_template(std::string_view path) const;
    bool has_sprite(std::string_view path) const;
    void set_log(debug_log* log) { log_ = log; }
    std::vector<std::string> sprite_names() const;

private:
    struct clip_entry {
        std::unique_ptr<audio_clip> clip;        // the address callers keep; samples once made
        const sound_asset* asset = nullptr;      // made from this on need; none for clips added whole
        std::unique_ptr<sound_maker> maker;      // a making under way
        bool made = true;
        std::uint64_t last_need = 0;             // for freeing the longest unneeded first
        int due = 0;                             // frames left to make it whole in; 0: at leisure
        std::uint64_t wanted_in = 0;             // the scene that looked it up ahead; 0: played since
    };

    void missing(std::string_view kind, std::string_view path) const;
    debug_log* log_or_quiet() { return log_ ? log_ : &quiet_; }
    void make_now(clip_entry& e);
    void start_making(clip_entry& e);
    void finish(clip_entry& e);

    std::map<std::string, std::unique_ptr<sprite>, std::less<>> sprites_;
    std::uint32_t sprite_serial_ = 0;
    std::map<std::string, sprite_set, std::less<>> sets_;
    std::map<std::string, clip_entry, std::less<>> clips_;
    std::deque<std::string> to_make_;  // songs looked up and not made yet, in order of asking
    std::uint64_t needs_ = 0;
    std::uint64_t scene_ = 1;
    std::size_t unused_clip_budget_ = static_cast<std::size_t>(-1);
    std::function<void()> before_making_song_;
    sound_detail detail_ = sound_detail::samples;
    std::map<std::string, object_ref, std::less<>> templates_;
    std::map<std::string, material, std::less<>> materials_;
    debug_log* log_ = nullptr;
    debug_log quiet_;  // for makers when no log was set
    mutable std::map<std::string, bool, std::less<>> reported_;
};

} // namespace eng
