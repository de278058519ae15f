#pragma once
// What the online clients keep between runs, an item at a time, each
// replaced whole: the sign-ins (a player id and token for each server:
// only the user may read them) and the replay of the run that made the
// high score while it waits to be posted. The front-end keeps them (files
// in the data directory on the desktop, local-storage items in the
// browser); without a place to keep them they live in memory for the run.
#include <array>
#include <optional>
#include <string>
#include <string_view>

class online_storage {
public:
    enum class item { account, queued_post };

    virtual ~online_storage() = default;
    // The item's bytes; none when nothing is kept (or it can't be read).
    virtual std::optional<std::string> read(item which) = 0;
    virtual bool write(item which, std::string_view bytes) = 0;
    virtual void remove(item which) = 0;
    // The item holds what the clients cannot use (why says what): it is
    // kept aside where the player can still get at it, said in the log,
    // and the item is gone.
    virtual void set_aside(item which, std::string_view why) = 0;
};

class memory_online_storage final : public online_storage {
public:
    std::optional<std::string> read(item which) override { return items_[index(which)]; }
    bool write(item which, std::string_view bytes) override {
        items_[index(which)] = std::string(bytes);
        return true;
    }
    void remove(item which) override { items_[index(which)].reset(); }
    // Nothing outlives the run here, so nothing is worth keeping.
    void set_aside(item which, std::string_view) override { remove(which); }

private:
    static std::size_t index(item which) { return static_cast<std::size_t>(which); }
    std::array<std::optional<std::string>, 2> items_;
};
