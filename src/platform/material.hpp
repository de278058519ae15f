#pragma once
// How a sprite is drawn: its own colours, or the "hit" flash (the same
// picture made bright).
namespace eng {

enum class material { normal, hit };

} // namespace eng
