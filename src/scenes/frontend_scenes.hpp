#pragma once
// The scenes around the levels: the start-up splash the window opens on,
// a plain splash of our own for tests, and the main menu.
#include "platform/world.hpp"

// "splash": the logo animation with splash_logo; it ends by loading "menu".
void build_splash_scene(eng::world& w);
// "splash_simple": the plain splash behaviour alone; "menu" after 3 s.
void build_splash_simple_scene(eng::world& w);
// "menu": the main menu and level select.
void build_menu_scene(eng::world& w);

// The star field drifting behind the splash and the menu; `classic` makes
// it the black field of the classic colour mode.
eng::scene_object& add_star_field(eng::world& w, const char* name, bool far, bool classic);
