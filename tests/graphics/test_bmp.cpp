// BMP reading and writing: round trips at 8 and 24 bits, the written form
// byte for byte, header checks that turn bad files into no picture, files
// cut short in their bits or their palette and palettes stated larger than
// the depth giving what they hold, and the same pictures read from memory
// and from a file, also into rows that held another picture.
#include <gtest/gtest.h>

#include "graphics/bmp.h"
#include "tests/archive/arcpack.h"
#include "tests/graphics/gfx_fixture.h"

using arcpack::Hex;

namespace {

// The 5 x 3 picture of the SPB example, as the writer gives it.
const char kBmp5x3[] =
    "42 4D 66 00 00 00 00 00 00 00 36 00 00 00 28 00 00 00 05 00 00 00 03 00 00 00 01 00 18 00"
    " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
    " 0D 6E 08 0D 6F 0B 0E 6F 0B 0B D3 0B 0F 6F 0B 00"
    " 0E AD 0F 0C 6D 07 0B 6E 80 0B 65 FF 0A 74 00 00"
    " 0A 64 FA 0A 61 04 0A 65 24 0A 63 05 0A 64 0A 00";

void Le32(std::string* s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) (*s)[at + i] = (char)(v >> (8 * i));
}

const char* ReaderName(bool from_file) { return from_file ? "from a file" : "from memory"; }

}  // namespace

class BmpTest : public GfxTest {
protected:
    // Reads the image from memory or from a file that holds it (the file
    // reader reads the bits straight into the rows); true for a picture.
    bool Read(bool from_file, const std::string& bmp, Dib* d) {
        if (!from_file) return ReadBmpMemory(d, (const uint8_t*)bmp.data(), bmp.size());
        Write("read.bmp", bmp);
        return ReadBmpFile("read.bmp", d) == 1 && d->info;
    }
};

TEST_F(BmpTest, ReadsAndWritesTheExampleByteForByte) {
    std::string bmp = Hex(kBmp5x3);
    Dib d = {};
    ASSERT_TRUE(ReadBmpMemory(&d, (const uint8_t*)bmp.data(), bmp.size()));
    EXPECT_EQ(d.width, 5);
    EXPECT_EQ(d.height, 3);
    EXPECT_EQ(d.imageBytes, 48);
    const uint8_t* top = d.bits + GetRowOffset(&d, 0);
    EXPECT_EQ(top[0], 0x0A);
    EXPECT_EQ(top[2], 0xFA);
    std::vector<uint8_t> out;
    EncodeBmp(&d, &out);
    EXPECT_EQ(ToBytes(out), bmp);
    uint32_t offBits = d.fileHeader.offBits, size = d.fileHeader.size;  // packed fields
    EXPECT_EQ(offBits, 54u);
    EXPECT_EQ(size, 102u);
    FreeDib(&d);
}

TEST_F(BmpTest, RoundTrip24) {
    for (int w : {1, 2, 3, 4, 5, 7}) {
        Surface s;
        Make24(&s, w, 3, [](int x, int y) { return Bgr{(uint8_t)(x * 40), (uint8_t)(y * 70), (uint8_t)(x + y)}; });
        SaveSurfaceBmp(&s, "rt24.bmp");
        std::string bytes;
        ASSERT_TRUE(ReadGameFileBytes(dir, "rt24.bmp", &bytes));
        EXPECT_EQ(bytes.size(), 54 + (size_t)DibStride(24, w) * 3);
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        Dib d = {};
        ASSERT_EQ(ReadBmpFile("rt24.bmp", &d), 1);
        ASSERT_TRUE(d.info);
        EXPECT_EQ(memcmp(d.bits, s.dib.bits, (size_t)s.dib.imageBytes), 0);
        FreeDib(&d);
        DestroySurface(&s);
    }
}

