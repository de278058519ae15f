#pragma once
// The animator states the game plays, built in code. Each controller is
// made fresh by its function; a scene builds one and shares it between all
// the animators that use it (controllers never change once built).
//
// Main camera (camera_controller, starts in "New State"):
//   "New State"       rest: no offset.
//   "shake"           0.3 s shake of at most 0.15 world units that dies
//                     away, then back to "New State".
//   "shakeloop"       a steady 0.08-unit shake, looping until another state
//                     is played.
//
// Interface elements and canvas groups (ui_controller):
//   "normal"          rest: the element's own scale.
//   "hidden"          rest at scale 0, for pop-ups that start closed.
//   "fade_in"         alpha 0 -> 1 over 0.5 s (ends at exactly 1), holds.
//   "fade_out"        alpha 1 -> 0 over 0.5 s, holds.
//   "scale_bounce"    a press pop: scale 1 -> 1.2 -> 1 in 0.3 s, then "normal".
//   "scale_aparecer"  pop-up appears: scale 0 -> 1.1 -> 1 in 0.3 s, holds.
//   "scale_sair"      pop-up leaves: scale 1 -> 1.1 -> 0 in 0.3 s, holds at 0.
//   "bounce_looping"  gentle breathing: scale 1 -> 1.1 -> 1 every 0.8 s, loops.
// Alpha acts on the object's canvas group, else on its picture or text.
// Scales multiply the element's scale at the animator's first state, so give
// pop-ups their full size in the scene and start them in "hidden".
//
// Ship and enemy pictures (sprite_controller, starts in "normal"):
//   "normal"          rest.
//   "inimigo_hit"     0.16 s double blink of the picture's alpha (the bright
//                     flash itself is the "hit" material the game sets),
//                     then "normal".
//   "explosao"        the frames of the sprite set "explosao" at 15 frames a
//                     second, then the picture hides (alpha 0) and stays so.
//                     Also entered by the trigger "explosao".
// Boss pictures (boss_sprite_controller): the same, but "inimigo_hit" keeps
// the picture whole for its 0.16 s: a big body blinking to a third of its
// alpha reads as a grey shape, so a boss shows only the bright flash.
#include <memory>
#include <string_view>

#include "platform/animator.hpp"

namespace eng {

class resources;

// Single clips, for controllers that add states of their own (a boss's
// looks next to its hit blink).
anim_clip rest_clip(std::string_view name);
anim_clip shake_clip();
anim_clip shake_loop_clip();
anim_clip fade_clip(std::string_view name, float from, float to);
anim_clip inimigo_hit_clip();
anim_clip explosao_clip(const sprite_set* frames);  // null or empty: just hides

std::shared_ptr<const animator_controller> camera_controller();
std::shared_ptr<const animator_controller> ui_controller(std::string_view start_state = "normal");
// Looks up the sprite set "explosao" in res (logged there when missing).
std::shared_ptr<const animator_controller> sprite_controller(const resources& res);
std::shared_ptr<const animator_controller> boss_sprite_controller(const resources& res);

} // namespace eng
