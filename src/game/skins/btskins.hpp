#pragma once
// A button of the ship screen, known by its object's name "skin0" to
// "skin6". Look 0 (the ship of a fresh profile) and skin 1 are free; skins
// 2 to 6 stay locked (the video icon on a black button) until the player has
// watched a rewarded video from that button, which writes its "destrava"
// key. An unlocked skin shows its ship on the unlock colour and a press
// chooses it ("skin"); the look the ship flies wears the outline (a stored
// value that is no look flies look 0). A skipped or failed video unlocks
// nothing and loads the unit again for the next press.
#include <string_view>

#include "game/services/rewarded_video.hpp"
#include "platform/world.hpp"

class btskins final : public eng::behaviour_of<btskins>, public rewarded_owner {
public:
    rewarded_video video;        // _androidAdUnitId3, _iOSAdUnitId3, _adUnitId3
    eng::object_ref nave;        // the skin's ship picture, shown once unlocked
    eng::object_ref iconreward;  // the video icon, shown while locked

    static constexpr eng::color cor_destravada{0.7686275f, 0, 0.509804f, 1};
    static constexpr eng::color cor_travada{0, 0, 0, 1};

    void start() override;
    void update() override;
    void visit_refs(eng::ref_visitor& v) override { v(nave, iconreward); }

    void clicar();  // the button's press handler
    void LoadAd() { video.LoadAd(); }
    void ShowRewardedVideo() { video.ShowRewardedVideo(); }
    void rewarded_completed() override;

    // 0 to 6 for "skin0" to "skin6", -1 for any other name.
    static int valor_de(std::string_view nome);
    // The look the ship flies: the stored "skin" when it is one, else 0.
    static int em_uso(const eng::world& w);

private:
    bool destravada(int valor) const;
};
