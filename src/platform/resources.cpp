#include "platform/resources.hpp"

#include "platform/debug_log.hpp"

namespace eng {

void resources::add_sprite(std::unique_ptr<sprite> s) {
    std::string key = s->name;
    sprites_[key] = std::move(s);
}

void resources::add_sprite_set(sprite_set set) {
    std::string key = set.name;
    sets_[key] = std::move(set);
}

void resources::add_clip(std::unique_ptr<audio_clip> c) {
    std::string key = c->name;
    clips_[key] = std::move(c);
}

void resources::add_template(std::string path, object_ref t) { templates_[std::move(path)] = t; }
void resources::add_material(std::string path, material m) { materials_[std::move(path)] = m; }

void resources::missing(std::string_view kind, std::string_view path) const {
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

const audio_clip* resources::clip_at(std::string_view path) const {
    auto it = clips_.find(path);
    if (it != clips_.end()) return it->second.get();
    missing("audio clip", path);
    return nullptr;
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
    return material::normal;
}

std::vector<std::string> resources::sprite_names() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : sprites_) out.push_back(k);
    return out;
}

} // namespace eng
