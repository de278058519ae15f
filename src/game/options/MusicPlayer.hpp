#pragma once
// Keeps the menu music playing across the menu's scenes: the first keeper
// survives scene loads, a later one (the next menu's own music) removes
// itself before it sounds, and the keeper removes itself in the first
// frame of a level scene ("fase1" to "fase8"), whose music is its own.
#include <string>

#include "platform/world.hpp"

class MusicPlayer final : public eng::behaviour_of<MusicPlayer> {
public:
    // The live keeper is the run's (run_state.hpp: music).

    std::string currentScene;  // code: the active scene (scenes are known by name)
    std::string sceneName;     // code: its name

    MusicPlayer() = default;
    MusicPlayer(const MusicPlayer&) = default;
    MusicPlayer& operator=(const MusicPlayer&) = default;

    void awake() override;
    void update() override;
    void on_destroy() override;

    static bool e_fase(std::string_view scene);  // a level's "faseN" (levels.hpp)
};
