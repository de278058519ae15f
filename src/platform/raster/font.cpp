// The pixel font.
//   [SECTION] parsing  the font file format (see font.hpp)
//   [SECTION] metrics  glyph lookup, advances, measuring
//   [SECTION] drawing  plain and aligned text
//   [SECTION] edges    outlined and shadowed text through an ink mask
#include "platform/raster/font.hpp"

#include <string>

#include "platform/asset_files.hpp"
#include "platform/raster/draw.hpp"
#include "platform/raster/text_scan.hpp"

namespace eng {

namespace {

using namespace text_scan;

// ============================================================================
// [SECTION] parsing
// ============================================================================

// A 5x7 outlined box, used when the font file brings no "missing" glyph.
glyph builtin_missing() {
    // The outline is row 0, row 6, column 0 and column 4 of 35 cells. Its seven rows are not
    // measured against the cell height, so a font file with a smaller cell leaves this box uncut.
    glyph g;
    g.code = replacement_char;
    g.width = 5;
    g.ink.assign(5 * 7, 0);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x)
            if (x == 0 || x == 4 || y == 0 || y == 6) g.ink[y * 5 + x] = 1;
    return g;
}

// The glyph block being read. Its rows are collected first because the width is known only once
// the widest row has been seen; the finish step in font::parse turns them into ink.
struct pending_glyph {
    // Rows are accepted only while this is set; a refused header leaves it false, so the rows
    // below that header are reported and dropped.
    bool open = false;
    bool is_missing = false;
    char32_t code = 0;
    int line = 0;
    // Views into the text given to font::parse, used up before it returns, so the finished font
    // keeps no pointer into that text.
    std::vector<std::string_view> rows;
};

class font_parser {
public:
    font_parser(std::string_view file_name, debug_log& log) : file_(file_name), log_(log) {}

    void warn(int line, const std::string& what) {
        log_.write(std::string(file_) + ":" + std::to_string(line) + ": " + what);
    }

    // Fills in g.code or g.is_missing and returns whether the header can be used. The two words
    // are tried first, then the U+ form, then a single UTF-8 character. A lone "U" is too short
    // for the U+ form and so names the letter itself.
    bool glyph_code(std::string_view word, int line, pending_glyph& g) {
        if (word == "space") {
            g.code = U' ';
            return true;
        }
        if (word == "missing") {
            g.is_missing = true;
            return true;
        }
        if (word.size() > 2 && (word[0] == 'U' || word[0] == 'u') && word[1] == '+') {
            char32_t cp = 0;
            for (char ch : word.substr(2)) {
                // The leading "0" makes a two-digit byte of each character, so the result is that
                // one hex digit.
                std::optional<int> d = parse_hex_byte(std::string("0") + ch);
                if (!d || cp > 0x10FFFF) {
                    warn(line, "bad code point '" + std::string(word) + "'");
                    return false;
                }
                // For "U+41" cp goes 0, 4, then 4 * 16 + 1 = 65, the letter A.
                cp = cp * 16 + static_cast<char32_t>(*d);
            }
            g.code = cp;
            return true;
        }
        std::size_t pos = 0;
        char32_t cp = next_utf8(word, pos);
        // The whole word must be used up by one character, so "AB" is refused because pos stops at
        // 1 of 2.
        if (pos != word.size() || cp == replacement_char) {
            warn(line, "glyph header should name one character, got '" + std::string(word) + "'");
            return false;
        }
        g.code = cp;
        return true;
    }

    // Writes straight into the font's fields, so an option the line does not name keeps its
    // earlier value. Word 0 is "font" itself and is skipped.
    void header(const std::vector<std::string_view>& w, int line, int& height, int& baseline,
                int& spacing, int& line_height) {
        for (std::size_t i = 1; i < w.size(); ++i) {
            std::string_view key, value;
            split_option(w[i], key, value);
            std::optional<int> v = parse_int(value);
            int* target = key == "height"     ? &height
                          : key == "baseline" ? &baseline
                          : key == "spacing"  ? &spacing
                          : key == "line"     ? &line_height
                                              : nullptr;
            // The limit of 64 keeps later products of size and scale small. A bad option is
            // dropped alone; the others on the line still count.
            if (!target || !v || *v < 0 || *v > 64) {
                warn(line, "bad font option '" + std::string(w[i]) + "' is ignored");
                continue;
            }
            *target = *v;
        }
        // Zero passes the range check above, but a cell needs at least one row.
        if (height < 1) height = 1;
    }

