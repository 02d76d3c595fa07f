// bmp.cpp - BMP reading and writing.
#include "graphics/bmp.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

static uint32_t Le32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}
static uint16_t Le16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
static void Put32(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)v; p[1] = (uint8_t)(v >> 8); p[2] = (uint8_t)(v >> 16); p[3] = (uint8_t)(v >> 24);
}
static void Put16(uint8_t* p, uint16_t v) { p[0] = (uint8_t)v; p[1] = (uint8_t)(v >> 8); }

namespace {

// What a BMP's headers say, measured against the size of the whole image.
struct BmpLayout {
    BmpFileHeader fh;
    BmpInfoHeader ih;     // its height made positive, its colours used within the depth
    bool topDown;
    size_t paletteBytes;  // the palette kept, right behind the 54 bytes of headers
    uint64_t bitsAt;      // where the bits start: behind the palette the header states
    size_t bitsBytes;     // the bits the image holds, at most the picture's: none when compressed
};

// The headers at `data` of an image of `size` bytes (54 at least); false
// when they are bad.
bool ReadLayout(const uint8_t* data, uint64_t size, BmpLayout* l) {
    BmpFileHeader& fh = l->fh;
    fh.type = Le16(data);
    fh.size = Le32(data + 2);
    fh.reserved1 = Le16(data + 6);
    fh.reserved2 = Le16(data + 8);
    fh.offBits = Le32(data + 10);
    const uint8_t* p = data + 14;
    BmpInfoHeader& ih = l->ih;
    ih.size = Le32(p);
    ih.width = (int32_t)Le32(p + 4);
    ih.height = (int32_t)Le32(p + 8);
    ih.planes = Le16(p + 12);
    ih.bitCount = Le16(p + 14);
    ih.compression = Le32(p + 16);
    ih.sizeImage = Le32(p + 20);
    ih.xPelsPerMeter = (int32_t)Le32(p + 24);
    ih.yPelsPerMeter = (int32_t)Le32(p + 28);
    ih.clrUsed = Le32(p + 32);
    ih.clrImportant = Le32(p + 36);

    int32_t bpp = ih.bitCount;
    l->topDown = ih.height < 0;
    if (ih.height == INT32_MIN) return false;
    int32_t height = l->topDown ? -ih.height : ih.height;
    if (ih.width < 1 || ih.width > MaxPictureSide || height < 1 || height > MaxPictureSide)
        return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    // A palette stated larger than the depth holds keeps the depth's
    // entries; the bits still follow the whole of it.
    uint32_t stated = 0, kept = 0;
    if (bpp <= 8) {
        uint32_t full = 1u << bpp;
        stated = ih.clrUsed ? ih.clrUsed : full;
        kept = std::min(stated, full);
        ih.clrUsed = std::min(ih.clrUsed, full);
    }
    l->paletteBytes = 4 * (size_t)kept;
    l->bitsAt = 54 + 4 * (uint64_t)stated;
    // A file cut short gives the bits it holds; the others stay zero.
    uint64_t imageBytes = (uint64_t)DibStride(bpp, ih.width) * (uint64_t)height;
    uint64_t have = size > l->bitsAt ? size - l->bitsAt : 0;
    l->bitsBytes = ih.compression != 0 ? 0 : (size_t)(have < imageBytes ? have : imageBytes);
    ih.height = height;
    return true;
}

// A top-down picture's first `bytes` bytes of bits, read to the start of
// its rows, turned bottom-up.  Only the rows read are moved and cleared, so
// the rest of a picture cut short stays untouched memory.
void TurnBottomUp(Dib* dib, size_t bytes) {
    size_t stride = (size_t)DibStride(dib->infoHeader.bitCount, dib->width);
    size_t h = (size_t)dib->height, n = (bytes + stride - 1) / stride;
    if (n == 0) return;
    uint8_t* bits = dib->bits;
    for (size_t y = 0, z = n - 1; y < z; y++, z--)
        std::swap_ranges(bits + stride * y, bits + stride * (y + 1), bits + stride * z);
    if (n == h) return;
    memmove(bits + stride * (h - n), bits, stride * n);
    memset(bits, 0, stride * std::min(n, h - n));
}

// Where a BMP's bytes come from: an image in memory, or else an open file,
// `size` bytes either way.
struct BmpSource {
    const uint8_t* data;
    FILE* file;
    uint64_t size;
    uint64_t at = 0;  // the file's position: the reads go in order
};

// Copies up to n bytes at offset `at`; the number copied.  The file is
// moved only where the bytes do not follow the last read (a palette
// stated larger than it is kept).
size_t Take(BmpSource& src, uint64_t at, uint8_t* to, size_t n) {
    if (at >= src.size || n == 0) return 0;
    if (n > src.size - at) n = (size_t)(src.size - at);
    if (src.data) {
        memcpy(to, src.data + at, n);
        return n;
    }
    if (at != src.at && fseeko(src.file, (off_t)at, SEEK_SET) != 0) return 0;
    size_t got = fread(to, 1, n, src.file);
    src.at = at + got;
    return got;
}

// Builds the Dib from the palette and the bits that are there; the bytes
// missing are zero (black; the palette's first colour at 8 bits and
// below).  False, and no picture, for bad headers.
bool ReadBmp(Dib* dib, BmpSource src) {
    FreeDib(dib);
    uint8_t head[54];
    BmpLayout l;
    if (Take(src, 0, head, 54) != 54 || !ReadLayout(head, src.size, &l)) return false;
    if (!CreateDibOfDepth(dib, l.ih.width, l.ih.height, l.ih.bitCount, l.bitsBytes)) return false;
    dib->fileHeader = l.fh;
    dib->infoHeader = l.ih;
    memcpy(dib->info, &l.ih, 40);
    Take(src, 54, dib->palette, l.paletteBytes);
    size_t got = l.bitsBytes ? Take(src, l.bitsAt, dib->bits, l.bitsBytes) : 0;
    memset(dib->bits + got, 0, l.bitsBytes - got);  // a file shortened while read
    if (l.topDown) TurnBottomUp(dib, got);
    return true;
}

}  // namespace