TEST_F(BmpTest, RoundTrip8KeepsDepthAndPalette) {
    Surface s;
    std::vector<Bgr> pal;
    for (int i = 0; i < 256; i++) pal.push_back(Bgr{(uint8_t)i, (uint8_t)(255 - i), 7});
    Make8(&s, 5, 2, pal, [](int x, int y) { return x * 50 + y; });
    s.dib.infoHeader.clrUsed = 0;  // 0: the full 256 entries
    SaveSurfaceBmp(&s, "rt8.bmp");
    std::string bytes;
    ASSERT_TRUE(ReadGameFileBytes(dir, "rt8.bmp", &bytes));
    ASSERT_EQ(bytes.size(), 1078u + 16);
    EXPECT_EQ((uint8_t)bytes[10] | ((uint8_t)bytes[11] << 8), 1078);  // offset of the bits
    Dib d = {};
    ASSERT_EQ(ReadBmpFile("rt8.bmp", &d), 1);
    ASSERT_TRUE(d.info);
    EXPECT_EQ(d.infoHeader.bitCount, 8);
    EXPECT_EQ(d.paletteEntries, 256);
    EXPECT_EQ(memcmp(d.palette, s.dib.palette, 1024), 0);
    EXPECT_EQ(memcmp(d.bits, s.dib.bits, (size_t)s.dib.imageBytes), 0);
    FreeDib(&d);

    // A short palette (colours used 3) is written with its 3 entries.
    s.dib.infoHeader.clrUsed = 3;
    std::vector<uint8_t> out;
    EncodeBmp(&s.dib, &out);
    EXPECT_EQ(out.size(), 54u + 12 + 16);
    ASSERT_TRUE(ReadBmpMemory(&d, out.data(), out.size()));
    EXPECT_EQ(d.infoHeader.clrUsed, 3u);
    EXPECT_EQ(d.palette[4 * 2], 2);
    EXPECT_EQ(d.palette[4 * 3], 0);  // entries past the used ones read as black
    FreeDib(&d);
    DestroySurface(&s);
}

TEST_F(BmpTest, WriterNormalisesTheHeader) {
    Surface s;
    Fill24(&s, 2, 2, Bgr{1, 2, 3});
    s.dib.infoHeader.clrUsed = 77;
    s.dib.infoHeader.clrImportant = 5;
    s.dib.infoHeader.sizeImage = 1234;
    std::vector<uint8_t> out;
    EncodeBmp(&s.dib, &out);
    ASSERT_EQ(out.size(), 54u + 16);
    EXPECT_EQ(out[14 + 20], 0);  // image size written as 0
    EXPECT_EQ(out[14 + 32], 0);  // colours used 0 at 24 bits
    EXPECT_EQ(out[14 + 36], 0);
    EXPECT_EQ(s.dib.infoHeader.clrUsed, 0u);  // the Dib's header follows
    DestroySurface(&s);
}

TEST_F(BmpTest, TopDownFilesAreTurnedBottomUp) {
    std::string bmp = Hex(kBmp5x3);
    Le32(&bmp, 22, (uint32_t)-3);
    // Swap the stored rows so that the picture stays the same.
    std::string rows = bmp.substr(54);
    bmp = bmp.substr(0, 54) + rows.substr(32, 16) + rows.substr(16, 16) + rows.substr(0, 16);
    std::string orig = Hex(kBmp5x3);
    Dib want = {};
    ASSERT_TRUE(ReadBmpMemory(&want, (const uint8_t*)orig.data(), orig.size()));
    for (bool from_file : {false, true}) {
        Dib d = {};
        ASSERT_TRUE(Read(from_file, bmp, &d)) << ReaderName(from_file);
        EXPECT_EQ(d.height, 3);
        EXPECT_EQ(d.infoHeader.height, 3);
        EXPECT_EQ(memcmp(d.bits, want.bits, 48), 0) << ReaderName(from_file);
        FreeDib(&d);
    }
    FreeDib(&want);
}

TEST_F(BmpTest, CompressedFileGivesABlankPicture) {
    std::string bmp = Hex(kBmp5x3);
    Le32(&bmp, 30, 1);  // BI_RLE8
    bmp.resize(60);     // the bits need not be there
    for (bool from_file : {false, true}) {
        Dib d = {};
        ASSERT_TRUE(Read(from_file, bmp, &d)) << ReaderName(from_file);
        for (int i = 0; i < d.imageBytes; i++) ASSERT_EQ(d.bits[i], 0) << ReaderName(from_file);
        FreeDib(&d);
    }
}