    std::string_view file_;
    debug_log& log_;
};

} // namespace

// Zero would be a real index into glyphs_, so the table must start at -1 for every character to
// count as absent.
font::font() : missing_(builtin_missing()) { direct_.fill(-1); }

// Reads line by line with at most one glyph open. A blank line, a new "font" or "glyph" line or
// the end of the text closes it. Later glyphs are cut to the cell height in force when they close,
// so the "font" line belongs before them.
font font::parse(std::string_view text, std::string_view file_name, debug_log& log) {
    font out;
    font_parser p(file_name, log);
    pending_glyph g;

    // Does nothing when no glyph is open, so it can be called at every possible end of a block.
    auto finish = [&] {
        if (!g.open) return;
        g.open = false;
        int width = 0;
        // Taken over all rows before any are cut, so a row beyond the cell can still set the
        // width.
        for (std::string_view r : g.rows) width = std::max(width, static_cast<int>(r.size()));
        int rows = static_cast<int>(g.rows.size());
        if (rows > out.cell_height_) {
            p.warn(g.line, "glyph has " + std::to_string(rows) + " rows, the cell " +
                               std::to_string(out.cell_height_) + "; cut");
            rows = out.cell_height_;
        }
        glyph made;
        made.code = g.code;
        made.width = width;
        // Starting as paper pads the short rows: with width 3 a row "X" becomes 1, 0, 0.
        made.ink.assign(static_cast<std::size_t>(width) * rows, 0);
        for (int y = 0; y < rows; ++y)
            for (std::size_t x = 0; x < g.rows[y].size(); ++x)
                made.ink[y * width + x] = g.rows[y][x] == 'X' ? 1 : 0;
        // The missing glyph stays out of glyphs_ and is not checked for repeats; a later one
        // replaces an earlier one.
        if (g.is_missing) {
            out.missing_ = std::move(made);
            out.missing_.code = replacement_char;
            return;
        }
        if (out.has(g.code)) {
            p.warn(g.line, "glyph defined again; the first one is kept");
            return;
        }
        // The size before push_back is the index the new glyph is about to get.
        if (g.code < direct_size) out.direct_[g.code] = static_cast<int>(out.glyphs_.size());
        out.glyphs_.push_back(std::move(made));
    };

    line_reader reader(text);
    std::string_view raw;
    while (reader.next(raw)) {
        int n = reader.line_number();
        std::string_view t = trim(raw);
        if (t.empty()) {
            finish();
            continue;
        }
        // A comment inside a glyph does not close it, unlike a blank line.
        if (t.front() == '#') continue;
        std::vector<std::string_view> w = words(t);
        if (w[0] == "font") {
            finish();
            p.header(w, n, out.cell_height_, out.baseline_, out.spacing_, out.line_height_);
            continue;
        }
        if (w[0] == "glyph") {
            finish();
            if (w.size() != 2) {
                p.warn(n, "glyph header should be 'glyph <char>'; glyph skipped");
                continue;
            }
            // A fresh value drops the rows and the missing mark of the glyph before.
            g = pending_glyph{};
            g.line = n;
            g.open = p.glyph_code(w[1], n, g);
            continue;
        }
        if (!g.open) {
            p.warn(n, "row outside a glyph is ignored");
            continue;
        }
        if (w.size() != 1 || w[0].find_first_not_of("X.") != std::string_view::npos)
            p.warn(n, "glyph rows hold only 'X' and '.'; other characters read as paper");
        // A damaged row is still kept after its warning, so the rows below it stay at their right
        // height. Only its first word is used.
        g.rows.push_back(w[0]);
    }
    // The last glyph may have no blank line after it.
    finish();
    return out;
}

// ============================================================================
// [SECTION] metrics
// ============================================================================

int font::glyph_index(char32_t c) const {
    // Codes below 0x180 cost one array read; the rest are searched for one by one.
    if (c < direct_size) return direct_[c];
    for (std::size_t i = 0; i < glyphs_.size(); ++i)
        if (glyphs_[i].code == c) return static_cast<int>(i);
    return -1;
}

bool font::has(char32_t c) const { return glyph_index(c) >= 0; }

// Never fails: an absent character gives missing_. The reference points into this font and must
// not outlive it.
const glyph& font::find(char32_t c) const {
    int i = glyph_index(c);
    return i >= 0 ? glyphs_[i] : missing_;
}

int font::advance(char32_t c) const { return find(c).width + spacing_; }

