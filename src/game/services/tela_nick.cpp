#include "game/services/tela_nick.hpp"

bool tela_nick::pop_nick = false;

void tela_nick::reset_statics() { pop_nick = false; }
