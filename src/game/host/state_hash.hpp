#pragma once
// One number for the state of a run: every live object (name, tag, active,
// layer, position, rotation, scale, parent) in creation order, the scene's
// name and the run state's fields. FNV-1a over exact bits, so the same
// run gives the same hash in every build.
#include <cstdint>

namespace eng {
class world;
class scene_object;
} // namespace eng

std::uint64_t state_hash(const eng::world& w);

// The way there, frame by frame: the ship's position, the score and the
// random draws so far, folded into `trail` after each frame. A replay whose
// input was moved by a single frame ends on another trail even when the
// end looks the same.
constexpr std::uint64_t trail_start = 0xcbf29ce484222325ULL;
std::uint64_t fold_trail(std::uint64_t trail, const eng::world& w, const eng::scene_object* ship);