namespace {
// Sum of advances of one line (no '\n' inside), less the final spacing.
int line_width(const font& f, std::string_view line) {
    // next_utf8 moves pos past the character it reads, which is what drives the loop.
    int w = 0;
    for (std::size_t pos = 0; pos < line.size();) w += f.advance(next_utf8(line, pos));
    // Two glyphs 5 wide with spacing 1 give 6 + 6 - 1 = 11. An empty line stays 0 instead of going
    // negative.
    return w > 0 ? w - f.spacing() : 0;
}

template <class F>
void for_each_line(std::string_view text, F&& f) {
    std::size_t begin = 0;
    // With <= an empty text still gives one empty line, and "a\n" gives "a" and then an empty
    // line.
    while (begin <= text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        f(text.substr(begin, end - begin));
        begin = end + 1;
    }
}
} // namespace

int font::measure(std::string_view utf8, int scale) const {
    scale = std::clamp(scale, 1, 64);
    int widest = 0;
    for_each_line(utf8, [&](std::string_view line) { widest = std::max(widest, line_width(*this, line)); });
    return widest * scale;
}

int font::line_count(std::string_view utf8) const {
    int n = 0;
    for_each_line(utf8, [&](std::string_view) { ++n; });
    return n;
}

int font::text_height(std::string_view utf8, int scale) const {
    scale = std::clamp(scale, 1, 64);
    int lines = line_count(utf8);
    // Only the last line counts its cell; those above count the line step. Two lines at scale 2
    // with the default sizes give (11 + 9) * 2 = 40.
    return ((lines - 1) * line_height_ + cell_height_) * scale;
}

namespace {
constexpr std::string_view ellipsis = "...";

// Byte range of one character in its line, so a cut at begin or end never splits a UTF-8 sequence.
struct char_span {
    std::size_t begin, end;
    int advance;
};

std::vector<char_span> spans_of(const font& f, std::string_view line) {
    std::vector<char_span> out;
    for (std::size_t pos = 0; pos < line.size();) {
        std::size_t at = pos;
        char32_t c = next_utf8(line, pos);
        out.push_back({at, pos, f.advance(c)});
    }
    return out;
}

// Keeps `count` characters whose advances, with the ellipsis's, fit `room`.
int fitting_count(const std::vector<char_span>& spans, int room, bool from_end) {
    int used = 0, n = 0;
    const int total = static_cast<int>(spans.size());
    for (; n < total; ++n) {
        const char_span& s = spans[static_cast<std::size_t>(from_end ? total - 1 - n : n)];
        if (used + s.advance > room) break;
        used += s.advance;
    }
    return n;
}

std::string_view first_line(std::string_view utf8) { return utf8.substr(0, utf8.find('\n')); }

// NaN and both infinities count as no room, and the upper limit keeps the later conversion to int
// in range.
float room_of(float width) { return std::isfinite(width) ? std::clamp(width, 0.0f, 1e6f) : 0.0f; }
} // namespace

std::string font::fit_start(std::string_view utf8, int scale, float width) const {
    return fit(utf8, scale, width, false);
}

std::string font::fit_end(std::string_view utf8, int scale, float width) const {
    return fit(utf8, scale, width, true);
}

// Only the first line is looked at. With an empty font every character advances 6 and "..." is 17
// wide, so "abcdef" (35 wide) in 30 pixels at scale 1 leaves 13. Two characters fit, and "ab..."
// is 12 + 17 = 29 wide.
std::string font::fit(std::string_view utf8, int scale, float width, bool keep_end) const {
    scale = std::clamp(scale, 1, 64);
    std::string_view line = first_line(utf8);
    const float room = room_of(width);
    if (static_cast<float>(line_width(*this, line) * scale) <= room) return std::string(line);
    // Advances include the spacing after each glyph, so the kept characters
    // and the ellipsis are line_width("...") plus the kept advances wide.
    const int left = static_cast<int>(room) / scale - line_width(*this, ellipsis);
    if (left < 0) return std::string(dots_fitting(room, scale));
    std::vector<char_span> spans = spans_of(*this, line);
    const std::size_t n = static_cast<std::size_t>(fitting_count(spans, left, keep_end));
    // With n at 0 there is no span to index, so the kept part is the empty end of the line.
    if (keep_end) return std::string(ellipsis) + std::string(line.substr(n > 0 ? spans[spans.size() - n].begin : line.size()));
    return std::string(line.substr(0, n > 0 ? spans[n - 1].end : 0)) + std::string(ellipsis);
}

