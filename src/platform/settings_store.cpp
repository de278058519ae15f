// The settings store and its file.
//   [SECTION] checksum  the CRC-32 that guards each record
//   [SECTION] quoting   text values, quoted and unquoted
//   [SECTION] records   one line of the file, read and described
//   [SECTION] store     typed reads and writes by key
//   [SECTION] loading   a file's records into the store, damage reported
//   [SECTION] saving    the store as file text, flushed when changed
#include "platform/settings_store.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cstddef>

#include "platform/raster/utf8.hpp"
#include "platform/sealed_text.hpp"

namespace eng {

namespace {

// Turns typed values held under text keys into a line-based file and back. On the way in, load
// clears the map, reads the header, has unseal check the closing line, and passes each line
// through parse_record into values_. What it skips gathers in a load_report, which describe turns
// into one log line. On the way out, put marks the store dirty when a value really changes, and
// flush writes the text from serialize and clears the mark once the storage accepts it.
// parse_record and append_record hold the two halves of one record format, so a change to either
// needs the matching change in the other.
constexpr std::string_view header_stem = "parsec-patrol settings ";
// Version 2 closes with a check over the whole text (sealed_text.hpp);
// version 1 files, written before, load without it.
constexpr std::string_view header_v1 = "parsec-patrol settings 1";
constexpr std::string_view header_line = "parsec-patrol settings 2";

// ============================================================================
// [SECTION] checksum
// ============================================================================

void append_hex32(std::string& out, std::uint32_t v) { out += hex32(v); }

// Exactly 8 hex digits, nothing else.
std::optional<std::uint32_t> parse_hex32(std::string_view s) {
    // from_chars would also take a shorter number such as "1f", so the length is checked first.
    // Eight hex digits cannot overflow 32 bits.
    if (s.size() != 8) return std::nullopt;
    std::uint32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    // from_chars stops quietly at the first non-digit, so "12g45678" would read as 0x12 if the end
    // position were not checked.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// ============================================================================
// [SECTION] quoting
// ============================================================================

// Length of the valid UTF-8 sequence starting at s[i] (2 to 4), or 0.
std::size_t utf8_sequence_length(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = b(i);
    std::size_t n = 0;
    // Leads left at n == 0 are stray continuation bytes (80 to BF), C0 and C1, which could only
    // begin overlong forms, and F5 upwards, which lie past the last code point.
    if (lead >= 0xC2 && lead <= 0xDF) n = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) n = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) n = 4;
    // Must come before the second byte is read: n is at least 2 here, so passing this test puts i
    // + 1 in range.
    if (n == 0 || i + n > s.size()) return 0;
    // Second-byte limits rule out overlong forms, surrogates and code points past U+10FFFF.
    const unsigned char second = b(i + 1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
        return 0;
    // Starts at the second byte again because the limits above bound it on one side only: E0 C3
    // passes them and fails here.
    for (std::size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    return n;
}

// The output holds no raw line break or control byte, so a record stays on one line whatever the
// text contains, and take_quoted gives back the same bytes.
void append_quoted(std::string& out, std::string_view s) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            // A byte that starts no valid sequence falls through to the switch and is escaped
            // alone; the next byte is then tried afresh as a possible lead.
            if (std::size_t n = utf8_sequence_length(s, i)) {
                out.append(s.substr(i, n));
                i += n;
                continue;
            }
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // From 0x7F up this catches DEL and the high bytes refused above. Byte 0x1B comes
                // out as \x1B, its high four bits picking '1' and its low four 'B'.
                if (c < 0x20 || c >= 0x7F) {
                    out += "\\x";
                    out += digits[c >> 4];
                    out += digits[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

// Takes both cases, though append_quoted writes upper case; -1 marks a character that is no hex
// digit.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted string from the front of `in`, advancing past it.
std::optional<std::string> take_quoted(std::string_view& in) {
    // On every failure `in` keeps its old position, since it is advanced once, after the closing
    // quote is found.
    if (in.empty() || in.front() != '"') return std::nullopt;
    std::string out;
    std::size_t i = 1;
    while (i < in.size() && in[i] != '"') {
        if (in[i] != '\\') {
            out += in[i++];
            continue;
        }
        // A backslash as the last byte has no escape letter to read.
        if (i + 1 >= in.size()) return std::nullopt;
        const char e = in[i + 1];
        i += 2;
        switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                // i already stands past the 'x', so two more bytes must exist at i and i + 1. For
                // \x1B they give 1 * 16 + 11 = 27.
                if (i + 2 > in.size()) return std::nullopt;
                const int hi = hex_digit(in[i]), lo = hex_digit(in[i + 1]);
                if (hi < 0 || lo < 0) return std::nullopt;
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default: return std::nullopt;
        }
    }
    if (i >= in.size()) return std::nullopt;  // no closing quote
    // Drops the closing quote too, so after a key the caller finds the separating space at the
    // front.
    in.remove_prefix(i + 1);
    return out;
}

bool take_space(std::string_view& in) {
    if (in.empty() || in.front() != ' ') return false;
    in.remove_prefix(1);
    return true;
}

// ============================================================================
// [SECTION] records
// ============================================================================

struct record {
    std::string key;
    // The same alternatives in the same order as settings_store::value, so load can move this
    // straight into the map.
    std::variant<std::int32_t, float, std::string> v;
};

std::optional<std::int32_t> parse_int(std::string_view s) {
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole field must be one number: "2 x" fails on the end position and 2147483648 on the
    // range. load uses this for the header's version number as well.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Float bits, then an optional reading aid after a space.
std::optional<float> parse_float_field(std::string_view s) {
    // With no space, find gives npos and substr takes the whole field, so the bits alone are
    // enough. From "3f000000 0.5" the first eight digits give the value 0.5.
    const std::size_t space = s.find(' ');
    auto bits = parse_hex32(s.substr(0, space));
    if (!bits) return std::nullopt;
    return std::bit_cast<float>(*bits);
}

// One line without its '\n'; nullopt when its check or its fields are bad.
std::optional<record> parse_record(std::string_view line) {
    // The check holds no spaces, so the last space on the line separates it, even when a quoted
    // key or text has spaces of its own.
    const std::size_t last_space = line.rfind(' ');
    if (last_space == std::string_view::npos) return std::nullopt;
    const std::string_view body = line.substr(0, last_space);
    const auto check = parse_hex32(line.substr(last_space + 1));
    // Tested before any field is read, so the parsing below sees just the bytes that the check
    // covers.
    if (!check || *check != crc32(body)) return std::nullopt;

    if (body.size() < 2) return std::nullopt;
    const char type = body[0];
    std::string_view rest = body.substr(1);
    if (!take_space(rest)) return std::nullopt;
    auto key = take_quoted(rest);
    if (!key || !take_space(rest)) return std::nullopt;

    // The 0 is a placeholder integer; each branch below replaces it or gives up on the line.
    record r{std::move(*key), 0};
    if (type == 'i') {
        auto v = parse_int(rest);
        if (!v) return std::nullopt;
        r.v = *v;
    } else if (type == 'f') {
        auto v = parse_float_field(rest);
        if (!v) return std::nullopt;
        r.v = *v;
    } else if (type == 's') {
        auto v = take_quoted(rest);
        // The limit applies to the decoded bytes, not the escaped ones, which is how set_string
        // measures it, so a value it stored passes here.
        if (!v || !rest.empty() || v->size() > settings_store::max_text_bytes) return std::nullopt;
        r.v = std::move(*v);
    } else {
        return std::nullopt;
    }
    return r;
}

void append_record(std::string& out, std::string_view key,
                   const std::variant<std::int32_t, float, std::string>& v) {
    // out already holds the earlier records, so this marks where the checked part of the new line
    // begins.
    const std::size_t start = out.size();
    // Room enough for the longest integer, -2147483648 with 11 characters, and for the shortest
    // exact form of a float.
    char buf[32];
    if (const auto* i = std::get_if<std::int32_t>(&v)) {
        out += "i ";
        append_quoted(out, key);
        auto res = std::to_chars(buf, buf + sizeof buf, *i);
        out += ' ';
        out.append(buf, res.ptr);
    } else if (const auto* f = std::get_if<float>(&v)) {
        out += "f ";
        append_quoted(out, key);
        out += ' ';
        append_hex32(out, std::bit_cast<std::uint32_t>(*f));
        auto res = std::to_chars(buf, buf + sizeof buf, *f);
        out += ' ';
        out.append(buf, res.ptr);
    } else {
        out += "s ";
        append_quoted(out, key);
        out += ' ';
        append_quoted(out, std::get<std::string>(v));
    }
    // Taken before the separating space is added, to cover exactly what parse_record calls the
    // body.
    const std::uint32_t check = crc32(std::string_view(out).substr(start));
    out += ' ';
    append_hex32(out, check);
    out += '\n';
}

// What load() skipped, reported as one line.
struct load_report {
    // Entries in the map after loading, so a repeated key counts once.
    int kept = 0;
    std::vector<int> damaged_lines;
    std::vector<int> repeated_lines;
    bool cut_off = false;
    bool bad_header = false;
    seal_state seal = seal_state::matches;  // the whole-text check, where the version has one

    bool clean() const {
        return damaged_lines.empty() && repeated_lines.empty() && !cut_off && !bad_header && seal == seal_state::matches;
    }
};

std::string line_list(const std::vector<int>& lines) {
    constexpr std::size_t shown = 5;
    std::string out;
    for (std::size_t k = 0; k < lines.size() && k < shown; ++k) {
        if (k) out += ", ";
        out += std::to_string(lines[k]);
    }
    if (lines.size() > shown) out += ", ...";
    return out;
}

std::string describe(const load_report& r) {
    std::string out = "settings: kept " + std::to_string(r.kept) + " entries; skipped";
    // Expects a report that is not clean, or nothing would follow "skipped". sep is a space before
    // the first item and a comma before later ones.
    std::string sep = " ";
    if (r.bad_header) {
        out += sep + "a damaged header";
        sep = ", ";
    }
    if (!r.damaged_lines.empty()) {
        out += sep + std::to_string(r.damaged_lines.size()) + " damaged line(s) (line " +
               line_list(r.damaged_lines) + ")";
        sep = ", ";
    }
    if (r.cut_off) {
        out += sep + "a cut-off last line";
        sep = ", ";
    }
    if (r.seal != seal_state::matches) {
        out += sep + (r.seal == seal_state::missing ? "no closing check (the text was cut short)"
                                                    : "a closing check that does not match (lines lost or changed)");
        sep = ", ";
    }
    if (!r.repeated_lines.empty())
        out += sep + std::to_string(r.repeated_lines.size()) +
               " repeated key(s), keeping the later (line " + line_list(r.repeated_lines) + ")";
    return out;
}

// The longest start of text that has at most max bytes and ends between characters.
std::string_view within_bytes(std::string_view text, std::size_t max) {
    if (text.size() <= max) return text;
    std::size_t end = 0, pos = 0;
    // The text is longer than max here, so next_utf8 has a byte to read on each pass. end trails
    // pos by one character: with max 4 and a two-byte character at bytes 3 and 4, pos goes 0, 1,
    // 2, 3, 5 and the cut falls at 3.
    while (pos <= max) {
        end = pos;
        next_utf8(text, pos);
    }
    return text.substr(0, end);
}

std::string_view without_cr(std::string_view line) {
    // A '\r' left on a record would make its check nine characters long, and parse_hex32 would
    // refuse it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

} // namespace

// ============================================================================
// [SECTION] store
// ============================================================================

bool memory_storage::write(std::string_view text) {
    if (fail) return false;
    contents = std::string(text);
    ++writes;
    return true;
}

std::int32_t settings_store::get_int(std::string_view key, std::int32_t fallback) const {
    // The map compares with std::less<>, so the lookup takes the string_view without building a
    // string.
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : fallback;
}

float settings_store::get_float(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string settings_store::get_string(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(fallback);
}

void settings_store::set_int(std::string_view key, std::int32_t value) { put(key, value); }
void settings_store::set_float(std::string_view key, float value) { put(key, value); }
void settings_store::set_string(std::string_view key, std::string_view value) {
    // Cut before put compares, so writing the same overlong text again matches the stored cut text
    // and does not mark the store dirty.
    put(key, std::string(within_bytes(value, max_text_bytes)));
}

void settings_store::put(std::string_view key, value v) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(v));
        dirty_ = true;
        return;
    }
    // Floats compare by bits so that a NaN written every frame is still "unchanged".
    const auto* old_f = std::get_if<float>(&it->second);
    const auto* new_f = std::get_if<float>(&v);
    // By bits, 0.0 and -0.0 differ and count as a change. In the other case the variants compare
    // type first, so integer 1 over float 1.0 is a change too.
    const bool same = (old_f && new_f) ? std::bit_cast<std::uint32_t>(*old_f) ==
                                             std::bit_cast<std::uint32_t>(*new_f)
                                       : it->second == v;
    if (same) return;
    it->second = std::move(v);
    dirty_ = true;
}

bool settings_store::has(std::string_view key) const { return values_.find(key) != values_.end(); }

std::vector<settings_store::entry> settings_store::entries() const {
    std::vector<entry> out;
    out.reserve(values_.size());
    for (const auto& [key, v] : values_) {
        entry e;
        e.key = key;
        e.type = static_cast<kind>(v.index());
        // Just the field that matches type is filled; the other two keep their defaults.
        if (const auto* i = std::get_if<std::int32_t>(&v)) e.i = *i;
        if (const auto* f = std::get_if<float>(&v)) e.f = *f;
        if (const auto* s = std::get_if<std::string>(&v)) e.s = *s;
        out.push_back(std::move(e));
    }
    return out;
}

// ============================================================================
// [SECTION] loading
// ============================================================================

bool settings_store::load(std::string_view text, debug_log& log) {
    // Done before any return, so a refused text leaves an empty store, not the previous contents.
    values_.clear();
    // Loading alone leads to no save: the stored text, even a damaged or version 1 one, stays as
    // it is until a put changes something.
    dirty_ = false;
    if (text.empty()) {
        log.write("settings: stored text is empty; starting from defaults");
        return true;
    }

    const std::size_t first_end = text.find('\n');
    const std::string_view first = without_cr(text.substr(0, first_end));
    load_report report;
    // A damaged first line takes this path as well, since its version can't be told.
    if (first != header_v1) {
        // Anything but an older file must close with its check.
        unsealed_text whole = unseal(text);
        report.seal = whole.state;
        text = whole.body;
    }
    if (first != header_line && first != header_v1) {
        // "parsec-patrol settings 3" is refused whole, as its tail reads as a number. A tail such
        // as "2x" does not, so it counts as a damaged header and the records are still tried.
        if (first.substr(0, header_stem.size()) == header_stem &&
            parse_int(first.substr(header_stem.size()))) {
            log.write("settings: stored text has unsupported format version '" +
                      std::string(first.substr(header_stem.size())) + "'; loaded nothing");
            return false;
        }
        report.bad_header = true;
    }

    // first_end was found before text became the unsealed body, so this holds as long as the body
    // begins where the full text did.
    std::size_t pos = first_end == std::string_view::npos ? text.size() : first_end + 1;
    int line_no = 1;
    while (pos < text.size()) {
        ++line_no;
        const std::size_t end = text.find('\n', pos);
        const bool complete = end != std::string_view::npos;
        const std::string_view line = without_cr(text.substr(pos, complete ? end - pos : text.npos));
        pos = complete ? end + 1 : text.size();
        if (line.empty()) continue;

        auto rec = parse_record(line);
        if (!rec) {
            // Only the last line can lack its '\n'. If it still parses it is kept; if not, it is
            // reported as cut off instead of damaged.
            if (complete) report.damaged_lines.push_back(line_no);
            else report.cut_off = true;
            continue;
        }
        // The later record replaces the earlier one, and the number reported is the later line's.
        auto [it, inserted] = values_.insert_or_assign(std::move(rec->key), std::move(rec->v));
        if (!inserted) report.repeated_lines.push_back(line_no);
    }
    report.kept = static_cast<int>(values_.size());

    // A file with neither our header nor a single valid record is someone else's.
    if (report.bad_header && values_.empty()) {
        log.write("settings: stored text (" + std::to_string(text.size()) +
                  " bytes) is not a settings file; loaded nothing");
        return false;
    }
    // A good header and seal with no records at all also passes, as an empty store.
    if (report.clean()) return true;
    log.write(describe(report));
    return false;
}

bool settings_store::load_from(settings_storage& storage, debug_log& log) {
    std::optional<std::string> text = storage.read();
    if (!text) {
        // Nothing stored yet is an ordinary first run: the store is emptied without a log line,
        // unlike a stored but empty text, which load mentions.
        values_.clear();
        dirty_ = false;
        return true;
    }
    return load(*text, log);
}

// ============================================================================
// [SECTION] saving
// ============================================================================

std::string settings_store::serialize() const {
    std::string out(header_line);
    out += '\n';
    // The map's key order makes equal contents give the same lines in the same order.
    for (const auto& [key, v] : values_) append_record(out, key, v);
    // Sealed last, so that the closing check covers the header and every record.
    return sealed(std::move(out));
}

void settings_store::flush(settings_storage& storage, debug_log& log) {
    if (!dirty_) return;
    if (storage.write(serialize())) {
        dirty_ = false;
        if (failed_saves_ > 0)
            log.write("settings: saved again after " + std::to_string(failed_saves_) +
                      " failed attempt(s)");
        failed_saves_ = 0;
        return;
    }
    // The count is tested before it goes up, so it is 0 just for the first failure. A success sets
    // it back to 0, and a later run of failures is logged anew.
    if (failed_saves_++ == 0) log.write("settings: could not save; retrying every frame");
}

} // namespace eng
