#pragma once
// The persistent settings store: typed values under text keys, read from
// memory and saved through a settings_storage at the end of a frame.
//
// Stored text format (version 2), one record per line, each line ending in '\n':
//
//   parsec-patrol settings 2
//   i "fase1" 2 6a68a1f3
//   s "nome" "Ace \"Jo\" Pilot\n" 8edffadc
//   f "sensibilidade" 3f000000 0.5 e2e24d3e
//   end 4 0c1d2e3f
//
// - The first line is the header; a version number other than 1 or 2 loads
//   nothing. Version 1 is version 2 without the closing line; it loads as
//   before, and the next save writes version 2.
// - The closing line checks the whole text (sealed_text.hpp): a text cut
//   short, even at a line boundary, or with lines lost or changed, loads
//   what checks out and counts as damaged, so it is kept aside before the
//   next save over it.
// - A record is: type letter (i integer, f float, s text), a space, the key
//   quoted, a space, the value, a space, and the CRC-32 (IEEE, 8 lowercase hex
//   digits) of everything on the line before that last space.
// - Integers are decimal. Floats are the 8 hex digits of their IEEE-754 bits
//   (exact, NaN payloads included), followed by a decimal reading aid that
//   the loader ignores.
// - Quoted strings (keys and text values) escape \" \\ \n \r \t; other
//   control bytes, DEL and bytes that are not part of valid UTF-8 are written
//   \xHH. Valid UTF-8 is written as is, so nicknames stay readable.
// - Records are sorted by key. A '\r' before the '\n' is tolerated.
//
// Loading keeps every record whose check matches; damaged lines, a cut-off
// last line and repeated keys (the last one wins) are skipped and reported
// in one log line. If the header is damaged but records still check out,
// they are kept as well. A text value longer than max_text_bytes makes its
// line damaged; writes keep text values within that bound.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/debug_log.hpp"
#include "platform/setting_key.hpp"

namespace eng {

// Where the store's text lives; the front-end provides it (a file on the
// desktop, local storage in a browser).
class settings_storage {
public:
    virtual ~settings_storage() = default;
    virtual std::optional<std::string> read() = 0;      // nullopt when nothing stored yet
    virtual bool write(std::string_view contents) = 0;  // must replace atomically; false on failure
};

// Keeps the text in memory; for tests and headless runs without a data dir.
class memory_storage final : public settings_storage {
public:
    std::optional<std::string> read() override { return contents; }
    bool write(std::string_view text) override;

    std::optional<std::string> contents;
    int writes = 0;       // successful writes
    bool fail = false;    // makes write() fail, to test retries
};

class settings_store {
public:
    enum class kind { integer, real, text };
    struct entry {
        std::string key;
        kind type = kind::integer;
        std::int32_t i = 0;
        float f = 0.0f;
        std::string s;
    };

    // Reads: an absent key, or one stored with another type, gives the default.
    std::int32_t get_int(std::string_view key) const { return get_int(key, 0); }
    std::int32_t get_int(std::string_view key, std::int32_t fallback) const;
    float get_float(std::string_view key) const { return get_float(key, 0.0f); }
    float get_float(std::string_view key, float fallback) const;
    std::string get_string(std::string_view key) const { return get_string(key, {}); }
    std::string get_string(std::string_view key, std::string_view fallback) const;

    // No text value is longer (the game's longest, a nickname, is 16
    // characters); a longer stored one is damage, not data.
    static constexpr std::size_t max_text_bytes = 4096;

    // Writes: storing the same type and value again changes nothing. A text
    // value is cut to max_text_bytes, at a character boundary.
    void set_int(std::string_view key, std::int32_t value);
    void set_string(std::string_view key, std::string_view value);
    void set_float(std::string_view key, float value);  // tools only; the game never writes floats

    bool has(std::string_view key) const;

    // Typed keys (setting_key.hpp): how game code reads and writes the store.
    std::int32_t get(const int_setting& k) const { return get_int(k.name, k.absent); }
    float get(const float_setting& k) const { return get_float(k.name, k.absent); }
    std::string get(const text_setting& k) const { return get_string(k.name, k.absent); }
    bool get(const yes_no_setting& k) const { return get_int(k.name) == 1; }
    // The integer a yes/no key holds, for a field that keeps it as stored.
    std::int32_t number(const yes_no_setting& k) const { return get_int(k.name); }
    void set(const int_setting& k, std::int32_t value) { set_int(k.name, value); }
    void set(const text_setting& k, std::string_view value) { set_string(k.name, value); }
    void set(const yes_no_setting& k, bool on) { set_int(k.name, on ? 1 : 0); }
    template <class Key>
        requires requires(const Key& k) { std::string_view(k.name); }
    bool has(const Key& k) const { return has(k.name); }
    std::vector<entry> entries() const;  // sorted by key
    bool dirty() const { return dirty_; }

    // Replaces the contents with what can be read from text; never fails
    // hard. False when anything was skipped or the text is not ours: saving
    // over it would lose what the text held, so the caller keeps it aside.
    bool load(std::string_view text, debug_log& log);
    bool load_from(settings_storage& storage, debug_log& log);
    std::string serialize() const;

    // End of frame: saves when dirty. A failed save keeps the store dirty so
    // the next frame retries; only the first failure in a row is logged.
    void flush(settings_storage& storage, debug_log& log);

private:
    // Alternative index matches kind.
    using value = std::variant<std::int32_t, float, std::string>;

    void put(std::string_view key, value v);

    std::map<std::string, value, std::less<>> values_;
    bool dirty_ = false;
    int failed_saves_ = 0;
};

} // namespace eng
