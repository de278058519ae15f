/*
 * Seeds the two volume steps on a first run, then copies the stored steps into the members and
 * captions on each update; the button methods move a step by one and store it.
 */
#include "game/options/opcoessom.hpp"

#include "game/core/settings_keys.hpp"

#include <string>

#include "game/options/volume.hpp"

namespace {

constexpr int passo_maximo = 10;

void legenda(eng::ref<eng::ui_text>& txt, int valor) {
    if (valor < 0 || valor > passo_maximo) return;  // an odd stored value leaves the caption
    if (eng::ui_text* t = txt.get()) t->text = std::to_string(valor);
}

} // namespace

void opcoessom::start() {
    eng::settings_store& s = w().store;
    primeiravez = s.number(keys::primeiravez);
    // Once the flag is stored, later visits keep the player's own steps.
    if (s.get(keys::primeiravez)) return;
    s.set(keys::volumetiro, 10);
    s.set(keys::volumefundo, 4);
    s.set(keys::primeiravez, true);
}

void opcoessom::update() {
    tiroint = w().store.get(keys::volumetiro);
    legenda(txttiro, tiroint);
    fundoint = w().store.get(keys::volumefundo);
    legenda(txtfundo, fundoint);
}

void opcoessom::mudar_tiro(int passo) {
    // Counts from the step update last read.
    tiroint += passo;
    w().store.set(keys::volumetiro, tiroint);
    eng::audio_source* a = somtiro.get();
    // The step is already stored by now, so a missing preview source costs only the sound.
    if (!a) return;
    a->volume = volume_efeitos(tiroint);  // as loud as the effect will be in play
    a->replay();
}

void opcoessom::mudar_fundo(int passo) {
    fundoint += passo;
    w().store.set(keys::volumefundo, fundoint);
    if (eng::audio_source* a = somfundo.get()) a->volume = static_cast<float>(fundoint) / 10;
}

void opcoessom::aumentartiro() {
    // A step of 9 goes to 10; at 10 the press does nothing.
    if (tiroint <= passo_maximo - 1) mudar_tiro(+1);
}

void opcoessom::diminuirtiro() {
    if (tiroint > 0) mudar_tiro(-1);
}

void opcoessom::aumentarfundo() {
    if (fundoint <= passo_maximo - 1) mudar_fundo(+1);
}

void opcoessom::diminuirfundo() {
    if (fundoint > 0) mudar_fundo(-1);
}
