#pragma once
// The online clients' items as files in the data directory:
//   online_account.json  the player id and token from the first sign-in
//                        (mode 0600: the token is the player's key)
//   online_post.ppr      the replay of the run that made the high score,
//                        while it waits to be posted
// Each is written to a temporary beside it, synced and renamed over.
#include <string>

#include "game/services/online_storage.hpp"

namespace eng {

class online_files final : public online_storage {
public:
    explicit online_files(std::string data_dir) : dir_(std::move(data_dir)) {}
    std::optional<std::string> read(item which) override;
    bool write(item which, std::string_view bytes) override;
    void remove(item which) override;

private:
    std::string path(item which) const;
    std::string dir_;
};

} // namespace eng
