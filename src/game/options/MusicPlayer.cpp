#include "game/options/MusicPlayer.hpp"

#include "platform/audio_source.hpp"

MusicPlayer* MusicPlayer::_instance = nullptr;

MusicPlayer::~MusicPlayer() {
    // A world torn down without destroys (tests) must not leave the static dangling.
    if (_instance == this) _instance = nullptr;
}

bool MusicPlayer::e_fase(std::string_view scene) {
    return scene.size() == 5 && scene.substr(0, 4) == "fase" && scene[4] >= '1' && scene[4] <= '8';
}

void MusicPlayer::awake() {
    w().keep_across_scenes(object());
    if (_instance && _instance != this) {
        // The music already playing goes on. Deactivated too, so this copy
        // never starts its own music in the frame before it is gone.
        w().destroy(object());
        object().set_active(false);
        return;
    }
    _instance = this;
}

void MusicPlayer::update() {
    currentScene = w().scene_name();
    sceneName = currentScene;
    if (e_fase(sceneName)) w().destroy(object());
}

void MusicPlayer::on_destroy() {
    if (_instance == this) _instance = nullptr;
}