bool ReadBmpMemory(Dib* dib, const uint8_t* data, size_t size) {
    if (!data) {
        FreeDib(dib);
        return false;
    }
    return ReadBmp(dib, BmpSource{data, nullptr, size});
}

// The bits are read straight into the rows: no copy of the file is made.
int ReadBmpFile(const char* file, Dib* dib) {
    FreeDib(dib);
    FILE* f = PlatOpen(file, "rb");
    if (!f) return 0;
    setvbuf(f, nullptr, _IONBF, 0);
    struct stat st;
    bool regular = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
    if (regular) ReadBmp(dib, BmpSource{nullptr, f, (uint64_t)st.st_size});
    fclose(f);
    return regular ? 1 : 0;
}

void EncodeBmp(Dib* dib, std::vector<uint8_t>* out) {
    out->clear();
    if (!dib->info || !dib->bits) return;
    BmpInfoHeader& ih = dib->infoHeader;
    int32_t bpp = ih.bitCount;
    uint32_t entries = 0;
    if (bpp <= 8) {
        entries = ih.clrUsed ? ih.clrUsed : (1u << bpp);
        if (entries > (1u << bpp)) entries = 1u << bpp;
    }
    uint32_t paletteBytes = 4 * entries;
    uint32_t imageBytes = (uint32_t)DibStride(bpp, dib->width) * (uint32_t)dib->height;
    ih.size = 40;
    ih.planes = 1;
    ih.compression = 0;
    ih.sizeImage = 0;
    ih.clrImportant = 0;
    if (bpp == 24) ih.clrUsed = 0;
    BmpFileHeader& fh = dib->fileHeader;
    fh.type = 0x4D42;
    fh.size = 54 + paletteBytes + imageBytes;
    fh.reserved1 = fh.reserved2 = 0;
    fh.offBits = 54 + paletteBytes;
    memcpy(dib->info, &ih, 40);

    out->resize(fh.size);
    uint8_t* p = out->data();
    Put16(p, fh.type);
    Put32(p + 2, fh.size);
    Put16(p + 6, 0);
    Put16(p + 8, 0);
    Put32(p + 10, fh.offBits);
    p += 14;
    Put32(p, ih.size);
    Put32(p + 4, (uint32_t)ih.width);
    Put32(p + 8, (uint32_t)ih.height);
    Put16(p + 12, ih.planes);
    Put16(p + 14, ih.bitCount);
    Put32(p + 16, ih.compression);
    Put32(p + 20, ih.sizeImage);
    Put32(p + 24, (uint32_t)ih.xPelsPerMeter);
    Put32(p + 28, (uint32_t)ih.yPelsPerMeter);
    Put32(p + 32, ih.clrUsed);
    Put32(p + 36, ih.clrImportant);
    p += 40;
    memcpy(p, dib->palette, paletteBytes);
    memcpy(p + paletteBytes, dib->bits, imageBytes);
}

void WriteBmpFile(Dib* dib, const char* file) {
    std::vector<uint8_t> bytes;
    EncodeBmp(dib, &bytes);
    if (bytes.empty()) return;
    FILE* f = PlatOpen(file, "wb");
    if (!f) return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}
