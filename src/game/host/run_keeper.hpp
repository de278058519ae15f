#pragma once
// Keeps the player's last run and best-scoring run as replays, each in a
// storage slot of the front-end (files in the data directory on the
// desktop, local-storage items in the browser), replaced whole. A kept
// best that cannot be read counts as no best: the next run takes its place.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/debug_log.hpp"
#include "platform/replay/replay.hpp"
#include "platform/settings_store.hpp"

class run_keeper {
public:
    // as_text: the slots hold text only (base64 then), as local storage does.
    run_keeper(eng::settings_storage& last, eng::settings_storage& best, bool as_text, eng::debug_log& log);

    void keep(const eng::replay& run);
    // A best run is kept and reads as a sound replay.
    bool has_best();
    // The kept run's file bytes, if one was kept (damaged ones too: the
    // replay reader refuses those with its own clear error).
    std::optional<std::vector<std::uint8_t>> best() const;
    std::optional<std::vector<std::uint8_t>> last() const;

private:
    std::optional<std::vector<std::uint8_t>> load(eng::settings_storage& slot) const;
    bool store(eng::settings_storage& slot, const std::vector<std::uint8_t>& bytes);
    // The kept best run's score, -1 for none (or none readable).
    std::int64_t best_score();

    eng::settings_storage& last_;
    eng::settings_storage& best_;
    bool as_text_;
    eng::debug_log& log_;
    std::optional<std::int64_t> best_score_;
};

std::string to_base64(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> from_base64(std::string_view text);
