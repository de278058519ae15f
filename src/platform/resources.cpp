/*
 * Looks assets up by path in ordered maps and makes catalog sounds late. Looking up an effect
 * makes it on the spot, while a song only has its name queued in to_make_. From there make_some
 * works on the front of the queue, one slice a call, unless ready needs the song at once or
 * provide_made brings it from elsewhere. An entry's made flag and maker tell these stages apart,
 * and release_unused turns a made song back into an unmade one. A name can stay queued after its
 * song is made; make_some discards it when it reaches the front.
 */
#include "platform/resources.hpp"

#include <algorithm>

#include "platform/debug_log.hpp"

namespace eng {

void resources::add_sprite(std::unique_ptr<sprite> s) {
    std::string key = s->name;
    s->serial = ++sprite_serial_;
    sprites_[key] = std::move(s);
}

void resources::add_sprite_set(sprite_set set) {
    std::string key = set.name;
    sets_[key] = std::move(set);
}

void resources::add_clip(std::unique_ptr<audio_clip> c) {
    std::string key = c->name;
    clip_entry& e = clips_[key];
    // The fresh entry has made set to true, so lookups never reach for the asset, which is null
    // for a clip added whole.
    e = clip_entry{};
    e.clip = std::move(c);
}

void resources::add_sound(const sound_asset& asset) {
    clip_entry& e = clips_[std::string(asset.name)];
    e = clip_entry{};
    e.clip = std::make_unique<audio_clip>();
    // The name is needed before any samples exist: ready finds the entry again through clip->name.
    e.clip->name = std::string(asset.name);
    e.asset = &asset;
    e.made = false;
}

// Needs a maker. make_now may come here without a single step run, so take() is relied on to do
// whatever work is left.
void resources::finish(clip_entry& e) {
    *e.clip = e.maker->take();  // same object: pointers handed out stay good
    e.maker.reset();
    e.made = true;
}

void resources::start_making(clip_entry& e) {
    const bool limited = unused_clip_budget_ != static_cast<std::size_t>(-1);
    // The hook runs while made is still false, so a release_unused called from it passes this
    // entry by.
    if (limited && e.asset->format == sound_format::song && before_making_song_) before_making_song_();
    e.maker = std::make_unique<sound_maker>(*e.asset, *log_or_quiet(), detail_);
}

void resources::make_now(clip_entry& e) {
    if (e.made) return;
    // A song half made by make_some goes on from its present maker instead of starting over.
    if (!e.maker) start_making(e);
    finish(e);
}

void resources::add_template(std::string path, object_ref t) { templates_[std::move(path)] = t; }
void resources::add_material(std::string path, material m) { materials_[std::move(path)] = m; }

void resources::missing(std::string_view kind, std::string_view path) const {
    // The kind is part of the key, so one path missing both as a sprite and as a template is
    // logged once for each.
    std::string key = std::string(kind) + ":" + std::string(path);
    if (reported_.count(key)) return;
    reported_[key] = true;
    if (log_) log_->write("resources: no " + std::string(kind) + " at \"" + std::string(path) + "\"");
}

const sprite* resources::sprite_at(std::string_view path) const {
    auto it = sprites_.find(path);
    if (it != sprites_.end()) return it->second.get();
    missing("sprite", path);
    return nullptr;
}

bool resources::has_sprite(std::string_view path) const { return sprites_.find(path) != sprites_.end(); }

const sprite_set* resources::sprite_set_at(std::string_view path) const {
    auto it = sets_.find(path);
    if (it != sets_.end()) return &it->second;
    missing("sprite set", path);
    return nullptr;
}

const audio_clip* resources::clip_at(std::string_view path) {
    auto it = clips_.find(path);
    if (it == clips_.end()) {
        missing("audio clip", path);
        return nullptr;
    }
    clip_entry& e = it->second;
    // A larger number means a more recent need; release_unused sorts by it.
    e.last_need = ++needs_;
    if (!e.made) {
        // A song is returned here before its samples exist. The search keeps its name from being
        // queued twice, also while its maker is under way, since make_some leaves it in the queue
        // until finished.
        if (e.asset->format == sound_format::effect) make_now(e);
        else if (std::find(to_make_.begin(), to_make_.end(), it->first) == to_make_.end()) to_make_.push_back(it->first);
    }
    return e.clip.get();
}

void resources::prefetch_clip(std::string_view path, int frames) {
    if (!clip_at(path)) return;  // logged
    auto it = clips_.find(path);
    clip_entry& e = it->second;
    if (!e.asset || e.asset->format != sound_format::song) return;  // made already when looked up
    // Set even when the song is already made, because this mark is what keeps release_unused from
    // freeing it in this scene.
    e.wanted_in = scene_;
    if (e.made || frames <= 0) return;
    // The tighter deadline wins: with 30 frames left, asking for 60 keeps 30. A due of 0 means no
    // deadline, so it must not take part in the min.
    e.due = e.due > 0 ? std::min(e.due, frames) : frames;
    // Moves the name to the front without doubling it; the latest song with a deadline is worked
    // on first.
    std::erase(to_make_, it->first);
    to_make_.push_front(it->first);
}

void resources::drop_prefetch(std::string_view path) {
    auto it = clips_.find(path);
    if (it == clips_.end()) return;
    clip_entry& e = it->second;
    e.due = 0;
    e.wanted_in = 0;
    // A song already started stays queued and, with due now 0, is finished at the ordinary budget.
    if (!e.made && !e.maker) std::erase(to_make_, it->first);
}

const audio_clip* resources::ready(const audio_clip* clip) {
    if (!clip) return nullptr;
    auto it = clips_.find(clip->name);
    // The name alone is not proof, as a caller's own clip may share it; the address decides.
    if (it == clips_.end() || it->second.clip.get() != clip) return clip;  // a clip of the caller's own
    clip_entry& e = it->second;
    e.last_need = ++needs_;
    e.due = 0;
    e.wanted_in = 0;  // from now on kept while something holds it
    make_now(e);
    return clip;
}

bool resources::clip_made(std::string_view path) const {
    auto it = clips_.find(path);
    return it != clips_.end() && it->second.made;
}

std::vector<const sound_asset*> resources::songs_to_make() const {
    std::vector<const sound_asset*> out;
    for (const std::string& name : to_make_) {
        auto it = clips_.find(name);
        const clip_entry* e = it == clips_.end() ? nullptr : &it->second;
        // A song prefetched without a deadline in scene 3 is left out while scene_ is 3, but is
        // listed once new_scene makes it 4 if it is still unmade.
        const bool at_leisure = e && e->wanted_in == scene_ && e->due == 0;  // made in slices later
        if (e && !e->made && !e->maker && !at_leisure) out.push_back(e->asset);
    }
    return out;
}

void resources::provide_made(const sound_asset& asset, audio_clip made) {
    auto it = clips_.find(asset.name);
    if (it == clips_.end()) return;
    clip_entry& e = it->second;
    // Made by provide_coming but still without samples: the one made state that may be overwritten
    // here.
    const bool coming = e.made && e.clip->samples_coming && !e.clip->has_samples();
    if (e.asset != &asset || e.maker || (e.made && !coming)) return;
    *e.clip = std::move(made);  // same object: pointers handed out stay good
    e.clip->samples_coming = false;
    e.made = true;
    std::erase(to_make_, it->first);
}

void resources::provide_coming(const sound_asset& asset, audio_clip length_only) {
    auto it = clips_.find(asset.name);
    if (it == clips_.end()) return;
    clip_entry& e = it->second;
    if (e.asset != &asset || e.made || e.maker) return;
    *e.clip = std::move(length_only);
    // A clip that arrives with samples is not marked as coming, so a later provide_made leaves it
    // alone.
    e.clip->samples_coming = !e.clip->has_samples();
    e.made = true;
    std::erase(to_make_, it->first);
}

void resources::make_some(std::size_t budget) {
    while (!to_make_.empty()) {
        auto it = clips_.find(to_make_.front());
        clip_entry* e = it == clips_.end() ? nullptr : &it->second;
        if (!e || e->made) {  // made meanwhile, on being played
            to_make_.pop_front();
            continue;
        }
        if (!e->maker) start_making(*e);
        std::size_t slice = budget;
        if (e->due > 0) {  // the work left spread over the frames left, the last frame takes the rest
            const auto frames = static_cast<std::size_t>(e->due--);
            // With a budget of 1000, 9000 left and 3 frames, the slice is 3000; if 6000 remain,
            // the next is 3000 again. On the last frame the largest size_t stands for no limit,
            // skips step and lets finish do the rest. Rounding up keeps work from piling onto that
            // last frame.
            slice = frames == 1 ? static_cast<std::size_t>(-1)
                                : std::max(budget, (e->maker->work_left() + frames - 1) / frames);
        }
        if (slice == static_cast<std::size_t>(-1) || e->maker->step(slice)) {
            finish(*e);
            to_make_.pop_front();
        }
        return;  // one slice a frame
    }
}

// Only made songs outside in_use and not wanted in this scene count towards the budget. With a
// budget of 100 and unused songs of 60, 50 and 30 bytes, oldest need first, the total of 140 falls
// to 80 after the first, and the other two stay.
void resources::release_unused(const std::unordered_set<const audio_clip*>& in_use,
                               const std::function<void(const audio_clip&)>& before_free) {
    std::vector<clip_entry*> unused;
    std::size_t bytes = 0;
    for (auto& [name, e] : clips_) {
        if (!e.asset || e.asset->format != sound_format::song || in_use.count(e.clip.get())) continue;
        if (!e.made) continue;  // not made, or still being made: nothing to free yet
        if (e.wanted_in == scene_) continue;  // looked up ahead for what comes next
        unused.push_back(&e);
        bytes += e.clip->pcm.size() * sizeof(std::int16_t);
    }
    std::sort(unused.begin(), unused.end(), [](const clip_entry* a, const clip_entry* b) {
        return a->last_need < b->last_need;
    });
    for (clip_entry* e : unused) {
        // The default budget is the largest size_t, so this stops at once and nothing is freed.
        if (bytes <= unused_clip_budget_) break;
        // Must come before the samples go, while a voice may still be reading them.
        if (before_free) before_free(*e->clip);
        bytes -= e->clip->pcm.size() * sizeof(std::int16_t);
        // Kept across the reset, since ready could not find the entry by an empty name and would
        // return the clip unmade.
        std::string name = std::move(e->clip->name);
        *e->clip = audio_clip{};
        e->clip->name = std::move(name);
        e->made = false;
    }
}

object_ref resources::template_at(std::string_view path) const {
    auto it = templates_.find(path);
    if (it != templates_.end()) return it->second;
    missing("template", path);
    return {};
}

bool resources::has_template(std::string_view path) const { return templates_.count(path) != 0; }

material resources::material_at(std::string_view path) const {
    auto it = materials_.find(path);
    if (it != materials_.end()) return it->second;
    missing("material", path);
    // The fallback looks the same as a material registered as normal; only the log tells them
    // apart.
    return material::normal;
}

std::vector<std::string> resources::sprite_names() const {
    std::vector<std::string> out;
    // The map is ordered, so names come out sorted, not in order of adding.
    for (const auto& [k, v] : sprites_) out.push_back(k);
    return out;
}

} // namespace eng
