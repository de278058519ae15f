/*
 * Runs the level-won panel as a timeline over tempo, which on_enable restarts at each showing. In
 * update, time windows call the star steps on every frame they cover, so the flags cleared in
 * on_enable hold each sound and payment to one per showing. Each star step reads the stored count
 * before it writes, which keeps a better result from an earlier win. The slide runs beside the
 * timeline, on the same frame delta.
 */
#include "game/results/pontosfase.hpp"

#include "game/core/run_state.hpp"
#include "game/core/settings_keys.hpp"
#include "game/frontend/score_text.hpp"
#include "game/level/levels.hpp"
#include "game/level/ondas.hpp"
#include "game/level/respawinimigos.hpp"
#include "game/ship/personagem.hpp"

namespace {

constexpr int bonus = 500;
constexpr float inicio_y = 500;  // canvas units above the centre: off screen

void mostrar(const eng::ref<eng::ui_image>& r) {
    if (eng::ui_image* im = r.get()) im->object().set_active(true);
}

} // namespace

void pontosfase::on_enable() {
    speedY = -20;
    tempo = 0;
    // The previous showing may have left the stars and the button active, so both are hidden
    // before the timeline restarts.
    for (auto* e : {&estrela1, &estrela2, &estrela3})
        if (eng::ui_image* im = e->get()) im->object().set_active(false);
    if (eng::scene_object* b = proximafase.get()) {
        b->set_active(false);
        if (auto* im = b->get<eng::ui_image>()) im->tint.a = 0;
    }
    object().local_position = {0, inicio_y, 0};
    deuponto1 = deuponto2 = deuponto3 = false;
    som1 = som2 = som3 = false;
    contar = false;
    pontosf = static_cast<float>(score);
    avisou_ = false;
    if (eng::ui_text* t = legenda.get()) t->text = "LEVEL " + std::to_string(run_of(w()).level.fase) + " CLEAR";
    // Only the campaign scene can end in FINISH; with 8 levels, fase 8 does, and so would a higher
    // number.
    const bool ultima = w().scene_name() == "fase1" && run_of(w()).level.fase >= level_count;
    if (eng::ui_text* t = legenda_proxima.get()) t->text = ultima ? "FINISH" : "NEXT LEVEL";
}

void pontosfase::update() {
    if (eng::ui_text* t = pontos.get()) t->text = score_text(run_of(w()).level.pontos);
    sceneName = w().scene_name();
    currentScene = sceneName;
    tempo += w().time.delta;
    const bool campanha = sceneName == "fase1";
    // The bounds keep the windows apart: at exactly 2 s star 1 still runs and star 2 waits for the
    // next frame.
    if (campanha && tempo >= 1 && tempo <= 2) estrela_1();
    if (campanha && tempo > 2 && tempo < 3) estrela_2();
    if (campanha && tempo >= 3 && tempo < 4) estrela_3();
    if (tempo >= 4 && tempo < 5)
        if (eng::scene_object* b = proximafase.get()) b->set_active(true);
    deslizar();
}

void pontosfase::fixed_update() {
    eng::audio_source* c = contarpontos.get();
    if (pontosf < static_cast<float>(score) && contar) {
        pontosf += 10;
        if (c && !c->is_playing()) c->play();
    } else if (pontosf >= static_cast<float>(score)) {
        pontosf = static_cast<float>(score);
        if (c) c->stop();
    }
}

void pontosfase::deslizar() {
    eng::vec3 p = object().position();
    // -20 world units times 36 is 720 canvas units a second, so the 500 units of inicio_y take
    // about 0.7 s and the panel is in place before star 1.
    y = p.y + speedY * unidade * w().time.delta;
    object().set_position({p.x, y, p.z});
    if (y <= 0) speedY = 0;
}

void pontosfase::estrela_1() {
    mostrar(estrela1);
    estrelas = ler_estrelas();
    // A level already stored with 3 stars and won again with one life keeps its 3.
    if (estrelas <= 0) gravar_estrelas(1);
    // The won level's own keys, so every level can show as completed with
    // its stars, not only the first.
    if (const level_row* row = level_of(fase_ganha())) w().store.set(row->keys.fase, 2);
    tocar(som1);
    pagar(deuponto1);
}

void pontosfase::estrela_2() {
    estrelas = ler_estrelas();
    // The return comes after the read, so estrelas holds the stored count even when this star is
    // not earned.
    if (run_of(w()).ship.vida < 2) return;
    if (estrelas <= 1) gravar_estrelas(2);
    mostrar(estrela2);
    tocar(som2);
    pagar(deuponto2);
}

void pontosfase::estrela_3() {
    estrelas = ler_estrelas();
    if (run_of(w()).ship.vida < 3) return;
    if (estrelas <= 2) gravar_estrelas(3);
    mostrar(estrela3);
    tocar(som3);
    pagar(deuponto3);
}

void pontosfase::tocar(bool& tocou) {
    if (tocou) return;
    if (eng::audio_source* s = som.get()) s->play();
    tocou = true;
}

void pontosfase::pagar(bool& pago) {
    if (pago) return;
    // Marked before paying, since the step runs again next frame. A win with 3 lives pays 3 * 500
    // = 1500 points.
    pago = true;
    run_of(w()).level.somarpontos(bonus);
}

int pontosfase::fase_ganha() const {
    const int n = run_of(w()).level.fase;
    // 0 means that the level has no row, and ler_estrelas tests for it before it uses one.
    return level_of(n) ? n : 0;
}

int pontosfase::ler_estrelas() {
    const int n = fase_ganha();
    if (n == 0) {
        if (!avisou_) {
            avisou_ = true;
            w().log.write("pontosfase: level " + std::to_string(run_of(w()).level.fase) +
                          " is not one of 1.." + std::to_string(level_count) +
                          "; its stars are shown but not recorded");
        }
        return 0;
    }
    return w().store.get(level_of(n)->keys.estrelas);
}

void pontosfase::gravar_estrelas(int count) {
    if (const level_row* row = level_of(fase_ganha())) w().store.set(row->keys.estrelas, count);
}
