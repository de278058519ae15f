#pragma once
// How a sprite is drawn: its own colours, or the white "hit" flash.
namespace eng {

enum class material { normal, hit };

} // namespace eng
