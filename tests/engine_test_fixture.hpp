#pragma once
// A small world for engine tests. `tracer` is a behaviour that writes each
// call it gets into a shared trace as "<label>.<call>", so a test can check
// the order of calls; hooks let a test act from inside a call.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/world.hpp"
#include "test_driver.hpp"

namespace eng_test {

using trace_t = std::vector<std::string>;

struct tracer final : eng::behaviour_of<tracer> {
    trace_t* trace = nullptr;
    std::string label;
    bool quiet_frames = false;  // leave update and fixed_update out of the trace
    int updates = 0;
    int fixed_updates = 0;
    int contacts = 0;
    std::vector<std::string> touched;  // names of the other objects, per contact
    eng::scene_object* other = nullptr;  // during a contact hook
    std::map<std::string, std::function<void(tracer&)>> hooks;

    tracer() = default;
    tracer(trace_t* into, std::string name) : trace(into), label(std::move(name)) {}

    // Runs fn inside the named call ("awake", "update", "contact", ...).
    tracer& when(const std::string& call, std::function<void(tracer&)> fn) {
        hooks[call] = std::move(fn);
        return *this;
    }

    void awake() override { note("awake"); }
    void on_enable() override { note("on_enable"); }
    void start() override { note("start"); }
    void update() override {
        ++updates;
        note("update", !quiet_frames);
    }
    void fixed_update() override {
        ++fixed_updates;
        note("fixed_update", !quiet_frames);
    }
    void on_contact(eng::scene_object& o) override {
        ++contacts;
        touched.push_back(o.name);
        other = &o;
        note("contact");
        other = nullptr;
    }
    void on_pointer_drag() override { note("pointer_drag"); }
    void on_pointer_up() override { note("pointer_up"); }
    void on_disable() override { note("on_disable"); }
    void on_destroy() override { note("on_destroy"); }

private:
    void note(const std::string& call, bool record = true) {
        if (record && trace) trace->push_back(label + "." + call);
        auto it = hooks.find(call);
        if (it != hooks.end() && it->second) {
            auto fn = it->second;  // the hook may replace itself
            fn(*this);
        }
    }
};

class engine_test : public ::testing::Test, public test::driver {
protected:
    static constexpr float frame_dt = 1.0f / 60;
    engine_test() : driver(w, frame_dt) {}

    eng::world w;
    trace_t trace;

    tracer& trace_on(eng::scene_object& o, std::string label) {
        return o.add<tracer>(&trace, std::move(label));
    }
    eng::scene_object& traced(std::string name, eng::scene_object* parent = nullptr) {
        eng::scene_object& o = w.create(name, parent);
        trace_on(o, name);
        return o;
    }
    // The trace without the entries of one call ("fixed_update", ...).
    static trace_t without(const trace_t& t, const std::string& call) {
        trace_t out;
        for (const std::string& e : t)
            if (e.size() < call.size() + 1 || e.compare(e.size() - call.size(), call.size(), call) != 0 ||
                e[e.size() - call.size() - 1] != '.')
                out.push_back(e);
        return out;
    }
    // The trace so far, cleared.
    trace_t take() {
        trace_t out;
        out.swap(trace);
        return out;
    }
};

} // namespace eng_test
