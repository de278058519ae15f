#pragma once
// Resources loaded by path: templates, sprites, sprite sets, audio clips and
// materials. Sprites and clips are owned here for the whole process; the
// returned pointers stay valid.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.hpp"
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
    void add_template(std::string path, object_ref t);
    void add_material(std::string path, material m);

    // Each returns nothing (and logs once per path) when the path is unknown.
    const sprite* sprite_at(std::string_view path) const;
    const sprite_set* sprite_set_at(std::string_view path) const;
    const audio_clip* clip_at(std::string_view path) const;
    object_ref template_at(std::string_view path) const;
    material material_at(std::string_view path) const;

    bool has_template(std::string_view path) const;
    bool has_sprite(std::string_view path) const;
    void set_log(debug_log* log) { log_ = log; }
    std::vector<std::string> sprite_names() const;

private:
    void missing(std::string_view kind, std::string_view path) const;

    std::map<std::string, std::unique_ptr<sprite>, std::less<>> sprites_;
    std::map<std::string, sprite_set, std::less<>> sets_;
    std::map<std::string, std::unique_ptr<audio_clip>, std::less<>> clips_;
    std::map<std::string, object_ref, std::less<>> templates_;
    std::map<std::string, material, std::less<>> materials_;
    debug_log* log_ = nullptr;
    mutable std::map<std::string, bool, std::less<>> reported_;
};

} // namespace eng
