#pragma once
// The stored volume steps, 0 to 10. A key never written gives the first-run
// step (the options panel writes the same ones when the menu first starts);
// an odd stored value is held to the range, with one log line per reader.
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/world.hpp"

inline int passo_volume(eng::world& w, const eng::int_setting& key, int primeiro, bool& avisado) {
    if (!w.store.has(key)) return primeiro;
    int v = w.store.get(key);
    int passo = std::clamp(v, 0, 10);
    if (passo != v && !avisado) {
        avisado = true;
        w.log.write("volume: stored \"" + std::string(key.name) + "\" of " + std::to_string(v) +
                    " is not a step of 0 to 10; using " + std::to_string(passo));
    }
    return passo;
}

// The effects' volume for a step, one law for play and for the options'
// preview, so the sample heard while choosing is as loud as in play: step
// 10 is half the sound's full gain.
inline float volume_efeitos(int passo) { return static_cast<float>(passo) / 20; }
