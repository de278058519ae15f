#pragma once
// The game-over screen's logo: it falls in from above and stops at y 2.5,
// showing `retro` in the classic colour mode and `colorido` otherwise.
#include "platform/sprite.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"

class gameover final : public eng::behaviour_of<gameover> {
public:
    float speedX = 0, speedY = 0;  // world units per second
    float x = 0, y = 0;            // code: the position this frame
    float z = 0;                   // not used
    eng::ref<eng::sprite_renderer> logo;
    float velocidadefade = 0;      // not used
    const eng::sprite* colorido = nullptr;  // the normal picture
    const eng::sprite* retro = nullptr;     // the classic-mode picture

    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(logo); }
};
