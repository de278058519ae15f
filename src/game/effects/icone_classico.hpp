#pragma once
// An icon in the classic colour mode: a black silhouette of a many-coloured
// icon is a blob, and on the scenery's dither it drowns. Its classic form
// draws the icon's light strokes black and its dark outline in the green,
// a keep-out round every stroke, so it reads on the green and on the dither
// alike. The behaviour swaps each picture of the icon (the mute button has
// two) for its classic form while the mode is on, and back; it runs after
// whatever chose the picture this frame (it is made after it).
#include <utility>
#include <vector>

#include "platform/resources.hpp"
#include "platform/sprite.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/world.hpp"

// The classic form of a picture, made once and kept in the resources under
// the picture's name followed by "_classica"; null for null.
const eng::sprite* forma_classica(eng::resources& res, const eng::sprite* picture);

class icone_classico final : public eng::behaviour_of<icone_classico> {
public:
    eng::ref<eng::ui_image> imagem;  // scene
    // scene: each picture the icon may show and its classic form
    std::vector<std::pair<const eng::sprite*, const eng::sprite*>> formas;

    // Adds a picture and its classic form.
    void aceitar(const eng::sprite* picture);

    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(imagem); }
};
