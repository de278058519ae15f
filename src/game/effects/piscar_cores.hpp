#pragma once
// The two-colour blink shared by piscarextra and piscarfase: colour A in
// the second half of each second, B in the first; exactly at the half the
// colour is left as it was.
#include "platform/ui/ui_image.hpp"
#include "platform/world.hpp"

inline void piscar_imagem(eng::world& w, eng::ui_image* img, float& tempo, eng::color a, eng::color b) {
    tempo += w.time.delta;
    if (img && tempo > 0.5f) img->tint = a;
    if (img && tempo < 0.5f) img->tint = b;
    if (tempo > 1) tempo = 0;
}
