#pragma once
// What the online clients keep between runs, an item at a time, each
// replaced whole: the sign-in (the player id and token: only the user may
// read it) and the replay of the run that made the high score while it
// waits to be posted. The front-end keeps them (files in the data
// directory on the desktop, local-storage items in the browser); without a
// place to keep them they live in memory for the run.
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
};

class memory_online_storage final : public online_storage {
public:
    std::optional<std::string> read(item which) override { return items_[index(which)]; }
    bool write(item which, std::string_view bytes) override {
        items_[index(which)] = std::string(bytes);
        return true;
    }
    void remove(item which) override { items_[index(which)].reset(); }

private:
    static std::size_t index(item which) { return static_cast<std::size_t>(which); }
    std::array<std::optional<std::string>, 2> items_;
};
