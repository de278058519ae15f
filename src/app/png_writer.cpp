/*
 * Writes a framebuffer as an 8-bit RGBA PNG through libpng; without PP_HAVE_PNG the function just
 * returns false. An error inside libpng jumps back to the setjmp in write_png, and the same
 * cleanup then runs as after a success. A write that fails midway can leave a partial file at the
 * path.
 */
#include "app/png_writer.hpp"

#include <cstdio>
#include <vector>

#ifdef PP_HAVE_PNG
#include <png.h>
#endif

namespace eng {

#ifdef PP_HAVE_PNG

namespace {
// libpng reports errors through longjmp; these hooks keep it from printing
// and let write_png return false instead.
void on_png_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void on_png_warning(png_structp, png_const_charp) {}
} // namespace

bool write_png(const std::string& path, const framebuffer& fb) {
    if (!fb.valid()) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return false;
    }
    // Built before setjmp, since a longjmp must not skip the destructor of an object made after
    // it. The entries point into fb's pixels and copy nothing: at width 320, row 2 starts at pixel
    // 640.
    std::vector<png_bytep> rows(static_cast<std::size_t>(fb.height));
    for (int y = 0; y < fb.height; ++y)
        rows[y] = const_cast<png_bytep>(reinterpret_cast<const png_byte*>(fb.pixels.data() + static_cast<std::size_t>(y) * fb.width));
    // Volatile, because a plain local changed after setjmp has no dependable value once longjmp
    // returns there.
    volatile bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(fb.width),
                     static_cast<png_uint_32>(fb.height), 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    // fclose flushes what is still buffered, so a full disk may show only here.
    if (std::fclose(file) != 0) ok = false;
    return ok;
}

#else

bool write_png(const std::string&, const framebuffer&) { return false; }

#endif

} // namespace eng
