#pragma once
// A short notice at the foot of the screen, over everything but the ads: a
// line of text on a dark band that takes no touches and goes away by itself
// after a few seconds. A new notice replaces the one showing.
#include <string>

#include "platform/world.hpp"

void mostrar_aviso(eng::world& w, const std::string& texto, float segundos = 2.5f);

// The object that shows the notice, while one shows.
inline constexpr const char* aviso_nome = "aviso";
