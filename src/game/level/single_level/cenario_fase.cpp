/*
 * Matches two lists of scene objects to the ship's colour mode each frame and, if asked, paints
 * the camera background.
 */
#include "game/level/single_level/cenario_fase.hpp"

#include "game/core/run_state.hpp"
#include "game/ship/personagem.hpp"
#include "platform/camera.hpp"

void cenario_fase::update() {
    bool classic = run_of(w()).ship.visual_retro;
    for (const eng::object_ref& r : normais)
        if (eng::scene_object* o = r.get()) o->set_active(!classic);
    for (const eng::object_ref& r : classicos)
        if (eng::scene_object* o = r.get()) o->set_active(classic);
    // Without `fundo` the camera is left alone and `cor` is not used.
    if (!fundo) return;
    if (eng::camera* cam = w().main_camera()) cam->background = classic ? eng::colors::retro_green : cor;
}

void cenario_fase::visit_refs(eng::ref_visitor& v) { v(normais, classicos); }