// The result views the constant ellipsis, so it stays valid after the call.
std::string_view font::dots_fitting(float room, int scale) const {
    // Too narrow for any letter: as many dots as fit, maybe none.
    for (std::size_t k = ellipsis.size(); k > 0; --k)
        if (static_cast<float>(line_width(*this, ellipsis.substr(0, k)) * scale) <= room) return ellipsis.substr(0, k);
    return {};
}

int font::line_start_x(std::string_view line, float anchor_x, text_align align, int scale) const {
    float x = std::clamp(anchor_x, -1e6f, 1e6f);
    // A NaN passes through the clamp unchanged and would make the conversion to int undefined, so
    // such anchors fall back to 0.
    if (!std::isfinite(anchor_x)) x = 0;
    int w = line_width(*this, line) * scale;
    if (align == text_align::center) x -= w / 2;
    else if (align == text_align::right) x -= static_cast<float>(w);
    // floor rather than a plain cast, so that -0.5 goes to -1 and text moves evenly across the
    // screen's left edge.
    return static_cast<int>(std::floor(x));
}

// ============================================================================
// [SECTION] drawing
// ============================================================================

pixel_box font::ink_box(std::string_view utf8, vec2 anchor, text_align align, int scale) const {
    if (!std::isfinite(anchor.y)) return {};
    scale = std::clamp(scale, 1, 64);
    int top = static_cast<int>(std::floor(std::clamp(anchor.y, -1e6f, 1e6f)));
    pixel_box box;
    std::size_t line_begin = 0;
    while (line_begin <= utf8.size()) {
        std::size_t line_end = utf8.find('\n', line_begin);
        if (line_end == std::string_view::npos) line_end = utf8.size();
        std::string_view line = utf8.substr(line_begin, line_end - line_begin);
        const int left = line_start_x(line, anchor.x, align, scale);
        // x ends past the last glyph's spacing, so the box can be wider than the ink but not
        // narrower.
        int x = left, rows = 0;
        for (std::size_t pos = 0; pos < line.size();) {
            const glyph& g = find(next_utf8(line, pos));
            // A glyph without width has no ink, and the test avoids dividing by zero.
            if (g.width > 0) rows = std::max(rows, static_cast<int>(g.ink.size()) / g.width);
            x += (g.width + spacing_) * scale;
        }
        const pixel_box line_box{left, top, x, top + rows * scale};
        if (!line_box.empty())
            box = box.empty() ? line_box
                              : pixel_box{std::min(box.x0, left), std::min(box.y0, top), std::max(box.x1, x),
                                          std::max(box.y1, line_box.y1)};
        // Lines without ink still move the next one down.
        top += line_height_ * scale;
        line_begin = line_end + 1;
    }
    return box;
}

void font::draw(framebuffer& fb, std::string_view utf8, vec2 top_left, int scale, color c) const {
    draw_aligned(fb, utf8, top_left, text_align::left, scale, c);
}

void font::draw_aligned(framebuffer& fb, std::string_view utf8, vec2 anchor, text_align align,
                        int scale, color c) const {
    if (!fb.valid() || !std::isfinite(anchor.y)) return;
    rgba8 src = to_rgba8(c);
    if (src.a == 0) return;
    const pixel_box seen = fb.drawable();
    // Passing the drawable area skips glyphs wholly outside it, which saves work when only a small
    // clip box is redrawn.
    for_each_ink(utf8, anchor, align, scale, [&](int x, int y) { blend_pixel(fb, x, y, src); }, &seen);
}

font load_game_font(debug_log& log) {
    std::string_view text = find_asset("font/font.txt");
    // Parsing still runs on the empty text and gives a font without glyphs, so callers get a
    // usable font either way.
    if (text.empty()) log.write("font/font.txt is missing; text draws as boxes");
    return font::parse(text, "font/font.txt", log);
}

