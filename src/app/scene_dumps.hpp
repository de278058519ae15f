#pragma once
// --dump: the scene at the times --dump-at asks, one JSON line each (every
// object in creation order with its place, scale, parent and text, and the
// run state's fields under "statics"), written as the run passes each time.
#include <cstddef>
#include <ostream>
#include <vector>

namespace eng {

class world;

class scene_dumps {
public:
    scene_dumps(std::vector<double> times, std::ostream& out);

    // Every time asked up to t, the run's time after a frame.
    void write_due(world& w, double t);
    // Times past the end still get their line, so a reader never waits.
    void write_rest(world& w);

private:
    void write(world& w, double at);

    std::vector<double> times_;  // sorted
    std::size_t next_ = 0;
    std::ostream& out_;
};

} // namespace eng
