#pragma once
// The options panel's second page and its CONTROLS page, and the buttons
// between the pages. Every text the player reads on them is in the one
// table at the top of options_pages.cpp.
//
// Objects by name, for scripted presses: "bt_mais_opcoes" (first page to
// the second), "bt_voltar_opcoes" (back to the first), the switches
// "reduce_flashing", "screen_shake", "large_text" and "bt_comandos" (to
// the CONTROLS page) on the second page.
#include "platform/world.hpp"

// `page1` holds the first page's rows inside the panel's box.
void fill_options_pages(eng::world& w, eng::scene_object& panel, eng::scene_object& box, eng::scene_object& page1);

// Every text under `root` may be drawn a size up when the player asks for
// larger text (where it fits its box), but for the title bands' texts.
void let_texts_grow(eng::scene_object& root);
