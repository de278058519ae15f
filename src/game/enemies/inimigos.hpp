#pragma once
// The templates of the enemy looks, one per row of enemy_looks, in row
// order: a scene's enemy templates and the ones a director or spawner
// copies.
#include <array>

#include "game/enemies/enemy_kinds.hpp"
#include "platform/handle.hpp"

using look_templates = std::array<eng::object_ref, look_count>;

inline eng::object_ref& template_of(look_templates& t, look_id id) { return t[index_of(id)]; }
inline const eng::object_ref& template_of(const look_templates& t, look_id id) { return t[index_of(id)]; }
