#pragma once
// The options panel's second page and its CONTROLS page, and the buttons
// between the pages. Every text the player reads on them is in the one
// table at the top of options_pages.cpp.
//
// Objects by name, for scripted presses: "bt_mais_opcoes" (first page to
// the second), "bt_voltar_opcoes" (back to the first), the switches
// "reduce_flashing", "screen_shake", "large_text" and "bt_comandos" (to
// the CONTROLS page) on the second page; on the CONTROLS page the rows
// "comandos_linha1" to "comandos_linha3", each with "bt_tecla1" (its key)
// and "bt_pad1" (its pad button) and so on, "bt_comandos_anterior",
// "bt_comandos_proxima" (the three before or after), "bt_comandos_padrao"
// (reset to defaults), "bt_voltar_comandos" (back to the second page) and
// the message "aviso_comandos".
#include "platform/world.hpp"

// `page1` holds the first page's rows inside the panel's box.
void fill_options_pages(eng::world& w, eng::scene_object& panel, eng::scene_object& box, eng::scene_object& page1);

// Every text under `root` may be drawn a size up when the player asks for
// larger text (where it fits its box), but for the title bands' texts.
void let_texts_grow(eng::scene_object& root);
