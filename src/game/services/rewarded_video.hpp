#pragma once
// The rewarded-video convention of btskins and personagem, as a piece each
// owner holds. It keeps the owner's three unit fields (personagem's
// _androidAdUnitId4, _iOSAdUnitId4 and _adUnitId4 are these), loads and
// shows the unit in use with itself as listener, and pays the owner only
// for a completed show of that unit. Whatever the end of a show of its unit
// (watched, skipped, refused), it loads the unit again, so the owner's next
// press can offer a video.
//
//   struct personagem : eng::behaviour_of<personagem>, rewarded_owner {
//       rewarded_video video;
//       void start() override { ...; video.start(w(), *this); }
//       void vidaextra() { video.ShowRewardedVideo(); }
//       void rewarded_completed() override { /* the extra life */ }
//   };
#include <string>
#include <string_view>

#include "platform/services/ad_network.hpp"
#include "platform/world.hpp"

class rewarded_owner {
public:
    // The unit loaded (after the "Ad Loaded: " line); compare with the unit in use.
    virtual void rewarded_loaded(std::string_view unit) { (void)unit; }
    // The video of the owner's own unit was watched to the end: pay the reward.
    virtual void rewarded_completed() = 0;

protected:
    ~rewarded_owner() = default;
};

class rewarded_video : public eng::ad_load_listener, public eng::ad_show_listener {
public:
    std::string _androidAdUnitId = "Android_Rewarded";  // scene
    std::string _iOSAdUnitId = "iOS_Rewarded";          // scene; never selected
    std::string _adUnitId;                              // unit in use

    rewarded_video() = default;
    // A copy (of a spawned owner) keeps the fields but is bound to nobody
    // until its own owner starts it.
    rewarded_video(const rewarded_video& o);
    rewarded_video& operator=(const rewarded_video& o);

    // Before the owner's first frame: the unit in use from the Android
    // field, then LoadAd(). The owner holds this piece, so it outlives it.
    void start(eng::world& w, rewarded_owner& owner);
    bool started() const { return w_ != nullptr; }

    void LoadAd();
    void ShowRewardedVideo();  // no check that the unit has loaded

    void on_ad_loaded(std::string_view unit) override;
    void on_ad_load_failed(std::string_view unit, eng::ad_load_error error, std::string_view message) override;
    void on_show_failed(std::string_view unit, eng::ad_show_error error, std::string_view message) override;
    void on_show_start(std::string_view unit) override;
    void on_show_click(std::string_view unit) override;
    void on_show_complete(std::string_view unit, eng::ad_completion state) override;

private:
    eng::world* w_ = nullptr;
    rewarded_owner* owner_ = nullptr;
};