// A file cut short, stored either way up, gives the bytes it holds; the
// others read as zero: a few bytes short of the last row (writers that leave
// out its padding), rows short, or no bits at all.
TEST_F(BmpTest, FilesCutShortGiveTheBitsTheyHold) {
    struct Case {
        const char* what;
        bool top_down;
        size_t cut;  // bytes missing at the end of the file
    } cases[] = {
        {"padding left out", false, 1},
        {"three bytes short", false, 3},
        {"all but a byte of the row", false, 15},
        {"a row short", false, 16},
        {"a row and a pixel short", false, 19},
        {"two rows short", false, 32},
        {"no bits", false, 48},
        {"top-down, padding left out", true, 1},
        {"top-down, a pixel and padding short", true, 4},
        {"top-down, a row and a pixel short", true, 19},
        {"top-down, two rows short", true, 32},
        {"top-down, no bits", true, 48},
    };
    std::string whole = Hex(kBmp5x3);
    Dib full = {};
    ASSERT_TRUE(ReadBmpMemory(&full, (const uint8_t*)whole.data(), whole.size()));
    for (const Case& c : cases)
        for (bool from_file : {false, true}) {
            std::string bmp = whole;
            if (c.top_down) {
                Le32(&bmp, 22, (uint32_t)-3);
                std::string rows = bmp.substr(54);
                bmp = bmp.substr(0, 54) + rows.substr(32, 16) + rows.substr(16, 16) + rows.substr(0, 16);
            }
            bmp.resize(bmp.size() - c.cut);
            Dib d = {};
            ASSERT_TRUE(Read(from_file, bmp, &d)) << c.what << ", " << ReaderName(from_file);
            ASSERT_EQ(d.height, 3) << c.what;
            for (int y = 0; y < 3; y++) {
                // Row y from the top is the file's row y top-down, 2 - y bottom-up.
                size_t file_row = c.top_down ? y : 2 - y;
                const uint8_t* got = d.bits + GetRowOffset(&d, y);
                const uint8_t* want = full.bits + GetRowOffset(&full, y);
                for (int x = 0; x < 16; x++) {
                    bool gone = file_row * 16 + x >= 48 - c.cut;
                    EXPECT_EQ(got[x], gone ? 0 : want[x])
                        << c.what << ", " << ReaderName(from_file) << ": row " << y << " byte " << x;
                }
            }
            FreeDib(&d);
        }
    FreeDib(&full);
}

// A palette cut short keeps the entries the file holds, the others and the
// bits black; a palette stated larger than the depth holds keeps the
// depth's entries, and the bits are read behind the whole stated palette.
TEST_F(BmpTest, PalettesCutOrLargerThanTheDepth) {
    const size_t whole = std::string::npos;
    struct Case {
        const char* what;
        int bpp;
        uint32_t stated;  // colours used, written in the header
        size_t entries;   // entries written to the file
        size_t keep;      // bytes kept behind the headers
        size_t kept;      // entries read from the file
        bool bits;        // the bits are read
    } cases[] = {
        {"8 bits, cut in the palette", 8, 256, 256, 40, 10, false},
        {"8 bits, cut right behind the palette", 8, 0, 256, 1024, 256, false},
        {"8 bits, 257 colours", 8, 257, 257, whole, 256, true},
        {"8 bits, 300 colours cut before the bits", 8, 300, 300, 1200, 256, false},
        {"4 bits, 17 colours", 4, 17, 17, whole, 16, true},
        {"4 bits, 2^32 - 1 colours", 4, 0xFFFFFFFFu, 16, whole, 16, false},
        {"1 bit, 3 colours", 1, 3, 3, whole, 2, true},
    };
    for (const Case& c : cases)
        for (bool from_file : {false, true}) {
            // A 32 x 4 picture whose byte k of the bits is k + 1.
            const int w = 32, h = 4, stride = DibStride(c.bpp, w);
            std::string bmp = Hex(kBmp5x3).substr(0, 54);
            Le32(&bmp, 18, w);
            Le32(&bmp, 22, h);
            bmp[28] = (char)c.bpp;
            Le32(&bmp, 46, c.stated);
            for (size_t e = 0; e < c.entries; e++)
                bmp += std::string{(char)e, (char)(e >> 8), (char)(7 + e), 0};
            for (int k = 0; k < stride * h; k++) bmp += (char)(k + 1);
            if (c.keep != whole) bmp.resize(54 + c.keep);
            Dib d = {};
            ASSERT_TRUE(Read(from_file, bmp, &d)) << c.what << ", " << ReaderName(from_file);
            EXPECT_EQ(d.infoHeader.clrUsed, std::min(c.stated, 1u << c.bpp)) << c.what;
            EXPECT_EQ(d.paletteEntries, 1 << c.bpp) << c.what;
            int wrong = 0;
            for (size_t e = 0; e < (1u << c.bpp); e++) {
                const uint8_t* p = d.palette + 4 * e;
                bool kept = e < c.kept;
                wrong += p[0] != (kept ? (uint8_t)e : 0) || p[1] != (kept ? (uint8_t)(e >> 8) : 0) ||
                         p[2] != (kept ? (uint8_t)(7 + e) : 0) || p[3] != 0;
            }
            EXPECT_EQ(wrong, 0) << c.what << ", " << ReaderName(from_file) << ": palette entries";
            for (int k = 0; k < stride * h; k++) wrong += d.bits[k] != (c.bits ? (uint8_t)(k + 1) : 0);
            EXPECT_EQ(wrong, 0) << c.what << ", " << ReaderName(from_file) << ": bits";
            FreeDib(&d);
        }
}

