#pragma once
// The nickname pop-up of the menu. For now it holds the flag the menu's
// pop-ups share: true while one of them (nickname, leaderboard, skins) is
// open, and the menu's buttons ignore presses while it is set.
#include "platform/world.hpp"

class tela_nick : public eng::behaviour_of<tela_nick> {
public:
    static bool pop_nick;
    static void reset_statics();
};
