#pragma once
#include <algorithm>
// The world: owns every scene object and runs the frame loop.
//
// [SECTION] objects and templates   [SECTION] scenes
// [SECTION] frame loop              [SECTION] routines and delayed calls
//
// A displayed frame runs the ticks real time asks for (time.tick each), and
// a tick is one pass of the loop: input snapshot -> pending starts ->
// pointer and UI input -> fixed steps (behaviours, bodies, contacts) ->
// updates -> routines and delayed calls -> animators, particles, sound ->
// render hook (after a frame's last tick) -> end of frame (queued destroys,
// then a requested scene change, then the settings store is written when it
// changed).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.hpp"
#include "platform/debug_log.hpp"
#include "platform/input_state.hpp"
#include "platform/physics.hpp"
#include "platform/random_source.hpp"
#include "platform/resources.hpp"
#include "platform/routine.hpp"
#include "platform/scene_object.hpp"
#include "platform/settings_store.hpp"
#include "platform/time_state.hpp"

namespace eng {

struct camera;
class mixer;
struct services;

// The game's own state of a run (lives, clocks, flags), held by its world so
// that two worlds in one process share nothing. The game defines it.
class world_state {
public:
    virtual ~world_state() = default;
};

class world final : public routine_scheduler {
public:
    world();
    ~world() override;
    world(const world&) = delete;
    world& operator=(const world&) = delete;

    time_state time;
    input_state input;
    random_source random;
    random_source random_fx{7};  // particles only, so effects never shift the game's draws
    debug_log log;
    resources res;
    layer_matrix layers;
    settings_store store;
    settings_storage* storage = nullptr;  // where the store is written; owned by the front-end
    mixer& audio() { return *mixer_; }
    services* svc = nullptr;              // online services; owned by the front-end
    float audio_volume = 1;               // global volume, 0..1
    bool audio_paused = false;            // global pause of every sound
    // Declared before the objects, so it outlives them when the world goes.
    std::unique_ptr<world_state> game_state;

    // ---- [SECTION] objects and templates ----
    scene_object& create(std::string name, scene_object* parent = nullptr);
    // An inert object: never updated, drawn, found or touched; copied by spawn.
    scene_object& create_template(std::string name);
    scene_object* get(object_id id) const;
    // Copies a template (or any object) with its whole hierarchy. The copy is
    // named after the original plus "(Clone)" and starts in its own frame.
    scene_object* spawn(const scene_object& original);
    scene_object* spawn(const scene_object& original, vec3 position, vec3 rotation = {});
    scene_object* spawn(object_ref original, vec3 position, vec3 rotation = {});
    // Removes the object and its children at the end of the frame (or after
    // delay seconds of game time).
    void destroy(scene_object& obj, float delay = 0);
    void keep_across_scenes(scene_object& obj);
    // A contact found by a behaviour's own swept test (a collider too fast
    // for the step's overlap test): both sides hear it as from a step.
    void deliver_contact(scene_object& a, scene_object& b);

    // Finding sees live, active objects only.
    scene_object* find(std::string_view name) const;
    scene_object* find_with_tag(std::string_view tag) const;
    std::vector<scene_object*> find_all_with_tag(std::string_view tag) const;
    // Those wearing any of the tags, in creation order: one pass for many.
    std::vector<scene_object*> find_all_with_tags(std::span<const std::string_view> tags) const;
    // The first live object of that name, active or not: for a lookup made
    // once and kept, where the object comes and goes.
    scene_object* find_even_inactive(std::string_view name) const;
    template <class T>
    T* find_component() const;
    // Every live object that is not a template, in creation order.
    template <class Fn>
    void for_each_object(Fn&& fn) const;
    // Every object active in the hierarchy, in creation order (a pool's
    // idle objects are passed by); fn must not change what is active.
    template <class Fn>
    void for_each_active_object(Fn&& fn) const;
    std::size_t object_count() const { return live_count_; }
    camera* main_camera() const;

