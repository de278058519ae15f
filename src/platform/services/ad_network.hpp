#pragma once
// The ad network as the game sees it: six operations and eight
// notifications. Every call returns at once; its outcome reaches the
// listener given with the call later, from tick() on the frame loop.
//
// Listeners are usually behaviours that a scene change may destroy while an
// answer is on its way, so a network holds them as listener_ref and drops
// answers for listeners that are gone.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/services/services.hpp"

namespace eng {

class world;

// Kinds of failure. The game only writes their names into log lines.
enum class ad_init_error { invalid_game_id, unsupported_device, internal_error };
enum class ad_load_error { not_initialized, unknown_unit, no_fill, internal_error };
enum class ad_show_error { not_initialized, not_ready, already_showing, unknown_unit, internal_error };
// How a show ended: closed early, watched to the end, or the network cannot tell.
enum class ad_completion { skipped, completed, unknown };

namespace detail {
inline std::string_view ad_enum_name(std::size_t i, std::initializer_list<std::string_view> names) {
    return i < names.size() ? names.begin()[i] : std::string_view("unknown_error");
}
} // namespace detail

inline std::string_view name_of(ad_init_error e) {
    return detail::ad_enum_name(static_cast<std::size_t>(e),
                                {"invalid_game_id", "unsupported_device", "internal_error"});
}
inline std::string_view name_of(ad_load_error e) {
    return detail::ad_enum_name(static_cast<std::size_t>(e),
                                {"not_initialized", "unknown_unit", "no_fill", "internal_error"});
}
inline std::string_view name_of(ad_show_error e) {
    return detail::ad_enum_name(static_cast<std::size_t>(e), {"not_initialized", "not_ready", "already_showing",
                                                              "unknown_unit", "internal_error"});
}
inline std::string_view name_of(ad_completion c) {
    return detail::ad_enum_name(static_cast<std::size_t>(c), {"skipped", "completed", "unknown"});
}

// Gives each listener a token that dies with it. A copy (a spawned copy of a
// behaviour) gets a token of its own: answers meant for the original never
// reach the copy. A listener that must hear its answers after its owner is
// gone lives in a shared_ptr and returns it from pin(); the network then
// keeps it alive until the answer is delivered.
class ad_listener_life {
public:
    ad_listener_life() = default;
    ad_listener_life(const ad_listener_life&) : token_(std::make_shared<char>()) {}
    ad_listener_life& operator=(const ad_listener_life&) { return *this; }
    virtual ~ad_listener_life() = default;
    std::weak_ptr<const void> life() const { return token_; }
    virtual std::shared_ptr<const void> pin() const { return nullptr; }

private:
    std::shared_ptr<char> token_ = std::make_shared<char>();
};

class ad_init_listener : public ad_listener_life {
public:
    virtual void on_init_complete() = 0;
    virtual void on_init_failed(ad_init_error error, std::string_view message) = 0;
};

class ad_load_listener : public ad_listener_life {
public:
    virtual void on_ad_loaded(std::string_view unit) = 0;
    virtual void on_ad_load_failed(std::string_view unit, ad_load_error error, std::string_view message) = 0;
};

class ad_show_listener : public ad_listener_life {
public:
    virtual void on_show_failed(std::string_view unit, ad_show_error error, std::string_view message) = 0;
    virtual void on_show_start(std::string_view unit) = 0;
    virtual void on_show_click(std::string_view unit) = 0;
    virtual void on_show_complete(std::string_view unit, ad_completion state) = 0;
};

// A listener held by a network until its answer is due; get() is null once
// the listener is gone (or when none was given).
template <class L>
class listener_ref {
public:
    listener_ref() = default;
    explicit listener_ref(L* l) : ptr_(l) {
        if (!l) return;
        life_ = l->life();
        pin_ = l->pin();
    }
    L* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }

private:
    L* ptr_ = nullptr;
    std::weak_ptr<const void> life_;
    std::shared_ptr<const void> pin_;
};

class ad_network {
public:
    virtual ~ad_network() = default;

    virtual bool is_initialized() const = 0;  // an initialisation has succeeded
    virtual bool is_supported() const = 0;    // ads can run on this device
    virtual bool is_showing() const = 0;      // an ad is on screen

    virtual void initialize(std::string_view game_id, bool test_mode, ad_init_listener* listener) = 0;
    virtual void load(std::string_view unit, ad_load_listener* listener) = 0;
    virtual void show(std::string_view unit, ad_show_listener* listener) = 0;
    // The back key went down while an ad is on screen: a phone's ad screen
    // takes it as its close, where the close is offered.
    virtual void back_key() {}

    // Called once a frame with unscaled seconds (ads run while the game is
    // paused); due answers are delivered from here.
    virtual void tick(world& w, float dt) = 0;
};

// The world's ad network, or null when the front-end gave none.
inline ad_network* ad_network_of(const services* s) { return s ? s->ads : nullptr; }

} // namespace eng
