#pragma once
// What the menu's panels and pop-ups hold. The menu scene makes each one as
// a named, closed frame under "Canvas" (a backdrop, a framed box with its
// title and close button); these fill the box and put the behaviours on.
//
// Objects by name, for scripted presses: in "opcoes" the volume buttons
// "bt_menos_tiro", "bt_mais_tiro", "bt_menos_fundo", "bt_mais_fundo", the
// switch "vibrar" and the scheme buttons "touch", "joystick", "setas"; in
// "pop_nave" (the ship screen) the buttons "skin0" ... "skin6"; in "pop_nick" the text field "nome" and
// "bt_confirmar".
#include "platform/world.hpp"

// Fills every panel the menu made (found by name) and puts the keeper on
// the menu music "musica". The menu scene's one call, at the end of its build.
void fill_menu_panels(eng::world& w);

// The options: two volume rows, vibration, the three control schemes.
// opcoessom sits on an object of its own that starts with the menu.
void fill_opcoes(eng::world& w, eng::scene_object& panel);
// The ship screen, the menu's one skin screen: a btskins button per ship
// look ("skin0" to "skin6"), with pop_naves bouncing the one in use.
void fill_pop_nave(eng::world& w, eng::scene_object& panel);
// The leaderboard pop-up: the boards' tabs and level picker, the profile
// line with the around-me switch, pages of rows with their watch buttons,
// the list's state line, loading and offline signs, raking_nuvem. Names:
// "aba_sempre", "aba_semana", "aba_hoje", "aba_fase", "bt_fase_menos",
// "bt_fase_mais", "bt_ao_redor", "bt_pagina_cima", "bt_pagina_baixo",
// "estado", and per row n from 1 "linha<n>" holding "lugar<n>", "nome<n>",
// "tempo<n>", "pontos<n>", "destaque<n>" and "assistir<n>".
void fill_pop_ranking(eng::world& w, eng::scene_object& panel);
// The nickname pop-up: text field and confirm button, with tela_nick; it
// opens the leaderboard pop-up pop_ranking after a confirm.
void fill_pop_nick(eng::world& w, eng::scene_object& panel, eng::scene_object& pop_ranking);
// MusicPlayer and musicafundo on the menu's music.
void add_music_keeper(eng::scene_object& music);
