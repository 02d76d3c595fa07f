// png.cpp - PNG decoding with libpng: 24-bit rows straight into the Dib, or
// 32-bit rows split into the colour and mask halves of alpha-mode cells.
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <png.h>

#include "graphics/decode.h"

namespace {

struct MemReader {
    const uint8_t* data;
    size_t size, pos;
};

// libpng's read callback copies the next n bytes and advances pos. Asking for more than remain
// raises a libpng error instead of reading past the buffer, so pos never exceeds size.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t n) {
    MemReader* r = (MemReader*)png_get_io_ptr(png);
    if (n > r->size - r->pos) png_error(png, "short");
    memcpy(out, r->data + r->pos, n);
    r->pos += n;
}
// Every libpng error jumps back to the setjmp in Read, which then returns false; the message is
// dropped.
void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// Warnings are ignored.
void OnPngWarning(png_structp, png_const_charp) {}

// What a decode allocates, freed by the caller whichever way it ends.
struct PngWork {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep* rows = nullptr;
    uint8_t* pixels = nullptr;
};

// ToBgr gives 3 bytes per pixel written into a Dib; ToBgra gives 4 bytes per pixel in a malloc'd
// buffer.
enum PngTarget { ToBgr, ToBgra };

// Reads the picture as BGR (into the Dib) or BGRA (into w->pixels, top-down).
bool Read(PngWork* w, MemReader* src, PngTarget target, Dib* dib, int32_t* width, int32_t* height) {
    // A libpng error anywhere below lands here through OnPngError. Whatever was allocated stays in
    // w for DecodeTo to free.
    if (setjmp(png_jmpbuf(w->png))) return false;
    png_set_read_fn(w->png, src, ReadFromMemory);
    // libpng refuses larger headers itself during png_read_info; the check after it also rejects a
    // zero width or height.
    png_set_user_limits(w->png, MaxPictureSide, MaxPictureSide);
    png_read_info(w->png, w->info);
    png_uint_32 pw = png_get_image_width(w->png, w->info);
    png_uint_32 ph = png_get_image_height(w->png, w->info);
    if (pw < 1 || ph < 1 || pw > (png_uint_32)MaxPictureSide || ph > (png_uint_32)MaxPictureSide)
        return false;
    int colorType = png_get_color_type(w->png, w->info);
    png_set_expand(w->png);  // palette to RGB, small greys to 8 bits, tRNS to alpha
    png_set_strip_16(w->png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(w->png);
    png_set_bgr(w->png);
    // ToBgr drops alpha. ToBgra adds an opaque 255 byte after the colour of pictures that have no
    // alpha, so every pixel has 4 bytes.
    if (target == ToBgr) png_set_strip_alpha(w->png);
    else png_set_add_alpha(w->png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(w->png);
    png_read_update_info(w->png, w->info);
    size_t rowBytes = png_get_rowbytes(w->png, w->info);
    // After the transforms each pixel must be exactly 3 or 4 bytes: width 100 in ToBgra needs 400
    // row bytes, and any other count is refused.
    if (rowBytes != (target == ToBgr ? 3 : 4) * (size_t)pw) return false;
    w->rows = (png_bytep*)malloc(sizeof(png_bytep) * ph);
    if (!w->rows) return false;
    if (target == ToBgr) {
        if (!CreateDib(dib, (int32_t)pw, (int32_t)ph)) return false;
        // Row pointers go straight into the Dib through DibRow, so picture row 0 (the top) lands
        // in the Dib's top row although the Dib stores rows bottom-up.
        for (png_uint_32 y = 0; y < ph; y++) w->rows[y] = DibRow(dib, (int32_t)y);
    } else {
        w->pixels = (uint8_t*)malloc(rowBytes * ph);
        if (!w->pixels) return false;
        // One contiguous top-down buffer: row y starts at y * rowBytes.
        for (png_uint_32 y = 0; y < ph; y++) w->rows[y] = w->pixels + rowBytes * y;
    }
    png_read_image(w->png, w->rows);
    *width = (int32_t)pw;
    *height = (int32_t)ph;
    return true;
}

bool DecodeTo(const uint8_t* data, size_t size, PngTarget target, Dib* dib, uint8_t** pixels,
              int32_t* width, int32_t* height) {
    // The eight-byte PNG signature must be present and match before libpng is used at all.
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    MemReader src{data, size, 0};
    PngWork w;
    w.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (w.png) w.info = png_create_info_struct(w.png);
    bool ok = w.png && w.info && Read(&w, &src, target, dib, width, height);
    // Destroys only the structs that were created, passing null for an absent one.
    png_destroy_read_struct(w.png ? &w.png : nullptr, w.info ? &w.info : nullptr, nullptr);
    // The row-pointer array is freed on both paths; it only pointed into memory owned elsewhere.
    free(w.rows);
    if (!ok) {
        free(w.pixels);
        // For ToBgr this frees a Dib that Read may have created; ToBgra callers pass an empty Dib.
        FreeDib(dib);
        return false;
    }
    *pixels = w.pixels;
    return true;
}

}  // namespace

bool DecodePngBgra(const uint8_t* data, size_t size, int32_t* width, int32_t* height,
                   std::vector<uint8_t>* pixels) {
    uint8_t* p = nullptr;
    Dib none = {};
    // Cleared first, so a failed decode leaves no pixels behind.
    pixels->clear();
    if (!DecodeTo(data, size, ToBgra, &none, &p, width, height)) return false;
    // Four bytes per pixel, top-down: a 3 x 2 picture copies 24 bytes.
    pixels->assign(p, p + 4 * (size_t)*width * (size_t)*height);
    free(p);
    return true;
}

bool DecodePng(const uint8_t* data, size_t size, int32_t cellCount, bool alphaLayout, Dib* out) {
    // out loses its old picture even when decoding fails.
    FreeDib(out);
    Dib dib = {};
    uint8_t* bgra = nullptr;
    int32_t w = 0, h = 0;
    if (!alphaLayout) {
        if (!DecodeTo(data, size, ToBgr, &dib, &bgra, &w, &h)) return false;
        MoveDib(out, &dib);
        return true;
    }
    if (!DecodeTo(data, size, ToBgra, &dib, &bgra, &w, &h)) return false;
    // The Dib is twice the picture's width (colour plus mask), so the width may be at most half of
    // MaxPictureSide for CreateDib to accept it.
    if (w > MaxPictureSide / 2 || !CreateDib(&dib, 2 * w, h)) {
        free(bgra);
        return false;
    }
    // Worked: w = 100 and cellCount 2 give cw = 50, dibCell = 100 and half = 50, so cell 1's
    // colour starts at Dib column 100 and its mask at column 150.
    int32_t cells = cellCount > 0 ? cellCount : 1;
    int32_t cw = w / cells;          // picture columns of a cell
    int32_t dibCell = 2 * w / cells; // Dib columns of a cell: colour, then mask
    int32_t half = dibCell / 2;
    for (int32_t y = 0; y < h; y++) {
        const uint8_t* s = bgra + 4 * (size_t)w * y;
        uint8_t* row = DibRow(&dib, y);
        for (int32_t k = 0; k < cells; k++) {
            const uint8_t* sc = s + 4 * (size_t)(k * cw);
            uint8_t* color = row + 3 * (size_t)(k * dibCell);
            uint8_t* mask = color + 3 * (size_t)half;
            // A cell narrower than one pixel (more cells than columns) writes nothing.
            if (cw < 1) continue;
            // Whole words: each pixel's fourth byte is the next one's first,
            // written after it; the last pixel stops at its third.
            for (int32_t x = 0; x < cw - 1; x++) {
                memcpy(color + 3 * x, sc + 4 * x, 4);
                // The mask is 255 minus alpha, repeated in every byte by the multiply: alpha 0x40
                // gives 0xBF, so m is 0xBFBFBFBF.
                uint32_t m = (uint8_t)(255 - sc[4 * x + 3]) * 0x01010101u;
                memcpy(mask + 3 * x, &m, 4);
            }
            memcpy(color + 3 * (cw - 1), sc + 4 * (cw - 1), 3);
            // The last pixel of a cell writes only three bytes of colour and three of mask, so
            // nothing lands past the cell's half.
            memset(mask + 3 * (cw - 1), 255 - sc[4 * (cw - 1) + 3], 3);
        }
    }
    free(bgra);
    MoveDib(out, &dib);
    return true;
}