    // ---- [SECTION] scenes ----
    using scene_builder = std::function<void(world&)>;
    void register_scene(std::string name, scene_builder build);
    bool has_scene(std::string_view name) const;
    // Loads at the end of the frame; an unknown name is logged and ignored.
    void load_scene(std::string_view name);
    // Loads at once (start-up); returns false for an unknown name.
    bool load_scene_now(std::string_view name);
    const std::string& scene_name() const { return scene_name_; }
    // As a load is carried out: before the old scene goes (still whole),
    // and after it went, just before the new one is built. For recorders.
    std::function<void(std::string_view next)> scene_leaving_hook;
    std::function<void(std::string_view next)> scene_entering_hook;
    std::vector<std::string> scene_names() const;

    // ---- [SECTION] frame loop ----
    void push_event(input_event e) {
        if (event_hook) event_hook(e);
        events_.push_back(std::move(e));
    }
    std::function<void(const input_event&)> event_hook;  // sees every event pushed; for recorders
    std::function<void()> tick_hook;  // as each pass of the loop starts; for recorders
    // The touch being handed to on_pointer_drag now (each finger drags the
    // collider it went down on); null outside that call.
    const touch* pointer_touch() const { return input.find_touch(dragging_finger_); }
    // One displayed frame of real_dt seconds: with time.tick set, the ticks
    // real time asks for (none, one or several, at most a third of a
    // second's), each a whole pass of the loop below; else one pass of that
    // length. The picture is drawn after the last pass.
    void run_frame(float real_dt);
    // One tick, whatever time is owed: how a replay's ticks are run.
    void run_tick();
    std::function<void()> render_hook;    // draws the frame; set by the front-end
    std::function<void(float)> service_tick;  // delivers service answers, after input
    std::function<void()> end_frame_hook; // after the end of the frame; for runners
    // Physics time not yet stepped; kept with the clocks by replays.
    double fixed_time_owed() const { return fixed_accumulator_; }
    void set_fixed_time_owed(double seconds) { fixed_accumulator_ = seconds; }

    // ---- [SECTION] routines and delayed calls ----
    void start_routine(behaviour& owner, routine r);
    void stop_routines(const behaviour& owner);
    void invoke(behaviour& owner, std::string name, float delay, std::function<void()> fn);
    void cancel_invoke(const behaviour& owner, std::string_view name);
    bool is_invoking(const behaviour& owner, std::string_view name) const;
    std::size_t routine_count() const { return routines_.size(); }

    double game_clock() const override { return time.game_time; }
    std::uint64_t frame_number() const override { return time.frame; }

    // While building, new objects wait to be woken until end_building(), so
    // a scene builder can set fields first (as a scene file would).
    void begin_building();
    void end_building();
    bool building() const { return building_; }

    // Engine internals used by components.
    void component_added(component& c);
    void on_component_enabled(component& c, bool on);
    void set_active(scene_object& obj, bool on);
    void set_parent(scene_object& child, scene_object* parent, bool keep_world_position);
    const std::vector<collider*>& live_colliders();
    // An object's tag was set (object_tag tells): it moves to the new tag's list.
    void tag_changed(scene_object& obj, std::string_view was);

private:
    struct slot {
        std::unique_ptr<scene_object> obj;
        std::uint32_t generation = 1;
    };
    struct routine_entry {
        routine::handle_type handle;
        behaviour* owner;
        object_id owner_id;
        bool killed = false;
    };
    struct invoke_entry {
        behaviour* owner;
        object_id owner_id;
        std::string name;
        double at;
        std::function<void()> fn;
    };
    struct delayed_destroy {
        object_id id;
        double at;
    };

