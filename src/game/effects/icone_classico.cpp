/*
 * Builds a two-colour form of an icon by brightness, rings it in green and swaps it with the
 * normal picture as the stored colour mode changes. Pairs gathered by aceitar are what update
 * compares against each frame.
 */
#include "game/effects/icone_classico.hpp"

#include <memory>
#include <string>
#include <vector>

#include "game/core/settings_keys.hpp"

namespace {

// Lighter than this (0 to 1) is a stroke; darker is the outline.
constexpr float traco = 0.35f;

eng::rgba8 to_rgba8(eng::color c) {
    // Adding 0.5 rounds to nearest, so 0.5 gives 128; channels must lie within 0 to 1.
    auto byte = [](float v) { return static_cast<std::uint8_t>(v * 255.0f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

} // namespace

const eng::sprite* forma_classica(eng::resources& res, const eng::sprite* picture) {
    if (!picture) return nullptr;
    const std::string name = picture->name + "_classica";
    // The lookup is by name alone, so pictures sharing a name share the first form made.
    if (res.has_sprite(name)) return res.sprite_at(name);
    auto s = std::make_unique<eng::sprite>(*picture);
    s->name = name;
    const eng::rgba8 black{0, 0, 0, 255};
    const eng::rgba8 green = to_rgba8(eng::colors::retro_green);
    for (eng::rgba8& p : s->pixels) {
        if (p.a == 0) continue;
        // Weighted brightness: pure red gives 0.299 and turns green, pure green gives 0.587 and
        // turns black.
        const float light = (0.299f * p.r + 0.587f * p.g + 0.114f * p.b) / 255.0f;
        p = light > traco ? black : green;
    }
    // One more ring of green round the whole, where the picture has room.
    const std::vector<eng::rgba8> drawn = s->pixels;
    // Tests the copy, not the pixels being written; otherwise fresh green would count as picture
    // and the ring would spread.
    auto opaque = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < s->width && y < s->height &&
               drawn[static_cast<std::size_t>(y) * s->width + x].a != 0;
    };
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x) {
            eng::rgba8& p = s->pixels[static_cast<std::size_t>(y) * s->width + x];
            if (p.a != 0) continue;
            for (int dy = -1; dy <= 1 && p.a == 0; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (opaque(x + dx, y + dy)) {
                        p = green;
                        break;
                    }
        }
    res.add_sprite(std::move(s));
    return res.sprite_at(name);
}

void icone_classico::aceitar(const eng::sprite* picture) {
    if (picture) formas.emplace_back(picture, forma_classica(w().res, picture));
}

void icone_classico::update() {
    eng::ui_image* im = imagem.get();
    if (!im) return;
    const bool classico = w().store.get(keys::visual_retro);
    // A picture outside the pairs matches neither test and stays as it is.
    for (const auto& [normal, classica] : formas) {
        if (classico && im->image == normal) im->image = classica;
        else if (!classico && im->image == classica) im->image = normal;
    }
}