namespace {

// ============================================================================
// [SECTION] edges
// ============================================================================

// Ink of a text as a mask with a one-pixel border, so an outline or shadow
// can be drawn once per pixel (a translucent outline must not blend twice).
struct ink_mask {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<std::uint8_t> bits;
    // Anything outside the mask reads as no ink, so the edge tests may probe neighbours beyond its
    // border.
    bool at(int x, int y) const {
        x -= x0;
        y -= y0;
        return x >= 0 && y >= 0 && x < w && y < h && bits[static_cast<std::size_t>(y) * w + x];
    }
};

// Two passes over the ink: the first finds its bounds, the second fills a mask of that size.
// Returns false when there is nothing to draw, and m is then left as it was.
bool make_mask(const font& f, const framebuffer& fb, std::string_view text, vec2 anchor,
               text_align align, int scale, ink_mask& m) {
    if (!fb.valid() || !std::isfinite(anchor.x) || !std::isfinite(anchor.y)) return false;
    // Only the visible part (plus the border) matters.
    const pixel_box seen = fb.drawable();
    // Ink one pixel outside the visible part can still cast an outline or shadow into it.
    const pixel_box near{seen.x0 - 1, seen.y0 - 1, seen.x1 + 1, seen.y1 + 1};
    // The bounds start inside out, so in a drawable area at least one pixel wide max_x stays below
    // min_x until some ink is found.
    int min_x = seen.x1, min_y = seen.y1, max_x = seen.x0 - 1, max_y = seen.y0 - 1;
    f.for_each_ink(text, anchor, align, scale, [&](int x, int y) {
        if (x < near.x0 || y < near.y0 || x >= near.x1 || y >= near.y1) return;
        min_x = std::min(min_x, x);
        min_y = std::min(min_y, y);
        max_x = std::max(max_x, x);
        max_y = std::max(max_y, y);
    }, &near);
    if (max_x < min_x) return false;
    m.x0 = min_x - 1;
    m.y0 = min_y - 1;
    // The two ends count as one more column and the border adds two: ink in columns 10 to 14 gives
    // x0 = 9 and w = 7, columns 9 to 15.
    m.w = max_x - min_x + 3;
    m.h = max_y - min_y + 3;
    m.bits.assign(static_cast<std::size_t>(m.w) * m.h, 0);
    const pixel_box mask_box{m.x0, m.y0, m.x0 + m.w, m.y0 + m.h};
    f.for_each_ink(text, anchor, align, scale, [&](int x, int y) {
        int mx = x - m.x0, my = y - m.y0;
        // mask_box only rules out whole glyphs, so pixels of one partly inside must still be
        // checked before they index bits.
        if (mx >= 0 && my >= 0 && mx < m.w && my < m.h) m.bits[static_cast<std::size_t>(my) * m.w + mx] = 1;
    }, &mask_box);
    return true;
}

// near_ink is asked only about pixels without ink, so edge and ink never share a pixel and
// translucent ink blends with the background, not with the edge.
template <class Near>
void draw_edge(framebuffer& fb, const ink_mask& m, rgba8 src, Near&& near_ink) {
    if (src.a == 0) return;
    for (int y = m.y0; y < m.y0 + m.h; ++y)
        for (int x = m.x0; x < m.x0 + m.w; ++x)
            if (!m.at(x, y) && near_ink(x, y)) blend_pixel(fb, x, y, src);
}

void draw_mask(framebuffer& fb, const ink_mask& m, rgba8 src) {
    if (src.a == 0) return;
    for (int y = m.y0; y < m.y0 + m.h; ++y)
        for (int x = m.x0; x < m.x0 + m.w; ++x)
            if (m.at(x, y)) blend_pixel(fb, x, y, src);
}

} // namespace

void draw_text_outlined(const font& f, framebuffer& fb, std::string_view utf8, vec2 anchor,
                        text_align align, int scale, color ink, color outline) {
    ink_mask m;
    if (!make_mask(f, fb, utf8, anchor, align, scale, m)) return;
    draw_edge(fb, m, to_rgba8(outline), [&](int x, int y) {
        // Any ink among the eight neighbours makes an outline pixel, so corners are filled too.
        // The step is one screen pixel at every scale.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (m.at(x + dx, y + dy)) return true;
        return false;
    });
    draw_mask(fb, m, to_rgba8(ink));
}

void draw_text_shadowed(const font& f, framebuffer& fb, std::string_view utf8, vec2 anchor,
                        text_align align, int scale, color ink, color shadow) {
    ink_mask m;
    if (!make_mask(f, fb, utf8, anchor, align, scale, m)) return;
    draw_edge(fb, m, to_rgba8(shadow), [&](int x, int y) {
        // Looks up and left for the ink that casts the shadow: ink at (10, 10) shades (11, 10),
        // (10, 11) and (11, 11) where those hold no ink.
        return m.at(x - 1, y - 1) || m.at(x, y - 1) || m.at(x - 1, y);
    });
    draw_mask(fb, m, to_rgba8(ink));
}

} // namespace eng
