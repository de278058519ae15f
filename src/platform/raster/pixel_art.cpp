// Pixel art text: sprites and sprite sets with their palettes.
//   [SECTION] library  finding a sprite or a set by name
//   [SECTION] parser   blocks, palette entries and rows, checked line by line
//   [SECTION] loading  one art text, or every embedded art file, into a library
#include "platform/raster/pixel_art.hpp"

#include <array>
#include <string>

#include "platform/asset_files.hpp"
#include "platform/raster/text_scan.hpp"

namespace eng {

// ============================================================================
// [SECTION] library
// ============================================================================

const sprite* art_library::find_sprite(std::string_view name) const {
    // The first match wins. Each sprite sits behind its own unique_ptr, so this pointer survives
    // later additions to the library.
    for (const auto& s : sprites)
        if (s->name == name) return s.get();
    return nullptr;
}

const sprite_set* art_library::find_set(std::string_view name) const {
    // This one points into the vector itself, so it must not be held while sets are being added,
    // which can move them.
    for (const sprite_set& s : sets)
        if (s.name == name) return &s;
    return nullptr;
}

// ============================================================================
// [SECTION] parser
// ============================================================================

namespace {

using namespace text_scan;

// Each parser has its own palette, so entries carry from sprite to sprite but not into the next
// text. Marking '.' as defined lets rows use it without an entry, and palette_entry() refuses to
// change it.
struct palette {
    std::array<rgba8, 256> colors{};
    std::array<bool, 256> defined{};
    palette() { defined['.'] = true; }  // colors['.'] is already transparent
};

// The text is a view, so the characters behind it must stay alive until finish_sprite() has read
// the row.
struct pending_row {
    std::string_view text;
    int line = 0;
};

struct pending_sprite {
    std::string name;
    int line = 0;
    vec2 pivot{0.5f, 0.5f};
    float pixels_per_unit = 16;
    std::vector<pending_row> rows;
};

// Members stay names until the whole text is read, since a sprite may be defined below the set
// that lists it.
struct pending_set {
    std::string name;
    int line = 0;
    std::vector<std::string_view> members;
};

enum class block { none, palette, sprite };

// Reads one text with at most one block open; a sprite gathers in sprite_ and reaches the library
// only when its block closes. The file name, library and log are not owned and must outlive the
// parser. Use one parser per text, because run() resets neither palette_ nor sets_.
class parser {
public:
    parser(std::string_view file_name, art_library& out, debug_log& log)
        : file_(file_name), out_(out), log_(log) {}

    void run(std::string_view text);

private:
    void line(std::string_view raw, int number);
    void start_sprite(const std::vector<std::string_view>& w, int number);
    void start_set(const std::vector<std::string_view>& w, int number);
    void palette_entry(std::string_view trimmed, int number);
    void end_block();
    void finish_sprite();
    void resolve_sets();
    void warn(int line, const std::string& what);