    scene_object& new_object(std::string name, bool is_template);
    // Template slot index to copy, for the trees being copied now.
    using clone_map = std::vector<std::pair<std::uint32_t, object_id>>;
    scene_object* clone_tree(const scene_object& src, scene_object* parent, clone_map& remap);
    void bring_up(scene_object& obj);           // awake + on_enable of a new active tree
    bool wake_new_behaviours(scene_object& obj);  // false when a call deactivated it
    void renew_contact_keys(scene_object& obj);
    static bool touches_physics(const scene_object& obj);
    // Sets active_in_tree_ of obj and below from their flags and parents.
    void refresh_activity(scene_object& obj);
    void activation_changed(scene_object& obj, bool now_active);
    void enable_behaviour(behaviour& b);
    void disable_behaviour(behaviour& b);
    void kill_routines_of(const scene_object& obj);
    bool is_running(routine::handle_type h) const;
    void free_object(scene_object& obj, bool parent_going = false);
    static constexpr int max_ticks_per_frame = 20;  // a third of a second
    void run_step(float dt, bool draw);
    void apply_events();
    void run_starts();
    void press_pointer(touch& t);
    void run_pointer();
    // A finger leaves: a widget it went down on is pressed when `click` and
    // the finger is still over it; the collider it went down on hears it go.
    void release_pointer(int finger, vec2 screen, bool click);
    void run_fixed_steps();
    void contact_call(object_id self, object_id other);
    void run_updates();
    void run_routines();
    void run_components();
    void end_of_frame();
    void unload_scene();
    // After a scene is built: lets the resources free songs nothing holds.
    void release_unused_clips();
    template <class Fn>
    void for_each_behaviour(Fn&& fn);

    std::vector<slot> slots_;
    std::vector<std::uint32_t> free_slots_;
    std::vector<object_id> order_;  // creation order of live objects
    // Live objects active in the hierarchy (never templates), in creation
    // order: the passes of a frame walk these, not the pools' idle objects.
    struct ordered {
        std::uint64_t serial;
        object_id id;
    };
    std::vector<ordered> active_order_;
    // Keeps obj's place in active_order_ true to its activity (`live` false:
    // it is being freed).
    void list_activity(scene_object& obj, bool live = true);
    // Puts obj into (or takes it out of) the list of its tag.
    void list_tag(const scene_object& obj, std::string_view tag, bool in);
    // fn(obj) for each object active when its turn comes, in creation order,
    // of those made before the walk began; fn may change any activity.
    template <class Fn>
    void for_each_active(Fn&& fn);
    bool freed_since_pruned_ = false;  // order_ and by_tag_ may hold ids of freed objects
    // Active objects by tag (as active_order_ holds them), each list in
    // creation order (serial), for finding by tag; the untagged are not
    // listed (finding them walks active_order_).
    struct tagged {
        std::uint64_t serial;
        object_id id;
    };
    std::map<std::string, std::vector<tagged>, std::less<>> by_tag_;
    const std::vector<tagged>* wearing(std::string_view tag) const;
    void prune_freed();
    std::size_t live_count_ = 0;
    std::uint64_t next_serial_ = 1;
    std::uint32_t next_collider_key_ = 1;

    std::map<std::string, scene_builder, std::less<>> scenes_;
    std::string scene_name_;
    std::string pending_scene_;
    bool scene_pending_ = false;
    bool building_ = false;
    int cloning_ = 0;
    std::vector<object_id> built_;
    std::uint64_t build_serial_ = 0;  // first serial made while building

    std::vector<input_event> events_;
    std::vector<object_id> destroy_queue_;
    std::vector<delayed_destroy> delayed_destroys_;
    std::vector<routine_entry> routines_;
    std::vector<routine::handle_type> running_stack_;  // routines being resumed now
    std::vector<invoke_entry> invokes_;
    struct pending_start {
        object_id id;
        std::int16_t index;  // of the behaviour among its object's components
    };
    std::vector<pending_start> pending_starts_;

