/*
 * Undoes what controlemenu's abrir() did to the pop-up, so it must sit on the pop-up's own object,
 * and frees the shared pop_nick flag that the menu's handlers check.
 */
#include "game/frontend/fechar_popup.hpp"

#include "game/core/resource_paths.hpp"
#include "game/core/run_state.hpp"
#include "game/services/tela_nick.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/ui/canvas_group.hpp"

void fechar_popup::fechar() {
    run_of(w()).pop_nick = false;
    if (auto* g = object().get<eng::canvas_group>()) g->pointer_input = false;
    if (auto* s = object().get<eng::audio_source>()) s->play_one_shot(w().res.clip_at(paths::clique));
    if (auto* a = object().get<eng::animator>()) a->play("scale_sair");
}
