#include "game/options/MusicPlayer.hpp"

#include "game/core/run_state.hpp"
#include "game/level/levels.hpp"
#include "platform/audio_source.hpp"


bool MusicPlayer::e_fase(std::string_view scene) {
    return level_named(scene) != 0;
}

void MusicPlayer::awake() {
    w().keep_across_scenes(object());
    MusicPlayer*& live = run_of(w()).music;
    if (live && live != this) {
        // The music already playing goes on. Deactivated too, so this copy
        // never starts its own music in the frame before it is gone.
        w().destroy(object());
        object().set_active(false);
        return;
    }
    live = this;
}

void MusicPlayer::update() {
    currentScene = w().scene_name();
    sceneName = currentScene;
    if (e_fase(sceneName)) w().destroy(object());
}

void MusicPlayer::on_destroy() {
    MusicPlayer*& live = run_of(w()).music;
    if (live == this) live = nullptr;
}
