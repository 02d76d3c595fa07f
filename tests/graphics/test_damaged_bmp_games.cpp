// Damaged and unusual BMP files as a sprite and as the background, in
// headless games: a file cut in its rows or its palette shows what it holds
// and black (at 8 bits the first colour) for the rest, in the folder and in
// an archive; a palette stated larger than the depth keeps the depth's
// entries and the bits behind it; a compressed file, and one of a huge
// declared size, shows black.  No run stops the game, and none takes memory
// for the rows the file does not fill.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/archive/arcpack.h"
#include "tests/graphics/compose_fixture.h"

namespace {

void Put32(std::string* s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) (*s)[at + i] = (char)(v >> (8 * i));
}

// The 54 bytes of headers of a w x h picture (h negative: top-down).
std::string Header(int w, int h, int bpp, uint32_t compression = 0, uint32_t colours = 0) {
    std::string s(54, '\0');
    s[0] = 'B', s[1] = 'M';
    Put32(&s, 10, 54);
    Put32(&s, 14, 40);
    Put32(&s, 18, (uint32_t)w);
    Put32(&s, 22, (uint32_t)h);
    s[26] = 1;
    s[28] = (char)bpp;
    Put32(&s, 30, compression);
    Put32(&s, 46, colours);
    return s;
}

// `n` palette entries, entry i of colour(i).
std::string Palette(int n, Bgr (*colour)(int)) {
    std::string s;
    for (int i = 0; i < n; i++) {
        Bgr c = colour(i);
        s += std::string{(char)c[0], (char)c[1], (char)c[2], 0};
    }
    return s;
}

// n rows of w pixels of 24-bit colour c, or of 8-bit index c[0], padded.
std::string Rows(int n, int w, int bpp, Bgr c) {
    std::string row;
    for (int x = 0; x < w; x++)
        row += bpp == 24 ? std::string(c.begin(), c.end()) : std::string(1, (char)c[0]);
    row.resize((row.size() + 3) / 4 * 4, '\0');
    std::string s;
    for (int i = 0; i < n; i++) s += row;
    return s;
}

// What a frame shows: `top` above row `split`, `bottom` from it on.
struct Shown {
    Bgr top;
    int split;
    Bgr bottom;
};
const Shown kAllBlack{kBlack, 0, kBlack};

enum Where { Folder, Ov2, Ova };

TEST(DamagedBmpGames, ShowWhatTheyHoldInBoundedMemory) {
    const Bgr index1{1, 0, 0}, index2{2, 0, 0};
    const std::string cut = Header(640, 480, 24) + Rows(240, 640, 24, kRed);
    struct Case {
        const char* what;
        std::string bmp;
        Where where;
        Shown sprite, background;  // at 0, 0 over white; as the background
    } cases[] = {
        {"24 bits cut after half its rows", cut, Folder, {kBlack, 240, kRed}, {kBlack, 240, kRed}},
        {"the same in an ov2 archive", cut, Ov2, {kBlack, 240, kRed}, {kBlack, 240, kRed}},
        {"the same in an ova archive", cut, Ova, {kBlack, 240, kRed}, {kBlack, 240, kRed}},
        {"top-down, cut after half its rows", Header(640, -480, 24) + Rows(240, 640, 24, kRed), Folder,
         {kRed, 240, kBlack}, {kRed, 240, kBlack}},
        {"8 bits cut in its palette, after 10 entries",
         Header(640, 480, 8) + Palette(10, [](int i) { return i ? kBlue : kGreen; }), Folder,
         {kGreen, 0, kGreen}, {kGreen, 0, kGreen}},
        {"8 bits stating 300 colours",
         Header(640, 480, 8, 0, 300) +
             Palette(300, [](int i) { return i == 1 ? kBlue : i == 2 ? kGreen : kGrey; }) +
             Rows(240, 640, 8, index2) + Rows(240, 640, 8, index1),
         Folder, {kBlue, 240, kGreen}, {kBlue, 240, kGreen}},
        // (A sprite of 32 bits is not drawn.)
        {"compressed, 16384 x 16384 at 32 bits", Header(16384, 16384, 32, 1) + std::string(2, '\0'), Folder,
         {kWhite, 0, kWhite}, kAllBlack},
        {"bit fields without bits, 16000 x 12000 at 24 bits", Header(16000, 12000, 24, 3), Folder, kAllBlack,
         kAllBlack},
        {"top-down 16384 x 16384 at 24 bits, cut after 2 rows",
         Header(16384, -16384, 24) + Rows(2, 16384, 24, kRed), Folder, {kRed, 2, kBlack}, kAllBlack},
    };
    for (const Case& c : cases)
        for (bool as_sprite : {true, false}) {
            std::string what = std::string(c.what) + (as_sprite ? ", lsp" : ", bg");
            std::string show = as_sprite ? "lsp 1,\":c;a.bmp\",0,0\nprint 1\n" : "bg \"a.bmp\",1\n";
            std::vector<std::pair<std::string, std::string>> files;
            if (c.where == Folder) files.push_back({"a.bmp", c.bmp});
            if (c.where == Ov2) files.push_back({"00.ov2", arcpack::PackOv2({{"a.bmp", c.bmp}})});
            if (c.where == Ova)
                files.push_back({"arc.ova", arcpack::PackOva({{"a.bmp", arcpack::Lzss, c.bmp}})});
            FramedRun r = PlayFramed(std::string("*define\n") + (c.where == Ova ? "ova\n" : "") +
                                         "game\n*start\nbg white,1\n" + show + "end\n",
                                     files);
            ExpectQuiet(r.run);
            ASSERT_EQ(r.frame.w, 640) << what;
            ASSERT_EQ(r.frame.h, 480) << what;
            const Shown& want = as_sprite ? c.sprite : c.background;
            int wrong = 0;
            for (int y = 0; y < 480; y++)
                for (int x = 0; x < 640; x++) {
                    Bgr got = r.frame.At(x, y);
                    if (got == (y < want.split ? want.top : want.bottom)) continue;
                    if (!wrong++)
                        ADD_FAILURE() << what << ": first wrong pixel at " << x << ", " << y << ": "
                                      << (int)got[0] << " " << (int)got[1] << " " << (int)got[2];
                }
            EXPECT_EQ(wrong, 0) << what;
#if !ORVA_CHECKED_ALLOCATOR
            EXPECT_LT(r.run.peak_rss_kb, 100 * 1024) << what;
#endif
        }
}

}  // namespace
