/*
 * Writes the live scene as one JSON line per requested time, walking the sorted times with a
 * single cursor that write_due and write_rest share, so no entry is written twice.
 */
#include "app/scene_dumps.hpp"

#include <algorithm>

#include "app/runner_json.hpp"
#include "game/core/run_state.hpp"
#include "game/host/run_state_fields.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"

namespace eng {

namespace {

using json = nlohmann::json;

json object_json(scene_object& o) {
    vec3 p = o.position();
    vec3 s = o.local_scale;
    scene_object* parent = o.parent();
    json entry = {{"name", o.name}, {"tag", o.tag.str()}, {"active", o.active_in_hierarchy()},
                  {"layer", o.layer}, {"x", round5(p.x)}, {"y", round5(p.y)}, {"z", round5(p.z)},
                  {"sx", round5(s.x)}, {"sy", round5(s.y)}, {"sz", round5(s.z)},
                  {"parent", parent ? json(parent->name) : json(nullptr)}};
    if (const ui_text* label = o.get<ui_text>()) entry["text"] = label->text;  // what the player reads
    return entry;
}

json dump_scene(world& w, double t) {
    json objects = json::array();
    w.for_each_object([&](scene_object& o) { objects.push_back(object_json(o)); });
    json statics = json::object();
    const run_state& run = run_of(w);
    // Values arrive as JSON text and are parsed to nest as values, not quoted strings; malformed
    // text throws nothing.
    for (const run_state_field& f : run_state_fields()) statics[f.name] = json::parse(f.value(run), nullptr, false);
    return {{"t", round5(t)}, {"frame", w.time.frame}, {"scene", w.scene_name()},
            {"objects", std::move(objects)}, {"statics", std::move(statics)}};
}

} // namespace

scene_dumps::scene_dumps(std::vector<double> times, std::ostream& out) : times_(std::move(times)), out_(out) {
    // write_due stops at the first time not yet due, so an unsorted list would hold back earlier
    // ones.
    std::sort(times_.begin(), times_.end());
}

void scene_dumps::write(world& w, double at) { out_ << json_line(dump_scene(w, at)) << '\n'; }

// The tolerance lets a t of 0.9999999999 meet a request for 1. Requests 0.5 and 0.51 first reached
// at t 0.52 both show this one scene.
void scene_dumps::write_due(world& w, double t) {
    while (next_ < times_.size() && times_[next_] <= t + 1e-9) write(w, times_[next_++]);
}

// These lines carry the asked time but the scene as it stands now.
void scene_dumps::write_rest(world& w) {
    while (next_ < times_.size()) write(w, times_[next_++]);
}

} // namespace eng