    std::string_view file_;
    art_library& out_;
    debug_log& log_;
    palette palette_;
    block block_ = block::none;
    pending_sprite sprite_;
    std::vector<pending_set> sets_;
};

void parser::warn(int line, const std::string& what) {
    log_.write(std::string(file_) + ":" + std::to_string(line) + ": " + what);
}

void parser::run(std::string_view text) {
    line_reader reader(text);
    std::string_view raw;
    while (reader.next(raw)) line(raw, reader.line_number());
    // The last sprite may have no blank line after it, so it is closed here. That must come before
    // the sets, which could not find it otherwise.
    end_block();
    resolve_sets();
}

void parser::line(std::string_view raw, int number) {
    std::string_view t = trim(raw);
    if (t.empty()) {
        end_block();
        return;
    }
    if (t.front() == '#') return;  // comments leave the block open
    std::vector<std::string_view> w = words(t);
    if (w[0] == "palette") {
        end_block();
        block_ = block::palette;
        if (w.size() > 1) warn(number, "words after 'palette' are ignored");
        return;
    }
    if (w[0] == "sprite") {
        end_block();
        start_sprite(w, number);
        return;
    }
    if (w[0] == "set") {
        end_block();
        start_set(w, number);
        return;
    }
    switch (block_) {
    case block::palette: palette_entry(t, number); return;
    case block::sprite:
        if (w.size() > 1) warn(number, "a row holds no blanks; read up to the first blank");
        sprite_.rows.push_back({w[0], number});
        return;
    case block::none: warn(number, "line outside any palette or sprite is ignored"); return;
    }
}

void parser::start_sprite(const std::vector<std::string_view>& w, int number) {
    // Starting from a fresh value drops the previous sprite's rows, so end_block() must already
    // have stored that sprite.
    sprite_ = pending_sprite{};
    sprite_.line = number;
    if (w.size() < 2) {
        warn(number, "sprite without a name; named 'unnamed'");
        sprite_.name = "unnamed";
    } else {
        sprite_.name = std::string(w[1]);
    }
    for (std::size_t i = 2; i < w.size(); ++i) {
        std::string_view key, value;
        split_option(w[i], key, value);
        if (key == "ppu") {
            std::optional<float> v = parse_float(value);
            if (v && *v > 0) sprite_.pixels_per_unit = *v;
            else warn(number, "bad ppu '" + std::string(value) + "'; using 16");
        } else if (key == "pivot") {
            // For "0.5,1" the comma is at index 3, so x is read from "0.5" and y from "1". Without
            // a comma both stay empty and end in the warning.
            std::size_t comma = value.find(',');
            std::optional<float> x, y;
            if (comma != std::string_view::npos) {
                x = parse_float(value.substr(0, comma));
                y = parse_float(value.substr(comma + 1));
            }
            if (x && y) sprite_.pivot = {*x, *y};
            else warn(number, "bad pivot '" + std::string(value) + "'; using 0.5,0.5");
        } else {
            warn(number, "unknown sprite option '" + std::string(w[i]) + "' is ignored");
        }
    }
    block_ = block::sprite;
}

void parser::start_set(const std::vector<std::string_view>& w, int number) {
    if (w.size() < 2) {
        warn(number, "set without a name is ignored");
        return;
    }
    pending_set s;
    s.name = std::string(w[1]);
    s.line = number;
    s.members.assign(w.begin() + 2, w.end());
    if (s.members.empty()) warn(number, "set '" + s.name + "' lists no sprites");
    sets_.push_back(std::move(s));
}

void parser::palette_entry(std::string_view t, int number) {
    std::vector<std::string_view> w = words(t);
    if (w[0].size() != 1 || w.size() < 2) {
        warn(number, "palette entry should be '<char> #RRGGBB[AA]'; ignored");
        return;
    }
    // Plain char may be signed, and bytes above 127 would then index the tables below zero.
    unsigned char c = static_cast<unsigned char>(w[0][0]);
    if (c == '.' || c == '#') {
        warn(number, std::string("'") + static_cast<char>(c) + "' cannot be a palette character");
        return;
    }
    std::string_view hex = w[1];
    bool ok = hex.size() == 7 || hex.size() == 9;
    ok = ok && hex[0] == '#';
    std::array<int, 4> channel{0, 0, 0, 255};
    // "#7ce0ff80" has 9 characters, so four passes read the pairs at 1, 3, 5 and 7 as 124, 224,
    // 255 and 128. A 7-character colour takes three passes and keeps alpha at 255. Testing ok
    // first means no pair is read from a colour of the wrong length.
    for (std::size_t i = 0; ok && i < (hex.size() - 1) / 2; ++i) {
        std::optional<int> b = parse_hex_byte(hex.substr(1 + 2 * i, 2));
        if (b) channel[i] = *b;
        else ok = false;
    }
    if (!ok) {
        warn(number, "bad colour '" + std::string(hex) + "' for '" + static_cast<char>(c) +
                         "'; it draws magenta");
        palette_.colors[c] = missing_art_color;
        // Counting the character as defined keeps finish_sprite() from reporting it again in the
        // rows that use it.
        palette_.defined[c] = true;
        return;
    }
    palette_.colors[c] = {static_cast<std::uint8_t>(channel[0]),
                          static_cast<std::uint8_t>(channel[1]),
                          static_cast<std::uint8_t>(channel[2]),
                          static_cast<std::uint8_t>(channel[3])};
    palette_.defined[c] = true;
}

void parser::end_block() {
    if (block_ == block::sprite) finish_sprite();
    block_ = block::none;
}

// Turns the gathered rows into pixels with the palette as it stands now. No entry can have changed
// since the sprite began, because the palette keyword would have closed the sprite.
void parser::finish_sprite() {
    auto s = std::make_unique<sprite>();
    s->name = sprite_.name;
    s->pivot = sprite_.pivot;
    s->pixels_per_unit = sprite_.pixels_per_unit;
    if (sprite_.rows.empty()) {
        warn(sprite_.line, "sprite '" + s->name + "' has no rows; it is one transparent pixel");
        s->width = s->height = 1;
        s->pixels.assign(1, rgba8{});
    } else {
        std::size_t width = 0;
        for (const pending_row& r : sprite_.rows) width = std::max(width, r.text.size());
        s->width = static_cast<int>(width);
        s->height = static_cast<int>(sprite_.rows.size());
        // Filling the whole rectangle first is what pads short rows: "KKK" above "K" gives width 3
        // and six pixels, and the second row writes index 3 and leaves 4 and 5 clear.
        s->pixels.assign(width * sprite_.rows.size(), rgba8{});
        for (std::size_t y = 0; y < sprite_.rows.size(); ++y) {
            const pending_row& r = sprite_.rows[y];
            if (r.text.size() != width)
                warn(r.line, "row is " + std::to_string(r.text.size()) + " wide, sprite '" +
                                 s->name + "' is " + std::to_string(width) +
                                 "; padded with transparent");
            bool reported = false;
            for (std::size_t x = 0; x < r.text.size(); ++x) {
                unsigned char c = static_cast<unsigned char>(r.text[x]);
                rgba8& px = s->pixels[y * width + x];
                if (palette_.defined[c]) {
                    px = palette_.colors[c];
                    continue;
                }
                px = missing_art_color;
                if (!reported)
                    warn(r.line, std::string("unknown palette character '") +
                                     static_cast<char>(c) + "' in sprite '" + s->name +
                                     "'; drawn magenta");
                reported = true;
            }
        }
    }
    // Tested after the rows are read, so problems in a repeated sprite are still logged. The
    // library also holds sprites of texts parsed earlier, so names must differ across files too.
    if (out_.find_sprite(s->name)) {
        warn(sprite_.line, "sprite '" + s->name + "' is defined again; the first one is kept");
        return;
    }
    out_.sprites.push_back(std::move(s));
}

// Searches the whole library, so a set can also name sprites from texts parsed earlier. An unknown
// name leaves no gap: the members after it move down one index.
void parser::resolve_sets() {
    for (const pending_set& p : sets_) {
        if (out_.find_set(p.name)) {
            warn(p.line, "set '" + p.name + "' is defined again; the first one is kept");
            continue;
        }
        sprite_set set;
        set.name = p.name;
        for (std::string_view m : p.members) {
            if (const sprite* s = out_.find_sprite(m)) set.sprites.push_back(s);
            else warn(p.line, "set '" + p.name + "' names unknown sprite '" + std::string(m) + "'");
        }
        out_.sets.push_back(std::move(set));
    }
}

} // namespace

// ============================================================================
// [SECTION] loading
// ============================================================================

void parse_pixel_art(std::string_view text, std::string_view file_name, art_library& out,
                     debug_log& log) {
    parser(file_name, out, log).run(text);
}

art_library load_all_art(debug_log& log) {
    art_library lib;
    for (const asset_file& f : embedded_assets()) {
        if (!f.path) continue;
        std::string_view path = f.path;
        if (path.starts_with("sprites/")) parse_pixel_art(f.data, path, lib, log);
    }
    // Sets point at sprites on the heap, so moving the library leaves those pointers valid.
    return lib;
}

// Tests read the source while writes go to the copy, so a texel already recoloured cannot change
// the result for its neighbours.
std::unique_ptr<sprite> outlined_copy(const sprite& s, std::string name, rgba8 ink, rgba8 paper) {
    auto out = std::make_unique<sprite>(s);
    out->name = std::move(name);
    // When the size does not match the pixel count, the copy goes back with only its name changed,
    // before any texel is indexed.
    if (s.width <= 0 || s.height <= 0 || s.pixels.size() != static_cast<std::size_t>(s.width) * s.height) return out;
    // Texels outside the picture count as clear, so opaque ones on its border are edges. Alpha 128
    // is opaque, 127 is not.
    auto opaque = [&](int x, int y) { return x >= 0 && y >= 0 && x < s.width && y < s.height && s.at(x, y).a >= 128; };
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            rgba8& t = out->pixels[static_cast<std::size_t>(y) * s.width + x];
            if (!opaque(x, y)) {
                t = {0, 0, 0, 0};
                continue;
            }
            const rgba8 c = s.at(x, y);
            const bool edge = !opaque(x - 1, y) || !opaque(x + 1, y) || !opaque(x, y - 1) || !opaque(x, y + 1);
            // The weights 3, 6 and 1 add up to 10, so this asks for a weighted mean below 70:
            // 20,20,32 gives 212 and turns to ink, while 124,224,255 gives 1971 and turns to paper
            // unless it is on an edge.
            const bool dark = c.r * 3 + c.g * 6 + c.b < 10 * 70;
            t = edge || dark ? ink : paper;
        }
    return out;
}

} // namespace eng
