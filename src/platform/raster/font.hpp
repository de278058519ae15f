#pragma once
// The game's pixel font: proportional glyphs drawn at whole-number scales,
// UTF-8 text, a visible box for characters the font lacks, and helpers for
// aligned and outlined text.
//
// Font file format (assets/font/font.txt):
//
//   # comment lines start with '#'
//   font height=9 baseline=7 spacing=1 line=11
//   glyph A           the character itself (any UTF-8 character), U+XXXX,
//   .XXX.             or the words "space" and "missing" (the box drawn
//   X...X             for unknown characters). Rows of 'X' (ink) and '.'
//   ...               (paper), top row first; the widest row sets the
//                     glyph's width; a glyph may have fewer rows than the
//                     cell height (the rest is paper).
//
// height: rows in a cell; baseline: rows above the baseline (descenders go
// below it); spacing: paper columns after each glyph; line: pixels from
// one line's top to the next. Damaged lines get a log line and are skipped.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/debug_log.hpp"
#include "platform/math.hpp"
#include "platform/raster/framebuffer.hpp"
#include "platform/raster/utf8.hpp"
#include "platform/text_align.hpp"

namespace eng {

struct glyph {
    char32_t code = 0;
    int width = 0;
    std::vector<std::uint8_t> ink;  // width * rows, 1 where inked, top row first
};

class font {
public:
    // An empty font (no glyphs, every character draws the built-in box).
    font();
    static font parse(std::string_view text, std::string_view file_name, debug_log& log);

    int line_height() const { return line_height_; }
    int cell_height() const { return cell_height_; }
    int baseline() const { return baseline_; }
    int spacing() const { return spacing_; }

    bool has(char32_t c) const;
    const glyph& find(char32_t c) const;  // the missing-glyph box when absent
    int advance(char32_t c) const;        // glyph width plus spacing, at scale 1

    // Width in pixels of the widest line ('\n' starts a line), from the first
    // inked column to the last: the sum of advances less the final spacing.
    int measure(std::string_view utf8, int scale = 1) const;
    int line_count(std::string_view utf8) const;
    // Height in pixels of the text's lines at this scale.
    int text_height(std::string_view utf8, int scale = 1) const;

    // One line made to fit `width` pixels: the whole line when it fits, else
    // its longest start followed by "..." (fit_start) or "..." followed by
    // its longest end (fit_end). Linear in the text's length; a '\n' counts
    // as the end of the line.
    std::string fit_start(std::string_view utf8, int scale, float width) const;
    std::string fit_end(std::string_view utf8, int scale, float width) const;

    void draw(framebuffer& fb, std::string_view utf8, vec2 top_left, int scale, color c) const;
    // anchor.x is the left edge, the centre or the right edge of each line
    // as align says; anchor.y is the top of the first line.
    void draw_aligned(framebuffer& fb, std::string_view utf8, vec2 anchor, text_align align,
                      int scale, color c) const;

    // A box holding every pixel for_each_ink would visit (empty when none).
    pixel_box ink_box(std::string_view utf8, vec2 anchor, text_align align, int scale) const;

    // Calls f(x, y) once for every inked screen pixel of the text; with
    // `within`, glyphs wholly outside that box are passed over.
    template <class F>
    void for_each_ink(std::string_view utf8, vec2 anchor, text_align align, int scale, F&& f,
                      const pixel_box* within = nullptr) const;

private:
    int glyph_index(char32_t c) const;
    int line_start_x(std::string_view line, float anchor_x, text_align align, int scale) const;
    std::string fit(std::string_view utf8, int scale, float width, bool keep_end) const;
    std::string_view dots_fitting(float room, int scale) const;

    std::vector<glyph> glyphs_;
    // ASCII and the Latin letters of names are looked up directly.
    static constexpr char32_t direct_size = 0x180;
    std::array<int, direct_size> direct_{};  // index into glyphs_, or -1
    glyph missing_;
    int cell_height_ = 9;
    int baseline_ = 7;
    int spacing_ = 1;
    int line_height_ = 11;
};

// Loads "font/font.txt" from the embedded assets.
font load_game_font(debug_log& log);

// Text with a 1-pixel outline all round, for reading over busy scenery.
void draw_text_outlined(const font& f, framebuffer& fb, std::string_view utf8, vec2 anchor,
                        text_align align, int scale, color ink, color outline);
// Text with a 1-pixel shadow below and to the right.
void draw_text_shadowed(const font& f, framebuffer& fb, std::string_view utf8, vec2 anchor,
                        text_align align, int scale, color ink, color shadow);

template <class F>
void font::for_each_ink(std::string_view utf8, vec2 anchor, text_align align, int scale, F&& f,
                        const pixel_box* within) const {
    if (!std::isfinite(anchor.y)) return;
    scale = std::clamp(scale, 1, 64);
    int top = static_cast<int>(std::floor(std::clamp(anchor.y, -1e6f, 1e6f)));
    std::size_t line_begin = 0;
    while (line_begin <= utf8.size()) {
        std::size_t line_end = utf8.find('\n', line_begin);
        if (line_end == std::string_view::npos) line_end = utf8.size();
        std::string_view line = utf8.substr(line_begin, line_end - line_begin);
        int x = line_start_x(line, anchor.x, align, scale);
        for (std::size_t pos = 0; pos < line.size();) {
            const glyph& g = find(next_utf8(line, pos));
            int rows = g.width > 0 ? static_cast<int>(g.ink.size()) / g.width : 0;
            if (within && !within->meets({x, top, x + g.width * scale, top + rows * scale})) rows = 0;
            for (int gy = 0; gy < rows; ++gy)
                for (int gx = 0; gx < g.width; ++gx)
                    if (g.ink[static_cast<std::size_t>(gy) * g.width + gx])
                        for (int sy = 0; sy < scale; ++sy)
                            for (int sx = 0; sx < scale; ++sx)
                                f(x + gx * scale + sx, top + gy * scale + sy);
            x += (g.width + spacing_) * scale;
        }
        top += line_height_ * scale;
        line_begin = line_end + 1;
    }
}

} // namespace eng
