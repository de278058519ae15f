#pragma once
// Plays a state on the main camera's animator ("shake", "shakeloop",
// "New State"). Scenes without a camera or animator simply get no shake.
#include <string_view>

#include "platform/animator.hpp"
#include "platform/camera.hpp"
#include "platform/world.hpp"

inline eng::animator* animador_camera(const eng::world& w) {
    eng::camera* cam = w.main_camera();
    return cam ? cam->object().get<eng::animator>() : nullptr;
}

// From the start of the state.
inline void tocar_camera(const eng::world& w, std::string_view state) {
    if (eng::animator* a = animador_camera(w)) a->play(state);
}

// Keeps a state that is already playing where it is, so a loop asked for
// every frame keeps looping instead of restarting.
inline void manter_camera(const eng::world& w, std::string_view state) {
    if (eng::animator* a = animador_camera(w); a && a->current_state() != state) a->play(state);
}
