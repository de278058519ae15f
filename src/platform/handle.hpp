#pragma once
// Handles to scene objects and their components. A handle holds the
// object's slot index and generation; once the object is destroyed the
// generation moves on and the handle reads as gone, so nothing dangles.
#include <cstdint>
#include <vector>

namespace eng {

class world;
class scene_object;

struct object_id {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 is never a live generation
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(object_id, object_id) = default;
};

// Untyped part of every handle, so copying a template can remap them.
struct ref_base {
    world* w = nullptr;
    object_id id;
    std::int16_t component = -1;  // index in the object's components, -1: the object
    scene_object* object() const;
    void reset() { *this = ref_base{}; }
};

template <class T>
struct ref : ref_base {
    ref() = default;
    explicit ref(ref_base b) : ref_base(b) {}
    T* get() const;  // nullptr when gone
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const ref& a, const ref& b) {
        return a.id == b.id && a.component == b.component;
    }
};

using object_ref = ref<scene_object>;

// Visits every handle field of a component; used when a template is copied
// so that handles into the template point at the copy's matching parts.
class ref_visitor {
public:
    virtual ~ref_visitor() = default;
    virtual void visit(ref_base& r) = 0;

    template <class... Fields>
    void operator()(Fields&... fields) { (visit_field(fields), ...); }

private:
    void visit_field(ref_base& r) { visit(r); }
    template <class T>
    void visit_field(std::vector<T>& list) {
        for (T& r : list) visit_field(r);
    }
};

} // namespace eng
