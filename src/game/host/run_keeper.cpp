/*
 * Stores finished runs as encoded replays in two slots, the last run and the best one, and reads
 * them back as bytes. keep writes the last slot each time and the best slot only when the score
 * beats best_score, which decodes the stored best once and then answers from memory. Slots that
 * take only text go through the base64 pair here, on the way in and on the way out.
 */
#include "game/host/run_keeper.hpp"

#include <string>

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The place of c in the alphabet above, or -1 for a character outside it, '=' included;
// from_base64 deals with padding itself.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

std::string to_base64(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes make one 24-bit number, cut into four 6-bit places, with missing bytes as
        // zero. The single byte 77 gives places 19 and 16, then padding: "TQ==".
        const std::uint32_t n = (static_cast<std::uint32_t>(bytes[i]) << 16) |
                                (i + 1 < bytes.size() ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0) |
                                (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> from_base64(std::string_view text) {
    // An empty text passes and gives an empty list, not a failure.
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + static_cast<std::size_t>(k)];
            // Padding may stand only in the last two places of the last group, and once it has
            // begun no other character may follow.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                v[k] = 0;
                ++pad;
            } else if (pad > 0 || (v[k] = sextet(c)) < 0) {
                return std::nullopt;
            }
        }
        const std::uint32_t n = (static_cast<std::uint32_t>(v[0]) << 18) | (static_cast<std::uint32_t>(v[1]) << 12) |
                                (static_cast<std::uint32_t>(v[2]) << 6) | static_cast<std::uint32_t>(v[3]);
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        // Each '=' takes one byte off the group, so "TQ==" gives one byte and a group without
        // padding gives three.
        if (pad < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(n));
    }
    return out;
}

run_keeper::run_keeper(eng::settings_storage& last, eng::settings_storage& best, bool as_text, eng::debug_log& log)
    : last_(last), best_(best), as_text_(as_text), log_(log) {}

std::optional<std::vector<std::uint8_t>> run_keeper::load(eng::settings_storage& slot) const {
    std::optional<std::string> text = slot.read();
    if (!text) return std::nullopt;
    // Junk text reads as no bytes, which the replay reader then refuses.
    if (as_text_) return from_base64(*text).value_or(std::vector<std::uint8_t>{});
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

bool run_keeper::store(eng::settings_storage& slot, const std::vector<std::uint8_t>& bytes) {
    if (as_text_) return slot.write(to_base64(bytes));
    return slot.write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<std::uint8_t>> run_keeper::best() const { return load(best_); }
std::optional<std::vector<std::uint8_t>> run_keeper::last() const { return load(last_); }

std::int64_t run_keeper::best_score() {
    if (!best_score_) {
        // Set before the read, so that a missing or unreadable best is remembered as -1 and the
        // slot is not decoded again.
        best_score_ = -1;
        if (auto kept = best()) {
            eng::replay_read r = eng::decode_replay(*kept);
            if (r.ok) best_score_ = r.value.claim.score;
            else log_.write("replays: the kept best run is unreadable (" + r.error + "); the next run replaces it");
        }
    }
    return *best_score_;
}

bool run_keeper::has_best() { return best_score() >= 0; }

void run_keeper::keep(const eng::replay& run) {
    const std::vector<std::uint8_t> bytes = eng::encode_replay(run);
    if (!store(last_, bytes)) log_.write("replays: could not keep the last run");
    // An equal score keeps the older run. With no best kept the score to beat is -1, so even a
    // first run of 0 points is stored.
    if (run.claim.score > best_score()) {
        // The remembered score moves only after a successful write, so it never gets ahead of what
        // the slot holds.
        if (store(best_, bytes)) best_score_ = run.claim.score;
        else log_.write("replays: could not keep the best run");
    }
}
