#pragma once
// The pixel-art text format that all of the game's pictures are written in
// (assets/sprites/*.txt), and its parser.
//
//   # A comment: any line whose first non-blank character is '#'.
//
//   palette
//   K #141420         one entry per line: a character, then #RRGGBB or
//   g #7ce0ff80       #RRGGBBAA; anything after the colour is a note.
//                     '.' is always transparent and cannot be redefined;
//                     '#' and blanks cannot be palette characters. Entries
//                     stay for the rest of the file; a later entry for the
//                     same character replaces it for the sprites after it.
//
//   sprite v2/fundobt ppu=24 pivot=0.5,0.5
//   ..KKKK..
//   .KggggK.          rows of palette characters, top row first. The sprite
//   ..KKKK..          ends at a blank line or the next keyword (comments
//                     between rows or palette entries are skipped).
//
//   set v2/naves nave_0 nave_1 nave_2
//                     a named, ordered list of sprites of the library
//                     (defined before the end of the same file).
//
// Sprite options: ppu=N pixels per world unit (default 16); pivot=X,Y the
// point the sprite is placed by, 0..1 from the left and from the bottom
// (default 0.5,0.5). Names are single words and may contain '/'.
// A line that starts with a keyword ("palette", "sprite", "set") followed
// by a blank or the end of the line is always read as that keyword.
//
// Damaged art never stops the game: each problem gets a log line
// "file:line: what" and a safe default (short rows are padded with
// transparent pixels, unknown characters draw magenta, unknown options
// are ignored, a sprite without rows is one transparent pixel).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/debug_log.hpp"
#include "platform/sprite.hpp"

namespace eng {

struct art_library {
    std::vector<std::unique_ptr<sprite>> sprites;  // stable addresses for sets
    std::vector<sprite_set> sets;

    const sprite* find_sprite(std::string_view name) const;
    const sprite_set* find_set(std::string_view name) const;
};

// The colour an unknown palette character is drawn in, so it shows.
constexpr rgba8 missing_art_color{255, 0, 255, 255};

void parse_pixel_art(std::string_view text, std::string_view file_name, art_library& out,
                     debug_log& log);

// Parses every embedded asset under "sprites/", in path order.
art_library load_all_art(debug_log& log);

// A picture's outlined copy: `ink` on its edge texels (opaque with a clear
// or missing neighbour) and on its dark texels, `paper` on the rest of its
// body; clear texels stay clear. The classic mode's hollow ship, which reads
// apart from the solid black enemies.
std::unique_ptr<sprite> outlined_copy(const sprite& s, std::string name, rgba8 ink, rgba8 paper);

} // namespace eng
