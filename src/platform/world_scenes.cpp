// The world's scenes: registered builders by name, and the load that
// replaces every object not kept across scenes.
#include "platform/world.hpp"

#include <algorithm>
#include <unordered_set>

#include "platform/audio/mixer.hpp"
#include "platform/audio_source.hpp"

namespace eng {

void world::register_scene(std::string name, scene_builder build) { scenes_[std::move(name)] = std::move(build); }

bool world::has_scene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

std::vector<std::string> world::scene_names() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : scenes_) out.push_back(k);
    return out;
}

void world::load_scene(std::string_view name) {
    if (!has_scene(name)) {
        log.write("scene: no scene named \"" + std::string(name) + "\"; staying in \"" + scene_name_ + "\"");
        return;
    }
    pending_scene_ = std::string(name);
    scene_pending_ = true;
}

void world::unload_scene() {
    // In creation order, so what on_destroy does never hangs on which slots
    // happened to be free; templates (never in that order) go after.
    auto goes = [](const scene_object* o) { return o && !o->keep_across_scenes_ && !o->parent_; };
    std::vector<object_id> doomed;
    for (object_id id : order_)
        if (goes(get(id))) doomed.push_back(id);
    for (const slot& s : slots_)
        if (goes(s.obj.get()) && s.obj->template_) doomed.push_back(s.obj->id_);
    for (object_id id : doomed)
        if (scene_object* o = get(id)) free_object(*o);
    prune_freed();
    // Objects kept across the load keep their pending destroys.
    std::erase_if(delayed_destroys_, [this](const delayed_destroy& d) { return get(d.id) == nullptr; });
    std::erase_if(destroy_queue_, [this](object_id id) { return get(id) == nullptr; });
    contacts_.clear();
    // A new scene starts with no interface under the fingers still down and
    // with no key release owed, so what a level starts from is all in
    // input (as replays keep it).
    pointers_.clear();
    for (touch& t : input.touches) t.on_ui = false;
    for (std::size_t k = 0; k < key_up_due_.size(); ++k)
        if (key_up_due_[k]) input.held[k] = key_up_due_[k] = false;
}

bool world::load_scene_now(std::string_view name) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        log.write("scene: no scene named \"" + std::string(name) + "\"");
        return false;
    }
    if (scene_leaving_hook) scene_leaving_hook(it->first);
    unload_scene();
    if (scene_entering_hook) scene_entering_hook(it->first);
    scene_name_ = it->first;
    scene_builder build = it->second;  // the builder may register scenes
    res.new_scene();
    begin_building();
    build(*this);
    end_building();
    release_unused_clips();
    return true;
}

void world::release_unused_clips() {
    // Every clip an object holds, templates and objects kept across scenes too.
    std::unordered_set<const audio_clip*> in_use;
    for (const slot& s : slots_) {
        if (!s.obj) continue;
        for (const auto& c : s.obj->components_)
            if (c->role_ == component::role::sound) in_use.insert(static_cast<const audio_source&>(*c).clip);
    }
    res.release_unused(in_use, [this](const audio_clip& c) { mixer_->forget(&c); });
}

} // namespace eng