    std::vector<collider*> colliders_;
    std::vector<rigid_body*> bodies_;  // first body of each live object
    bool colliders_dirty_ = true;
    // Objects (not templates) with a behaviour that has a fixed_update of
    // its own; while none is active, a fixed step calls nothing that does
    // anything, and the pass is left out.
    std::vector<object_id> fixed_steppers_;
    bool any_fixed_stepper_active() const;
    contact_system contacts_;
    std::vector<contact_pair> new_contacts_;
    double fixed_accumulator_ = 0;
    double tick_owed_ = 0;  // real time not yet ticked (may be a little early)

    // What each finger down went down on: an interface element, or else
    // the topmost collider under it. Every finger presses on its own.
    struct pointer_press {
        int finger = 0;
        object_id ui;      // widget it went down on
        object_id target;  // collider it went down on
    };
    std::vector<pointer_press> pointers_;
    // What each finger that just went down had under it as it did (the
    // picture the player saw): an ad or pop-up that appears before its press
    // is made does not take it.
    std::vector<std::pair<int, object_id>> under_at_down_;
    int dragging_finger_ = -1;
    // Keys let go in the frame they went down in stay held for that frame,
    // so a tap shorter than a frame is still seen.
    std::array<bool, static_cast<int>(key::count)> key_up_due_{};

    std::unique_ptr<mixer> mixer_;
    friend class component;
    friend class scene_object;
    friend class ui_system;
};

// Called for every object in every pass of the frame loop: kept inline.
inline scene_object* world::get(object_id id) const {
    if (!id || id.index >= slots_.size()) return nullptr;
    const slot& s = slots_[id.index];
    if (s.generation != id.generation || !s.obj) return nullptr;
    return s.obj.get();
}

template <class T>
T* world::find_component() const {
    for (const ordered& e : active_order_)
        if (scene_object* o = get(e.id))
            if (T* t = o->get<T>()) return t;
    return nullptr;
}

template <class Fn>
void world::for_each_object(Fn&& fn) const {
    for (std::size_t i = 0; i < order_.size(); ++i)
        if (scene_object* o = get(order_[i])) fn(*o);
}

template <class Fn>
void world::for_each_active_object(Fn&& fn) const {
    for (const ordered& e : active_order_)
        if (scene_object* o = get(e.id)) fn(*o);
}

template <class Fn>
void world::for_each_active(Fn&& fn) {
    // Objects made during this pass wait for the next frame. The list may
    // change under each call: the walk goes on from the last serial seen.
    const std::uint64_t made_before = next_serial_;
    std::size_t i = 0;
    while (i < active_order_.size() && active_order_[i].serial < made_before) {
        const std::uint64_t serial = active_order_[i].serial;
        if (scene_object* o = get(active_order_[i].id)) fn(*o);
        if (i < active_order_.size() && active_order_[i].serial == serial) {
            ++i;
        } else {
            i = static_cast<std::size_t>(
                std::upper_bound(active_order_.begin(), active_order_.end(), serial,
                                 [](std::uint64_t s, const ordered& e) { return s < e.serial; }) -
                active_order_.begin());
        }
    }
}

template <class Fn>
void world::for_each_behaviour(Fn&& fn) {
    for_each_active([&](scene_object& obj) {
        if (obj.behaviours_ == 0) return;
        const object_id id = obj.id_;
        for (std::size_t j = 0; j < obj.components_.size(); ++j) {
            component* c = obj.components_[j].get();
            if (c->role_ != component::role::behaviour) continue;
            behaviour* b = static_cast<behaviour*>(c);
            if (b->enabled() && b->started_) {
                fn(*b);
                if (!get(id) || !obj.active_in_hierarchy()) break;
            }
        }
    });
}

template <class T>
T* ref<T>::get() const {
    scene_object* o = object();
    if (!o) return nullptr;
    if constexpr (std::is_same_v<T, scene_object>) {
        return component < 0 ? o : nullptr;
    } else {
        if (component < 0 || component >= static_cast<int>(o->components().size())) return nullptr;
        return static_cast<T*>(o->components()[static_cast<std::size_t>(component)].get());
    }
}

} // namespace eng