// Rows a picture is read into are not cleared first, yet nothing of what
// they held before shows: the bytes a file leaves out read as zero, also
// where a top-down file's rows are moved from, a compressed file stays
// blank, and the spare bytes behind the rows are zero.
TEST_F(BmpTest, RowsThatHeldAPictureKeepNoneOfIt) {
    const int w = 800, h = 200, stride = 2400;
    std::string whole(54 + (size_t)stride * h, '\0');
    whole.replace(0, 54, Hex(kBmp5x3).substr(0, 54));
    Le32(&whole, 2, (uint32_t)whole.size());
    Le32(&whole, 18, w);
    Le32(&whole, 22, h);
    for (size_t i = 54; i < whole.size(); i++) whole[i] = (char)(1 + i % 251);
    struct Case {
        const char* what;
        bool top_down, compressed;
        size_t cut;  // bytes missing at the end of the file
    } cases[] = {
        {"whole", false, false, 0},
        {"a pixel short", false, false, 3},
        {"top-down, a pixel short", true, false, 3},
        {"a third of the rows and a pixel", false, false, (size_t)stride * h * 2 / 3 - 3},
        {"top-down, a third of the rows and a pixel", true, false, (size_t)stride * h * 2 / 3 - 3},
        {"top-down, two thirds of the rows", true, false, (size_t)stride * h / 3},
        {"compressed", false, true, (size_t)stride * h},
    };
    for (const Case& c : cases)
        for (bool from_file : {false, true}) {
            std::string bmp = whole;
            if (c.top_down) Le32(&bmp, 22, (uint32_t)-h);
            if (c.compressed) Le32(&bmp, 30, 1);
            bmp.resize(bmp.size() - c.cut);
            // The rows of a picture of the same size, freed a moment ago.
            ReturnFreeMemory();
            RowsBlock old;
            uint8_t* held = AllocRows((size_t)stride * h + 64, &old);
            ASSERT_NE(held, nullptr);
            memset(held, 0xEE, (size_t)stride * h + 64);
            FreeRows(&old);
            Dib d = {};
            ASSERT_TRUE(Read(from_file, bmp, &d)) << c.what << ", " << ReaderName(from_file);
            EXPECT_EQ(d.bits, held) << c.what << ": the freed rows are taken again";
            size_t have = c.compressed ? 0 : (size_t)stride * h - c.cut;
            int wrong = 0;
            for (int y = 0; y < h; y++) {
                const uint8_t* row = DibRow(&d, y);
                size_t file_row = c.top_down ? (size_t)y : (size_t)(h - 1 - y);
                for (int x = 0; x < stride; x++) {
                    size_t at = file_row * stride + x;
                    uint8_t want = at < have ? (uint8_t)whole[54 + at] : 0;
                    wrong += row[x] != want;
                }
            }
            for (int i = 0; i < 64; i++) wrong += d.bits[d.imageBytes + i] != 0;
            EXPECT_EQ(wrong, 0) << c.what << ", " << ReaderName(from_file);
            FreeDib(&d);
        }
    ReturnFreeMemory();
}

TEST_F(BmpTest, BadHeadersGiveNoPicture) {
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;  // written little-endian at `at` (4 bytes)
        size_t size;     // file cut to this size (0: whole)
    } cases[] = {
        {"zero width", 18, 0, 0},
        {"negative width", 18, (uint32_t)-5, 0},
        {"huge width", 18, 70000, 0},
        {"width above the bound", 18, MaxPictureSide + 1, 0},
        {"zero height", 22, 0, 0},
        {"height above the bound", 22, MaxPictureSide + 1, 0},
        {"most negative height", 22, 0x80000000u, 0},
        {"unknown depth", 28, 0x00000011, 0},
        {"depth 0", 28, 0, 0},
        {"short header", 0, 0, 40},
    };
    for (const Case& c : cases) {
        std::string bmp = Hex(kBmp5x3);
        if (c.size) bmp.resize(c.size);
        else if (c.at == 28) { bmp[28] = (char)(c.value & 0xFF); bmp[29] = (char)(c.value >> 8); }
        else Le32(&bmp, c.at, c.value);
        Dib d = {};
        EXPECT_FALSE(ReadBmpMemory(&d, (const uint8_t*)bmp.data(), bmp.size())) << c.what;
        EXPECT_EQ(d.info, nullptr) << c.what;
        Write("bad.bmp", bmp);
        EXPECT_EQ(ReadBmpFile("bad.bmp", &d), 1) << c.what;
        EXPECT_EQ(d.info, nullptr) << c.what << ", from a file";
    }
}

TEST_F(BmpTest, MissingFileIsZeroAndBadFileIsOneWithoutPicture) {
    Dib d = {};
    EXPECT_EQ(ReadBmpFile("none.bmp", &d), 0);
    Write("bad.bmp", "BM12345");
    EXPECT_EQ(ReadBmpFile("bad.bmp", &d), 1);
    EXPECT_EQ(d.info, nullptr);
}
