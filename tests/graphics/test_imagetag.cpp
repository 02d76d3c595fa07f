// Image tags: every option parsed, the tag errors with their texts, and
// loading from the folder, the archives and image plug-ins with the
// missing-picture rules, filters, strips, masks and the jpegmode retry.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "archive/archives.h"
#include "archive/extract.h"
#include "archive/ova.h"
#include "core/script.h"
#include "core/variables.h"
#include "graphics/bmp.h"
#include "graphics/decode.h"
#include "graphics/pass_defaults.h"
#include "graphics/imagetag.h"
#include "save/namelog.h"
#include "tests/archive/arcpack.h"
#include "tests/graphics/gfx_fixture.h"
#include "tests/graphics/image_encoders.h"
#include "tests/graphics/spb_encoder.h"

using namespace arcpack;

// ---- parsing ----

class ParseTag : public GfxTest {};

// Each case parses one tag into a fresh ImageTag. The cases show these rules: a count alone, as in
// ':c/4', gives cellTime INT_MAX and loop 3. A count of 0 reads as 1. Text between the mode letter
// and '/' is skipped. ':;' names no mode. A later '/5' replaces the whole earlier cell part.
TEST_F(ParseTag, OptionsAndCells) {
    struct Case {
        const char* tag;
        bool modeGiven;
        int mode;
        // The expected cellTime is 0 for tags that give no time, matching how the check below
        // reads an unset time.
        int cells, cellTime, loop;
        const char* file;
    } cases[] = {
        {"bg\\a.bmp", false, 0, 1, 0, 0, "bg\\a.bmp"},
        {":a;a.bmp", true, TransAlpha, 1, 0, 0, "a.bmp"},
        {":c;a.bmp", true, TransCopy, 1, 0, 0, "a.bmp"},
        {":l;a.bmp", true, TransLeftUp, 1, 0, 0, "a.bmp"},
        {":r;a.bmp", true, TransRightUp, 1, 0, 0, "a.bmp"},
        {": \t a;a.bmp", true, TransAlpha, 1, 0, 0, "a.bmp"},
        {":;a.bmp", false, 0, 1, 0, 0, "a.bmp"},
        {":l/3,160,2;cursor0.bmp", true, TransLeftUp, 3, 160, 2, "cursor0.bmp"},
        {":/2,50,0;x.bmp", false, 0, 2, 50, 0, "x.bmp"},
        {":c/4;x.bmp", true, TransCopy, 4, INT_MAX, 3, "x.bmp"},
        {":a/2,50,3;x.bmp", true, TransAlpha, 2, INT_MAX, 3, "x.bmp"},
        {":a/0,50,1;x.bmp", true, TransAlpha, 1, 50, 1, "x.bmp"},
        {":a junk/2,10,1;x.bmp", true, TransAlpha, 2, 10, 1, "x.bmp"},
        {":a/2,10,1/5;x.bmp", true, TransAlpha, 5, INT_MAX, 3, "x.bmp"},
    };
    for (const Case& c : cases) {
        ImageTag t;
        ParseImageTag(c.tag, &t);
        EXPECT_EQ(t.modeGiven, c.modeGiven) << c.tag;
        // transMode is compared only when the tag names a mode, since an ImageTag without one
        // keeps whatever value it started with.
        if (c.modeGiven) {
            EXPECT_EQ(t.transMode, c.mode) << c.tag;
        }
        EXPECT_EQ(t.cellCount, c.cells) << c.tag;
        // When cellTimeGiven is false the time reads as 0, so tags with no cell part expect 0.
        // ':c/4' still expects INT_MAX, so a count alone counts as a given time.
        EXPECT_EQ(t.cellTimeGiven ? t.cellTime : 0, c.cellTime) << c.tag;
        EXPECT_EQ(t.loopMode, c.loop) << c.tag;
        EXPECT_EQ(t.file, c.file) << c.tag;
    }
}

TEST_F(ParseTag, KeysMaskTimesFiltersLayer) {
    // One ImageTag is reused across every parse here, so each expectation checks only what the
    // latest tag sets.
    ImageTag t;
    // '#FF8001' becomes a colour key: FF is 255 red, 80 is 128 green, 01 is 1 blue.
    ParseImageTag(":#FF8001;k.bmp", &t);
    EXPECT_EQ(t.transMode, TransColorKey);
    EXPECT_TRUE(t.keyColorGiven);
    EXPECT_EQ(t.keyRed, 255);
    EXPECT_EQ(t.keyGreen, 128);
    EXPECT_EQ(t.keyBlue, 1);
    // '!12' keys on palette index 12 instead of a colour, and still selects TransColorKey.
    ParseImageTag(":!12;k.bmp", &t);
    EXPECT_EQ(t.transMode, TransColorKey);
    EXPECT_TRUE(t.keyIndexGiven);
    EXPECT_EQ(t.keyIndex, 12);
    // After ':m' the text up to ';' is the mask's tag, and the mode becomes TransCopy.
    ParseImageTag(":mmask.bmp;pic.bmp", &t);
    EXPECT_TRUE(t.hasMask);
    EXPECT_EQ(t.maskTag, "mask.bmp");
    EXPECT_EQ(t.transMode, TransCopy);
    EXPECT_EQ(t.file, "pic.bmp");
    // The mask name ends at '/', and the cell part after it is still parsed.
    ParseImageTag(":mm.bmp/1,0,0;p.bmp", &t);
    EXPECT_EQ(t.maskTag, "m.bmp");
    EXPECT_EQ(t.cellCount, 1);
    // A '<100,300>' list stores one time per cell and leaves cellTime at -1 to mark that a list is
    // in use.
    ParseImageTag(":a/2,<100,300>,2;x.bmp", &t);
    EXPECT_EQ(t.cellTime, -1);
    EXPECT_EQ(t.cellTimes, (std::vector<int32_t>{100, 300}));
    EXPECT_EQ(t.loopMode, 2);
    // A later item without times: the list follows the new count.
    ParseImageTag(":a/2,<100,300>,2/3;x.bmp", &t);
    EXPECT_EQ(t.cellCount, 3);
    EXPECT_EQ(t.cellTime, NoAnimation);
    // A later item with its own time and loop takes over from the list: cellTime 50, loop 1.
    ParseImageTag(":a/2,<100,300>,2/4,50,1;x.bmp", &t);
    EXPECT_EQ(t.cellCount, 4);
    EXPECT_EQ(t.cellTime, 50);
    EXPECT_EQ(t.loopMode, 1);
    // Only the brightness is given, so the colour factors stay at TagFilterUnset.
    ParseImageTag("<b128>x.bmp", &t);
    EXPECT_EQ(t.brightness, 128);
    EXPECT_EQ(t.factorRed, TagFilterUnset);
    EXPECT_EQ(t.file, "x.bmp");
    // Filter letters are case-insensitive, blanks around items are allowed, one '<...>' can hold
    // several filters, and a mode may follow the filters.
    ParseImageTag("< B50 ,Rgb10,20,30>:c;x.bmp", &t);
    EXPECT_EQ(t.brightness, 50);
    EXPECT_EQ(t.factorRed, 10);
    EXPECT_EQ(t.factorGreen, 20);
    EXPECT_EQ(t.factorBlue, 30);
    EXPECT_EQ(t.transMode, TransCopy);
    // A leading '*' marks a layer sprite.
    ParseImageTag("*3", &t);
    EXPECT_TRUE(t.layer);
}

// ':s' makes a string sprite drawn in TransAlpha. The '#rrggbb' run is read into integers, and
// whatever follows becomes the text.
TEST_F(ParseTag, StringSprites) {
    ImageTag t;
    ParseImageTag(":s#ff0000#00ff00Hello", &t);
    EXPECT_TRUE(t.stringSprite);
    EXPECT_EQ(t.transMode, TransAlpha);
    EXPECT_FALSE(t.sizeGiven);
    EXPECT_EQ(t.colors, (std::vector<int32_t>{0xff0000, 0x00ff00}));
    EXPECT_EQ(t.text, "Hello");
    // '/24,24,2;' gives width, height and pitch. '$5' makes the text come from string variable 5
    // rather than the tag.
    ParseImageTag(":s/24,24,2;#ffffff$5", &t);
    EXPECT_TRUE(t.sizeGiven);
    EXPECT_EQ(t.spriteWidth, 24);
    EXPECT_EQ(t.spriteHeight, 24);
    EXPECT_EQ(t.spritePitch, 2);
    EXPECT_FALSE(t.styleGiven);
    EXPECT_TRUE(t.textIsVariable);
    EXPECT_EQ(t.textVariable, 5);
    // A fourth size value sets the style, negative sizes are accepted, and after the ';' the text
    // may itself hold '/' and ';'.
    ParseImageTag(":s/20,-22,-3,1;#000001x/y;z", &t);
    EXPECT_EQ(t.spriteHeight, -22);
    EXPECT_EQ(t.spritePitch, -3);
    EXPECT_TRUE(t.styleGiven);
    EXPECT_EQ(t.style, 1);
    EXPECT_EQ(t.text, "x/y;z");
    // A twelfth colour starts the text.
    std::string tag = ":s";
    // Every entry is seven characters: i 0 to 9 gets an extra '0' ('#000003'), while 10 and 11 do
    // not ('#000010', '#000011').
    for (int i = 0; i < 12; i++) tag += "#0000" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    ParseImageTag(tag.c_str(), &t);
    EXPECT_EQ(t.colors.size(), 11u);
    EXPECT_EQ(t.text, "#000011");
}

// '>w,h,' gives the strip size, followed by one integer per '#rrggbb'.
TEST_F(ParseTag, SolidStrips) {
    int32_t w, h;
    std::vector<int32_t> colors;
    ParseSolidStrips(">90,4,#ff0000#00ff00#0000ff", &w, &h, &colors);
    EXPECT_EQ(w, 90);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(colors, (std::vector<int32_t>{0xff0000, 0x00ff00, 0x0000ff}));
}

// Fields are found by searching forward for ',' and ';', so blanks or stray
// characters between them read as the tag's author meant.
TEST_F(ParseTag, FieldsAreFoundBySearching) {
    // -1 is the cellTime that a '<...>' list leaves, as the earlier test shows.
    const int32_t list = -1;
    struct Case {
        const char* tag;
        int cells, cellTime, loop;
        const char* file;
    } cases[] = {
        {":a/4 ;x.bmp", 4, NoAnimation, 3, "x.bmp"},   // a ';' before any ','
        {":a/4x;x.bmp", 4, NoAnimation, 3, "x.bmp"},
        {":a/4 ,100,2;x.bmp", 4, 100, 2, "x.bmp"},
        {":a/4x,100,2;x.bmp", 4, 100, 2, "x.bmp"},
        {":a/4, 100 ,2;x.bmp", 4, 100, 2, "x.bmp"},
        {":a/4,100 , 2;x.bmp", 4, 100, 2, "x.bmp"},
        {":a/2, <100 ,300> ,1;x.bmp", 2, list, 1, "x.bmp"},
        {":a/3,100,3;x.bmp", 3, NoAnimation, 3, "x.bmp"},
        {":a/3,-1,0;x.bmp", 3, NoAnimation, 0, "x.bmp"},  // no list behind a written -1
    };
    for (const Case& c : cases) {
        ImageTag t;
        ParseImageTag(c.tag, &t);
        EXPECT_EQ(t.cellCount, c.cells) << c.tag;
        EXPECT_EQ(t.cellTime, c.cellTime) << c.tag;
        EXPECT_EQ(t.loopMode, c.loop) << c.tag;
        EXPECT_EQ(t.file, c.file) << c.tag;
        // Cases that end in a list also check the parsed times.
        if (c.cellTime == list) {
            EXPECT_EQ(t.cellTimes, (std::vector<int32_t>{100, 300})) << c.tag;
        }
    }
    struct Size {
        const char* tag;
        int w, h, pitch;
        bool styled;
        const char* text;
    } sizes[] = {
        {":s/24 ,24, 2;#ffffffhi", 24, 24, 2, false, "hi"},
        {":s/24,24,2 ;#ffffffhi", 24, 24, 2, false, "hi"},
        {":s/24,24,2, 1 ;#ffffffhi", 24, 24, 2, true, "hi"},
        {":s/-4 x,8,0;#ffffffhi", -4, 8, 0, false, "hi"},
    };
    // Blanks around size values and stray text after a number, as in '-4 x', still yield the
    // numbers and the text after ';'.
    for (const Size& c : sizes) {
        ImageTag t;
        ParseImageTag(c.tag, &t);
        EXPECT_TRUE(t.sizeGiven) << c.tag;
        EXPECT_EQ(t.spriteWidth, c.w) << c.tag;
        EXPECT_EQ(t.spriteHeight, c.h) << c.tag;
        EXPECT_EQ(t.spritePitch, c.pitch) << c.tag;
        EXPECT_EQ(t.styleGiven, c.styled) << c.tag;
        EXPECT_EQ(t.text, c.text) << c.tag;
    }
    // What stays an error: a ',' missing before M, a list ended early, a
    // missing '>', and a size part without its ',' or ';'.
    const std::string bad = "タグエラー: タグの指定がおかしいです。";
    // Every one of these tags must make the parse fail with the single generic tag message.
    for (const char* tag : {":a/4,100;x.bmp", ":a/4,100 2;x.bmp", ":a/2,<100>,1;x", ":a/2,<100;x",
                            ":a/2,<100,300,1;x", ":a/2,100", ":s/24;#ffffff", ":s/24,24;#ffffff",
                            ":s/24,24,2#ffffff", ":s/24,24,2,1#ffffff"}) {
        ImageTag t;
        EXPECT_EQ(FatalText([&] { ParseImageTag(tag, &t); }), bad) << tag;
    }
}

// A strip picture with a zero side parses; it makes no picture, which the
// load reports as it reports any empty picture.
TEST_F(ParseTag, SolidStripsWithAZeroSide) {
    // One case has width 0 and the other height 0. Each must parse, then fail to load.
    for (const char* file : {">0,4,#ff0000", ">90,0,#ff0000#00ff00"}) {
        int32_t w = -1, h = -1;
        std::vector<int32_t> colors;
        ParseSolidStrips(file, &w, &h, &colors);
        EXPECT_TRUE(w == 0 || h == 0) << file;
        Surface s;
        InitSurface(&s);
        // The load reports the same failure text as any other empty picture and leaves the surface
        // without one.
        EXPECT_EQ(FatalText([&] { LoadSurface(&s, file); }), "エラー: ロード失敗!") << file;
        EXPECT_FALSE(HasPicture(&s)) << file;
        // The surface is local to each pass, so it is destroyed inside the loop.
        DestroySurface(&s);
    }
}

// Parsing failures, each with the exact text it must raise.
class TagErrors : public GfxTest {};

TEST_F(TagErrors, TextsAndCaptions) {
    const std::string bad = "タグエラー: タグの指定がおかしいです。";
    // The cases include ':a/99999' (too many cells) and ':shello' (no colour after ':s', which has
    // its own message). Bad '#' colours raise the syntax message instead of the generic one.
    struct Case { const char* tag; std::string want; } cases[] = {
        {"<x>a.bmp", bad},
        {"<b5", bad},
        {"<rg1,2,3>a", bad},
        {"<rgb1,2>a", bad},
        {"<rgb1;2,3>a", bad},
        {"<rgb-5,7,8>a", bad},  // the sign is read but not skipped
        {":a/2,100;x", bad},
        {":a/2,<100>,1;x", bad},
        {":a/2,<100,200,1;x", bad},
        {":a/2,<100,200>1;x", bad},
        {":ax.bmp", bad},
        {":a/99999;x", bad},
        {":s/24,24;#ffffffx", bad},
        {":s/1,2,3#ff0000x", bad},
        {":shello", "エラー: 画像タグ:sの次は色指定#rrggbbです。"},
        {":s/1,2,3;hello", "エラー: 画像タグ:sの次は色指定#rrggbbです。"},
        {":#12zz00;x", "構文エラー: カラー指定が間違っています。HTMLと同じ形式（例：#75fe1b）で指定してください。"},
        {":#12", "構文エラー: カラー指定が間違っています。HTMLと同じ形式（例：#75fe1b）で指定してください。"},
    };
    for (const Case& c : cases) {
        ImageTag t;
        // Each tag goes through Cp932 before parsing, just as script text would.
        std::string tag = Cp932(c.tag);
        EXPECT_EQ(FatalText([&] { ParseImageTag(tag.c_str(), &t); }), c.want) << c.tag;
    }
    // Strip tags fail on a missing ',' or '#', on a negative height, and on a width of 99999.
    struct Strip { const char* file; std::string want; } strips[] = {
        {">90#ff0000", "エラー: グラフィックファイルのタグ指定>が間違っています。"},
        {">90,4#ff0000", "エラー: グラフィックファイルのタグ指定>が間違っています。"},
        {">90,4,ff0000", "エラー: グラフィックファイルのタグ指定>が間違っています。"},
        {">90,-4,#ff0000", "エラー: グラフィックファイルのタグ指定>が間違っています。"},
        {">99999,4,#ff0000", "エラー: グラフィックファイルのタグ指定>が間違っています。"},
    };
    for (const Strip& c : strips) {
        int32_t w, h;
        std::vector<int32_t> colors;
        EXPECT_EQ(FatalText([&] { ParseSolidStrips(c.file, &w, &h, &colors); }), c.want) << c.file;
    }
    // 33 colours is one more than the 32 that strips allow.
    std::string many = ">90,4,";
    for (int i = 0; i < 33; i++) many += "#123456";
    int32_t w, h;
    std::vector<int32_t> colors;
    EXPECT_EQ(FatalText([&] { ParseSolidStrips(many.c_str(), &w, &h, &colors); }),
              "エラー: 矩形塗りつぶしの数は32個までです");
    // Cutting the last seven characters removes one '#123456', leaving exactly 32 colours, which
    // parse.
    many.resize(many.size() - 7);
    ParseSolidStrips(many.c_str(), &w, &h, &colors);
    EXPECT_EQ(colors.size(), 32u);
}

// ---- loading ----

namespace {

// Builds a w by h surface, colours each pixel with f, and encodes it as a BMP. The surface is
// destroyed before returning, so only the bytes outlive the call.
std::string Bmp24(int w, int h, Bgr (*f)(int, int)) {
    Surface s;
    InitSurface(&s);
    CreateSurface(&s, w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) SetPixel(&s, x, y, f(x, y));
    std::vector<uint8_t> out;
    EncodeBmp(&s.dib, &out);
    DestroySurface(&s);
    return ToBytes(out);
}
// Blue grows with x and green with y, so small pictures have a distinct colour at each pixel. Bgr
// stores blue first.
Bgr Grad(int x, int y) { return Bgr{(uint8_t)(x * 10), (uint8_t)(y * 20), 200}; }
// Green at 255 and blue at 200 let the filter tests see both scaling and capping. Red grows by 10
// per column.
Bgr Bright(int x, int) { return Bgr{200, 255, (uint8_t)(x * 10)}; }
Bgr Mask(int x, int y) { return Bgr{(uint8_t)(x * 30 + y), 1, 2}; }

// Owns one surface for a test and destroys it on scope exit, including when an ASSERT returns
// early.
struct Loaded {
    Surface s;
    Loaded() { InitSurface(&s); }
    ~Loaded() { DestroySurface(&s); }
};

}  // namespace

class LoadTag : public GfxTest {};

// The file is written as 'bg/Pic.bmp' and loaded as 'BG\pic.BMP', so lookup ignores case and
// accepts a backslash. The tag is kept exactly as written.
TEST_F(LoadTag, BmpFromTheFolderWithOptions) {
    Write("bg/Pic.bmp", Bmp24(6, 2, Grad));
    Loaded l;
    LoadSurface(&l.s, ":c;BG\\pic.BMP");
    ASSERT_TRUE(HasPicture(&l.s));
    EXPECT_STREQ(l.s.tag, ":c;BG\\pic.BMP");
    EXPECT_EQ(l.s.transMode, TransCopy);
    EXPECT_EQ(PixelAt(l.s, 5, 1), Grad(5, 1));
    // The default mode applies to a tag without an option.
    Loaded d;
    // The default mode is read when the tag is loaded, so it must be set beforehand.
    DefaultTransMode = TransCopy;
    LoadSurface(&d.s, "bg/pic.bmp");
    EXPECT_EQ(d.s.transMode, TransCopy);
    // This restores TransLeftUp, the value SetGraphicsLoadDefaults sets, for later code.
    DefaultTransMode = TransLeftUp;
    EXPECT_EQ(FatalText([&] { LoadSurface(&d.s, "bg/pic.bmp?"); }),  // another tag: reloaded
              "ロードエラー: ファイルbg/pic.bmp?を開けません。");
}

// Loading the tag a surface already holds does not read the file again. The pixels stay Grad after
// the file is rewritten with Bright, cell goes back to 0, and alpha is kept.
TEST_F(LoadTag, SameTagOnlyRewinds) {
    Write("p.bmp", Bmp24(4, 1, Grad));
    Loaded l;
    LoadSurface(&l.s, ":l/2,100,0;p.bmp");
    ASSERT_TRUE(HasPicture(&l.s));
    EXPECT_EQ(l.s.cellCount, 2);
    EXPECT_EQ(l.s.cellTime, 100);
    l.s.cell = 1;
    l.s.alpha = 77;
    Write("p.bmp", Bmp24(4, 1, Bright));
    LoadSurface(&l.s, ":l/2,100,0;p.bmp");
    EXPECT_EQ(l.s.cell, 0);
    EXPECT_EQ(l.s.alpha, 77);
    EXPECT_EQ(PixelAt(l.s, 1, 0), Grad(1, 0));
    // A leading blank makes the tag differ, so the name ' p.bmp' is looked up as it stands and is
    // not found.
    EXPECT_EQ(FatalText([&] { LoadSurface(&l.s, ":l/2,100,0; p.bmp"); }),  // not the same tag
              "ロードエラー: ファイル p.bmpを開けません。");
}

// The times in the list are copied into the surface, and the animation clock is taken from
// PlatTicks at load time.
TEST_F(LoadTag, CellTimesAndAnimationFields) {
    Write("p.bmp", Bmp24(4, 1, Grad));
    Loaded l;
    uint32_t before = PlatTicks();
    LoadSurface(&l.s, ":a/2,<100,300>,2;p.bmp");
    EXPECT_EQ(l.s.cellTime, -1);
    ASSERT_NE(l.s.cellTimes, nullptr);
    EXPECT_EQ(l.s.cellTimes[0], 100);
    EXPECT_EQ(l.s.cellTimes[1], 300);
    EXPECT_EQ(l.s.loopMode, 2);
    EXPECT_GE(l.s.animClock, before);
    Loaded n;
    // A count with no time and no loop gives INT_MAX and loop 3 on the surface as well as in the
    // tag.
    LoadSurface(&n.s, ":c/4;p.bmp");
    EXPECT_EQ(n.s.cellCount, 4);
    EXPECT_EQ(n.s.cellTime, INT_MAX);
    EXPECT_EQ(n.s.loopMode, 3);
}

// 8 pixels across 4 cells makes cells 2 wide, so the filter changes only columns 0 and 1.
// Brightness 128 turns 200 into 100, 255 into 128 and red 10 into 5. Column 2 keeps its original
// colour.
TEST_F(LoadTag, FiltersTouchOnlyTheFirstCell) {
    Write("p.bmp", Bmp24(8, 1, Bright));
    Loaded l;
    LoadSurface(&l.s, "<b128>:c/4;p.bmp");
    EXPECT_EQ(PixelAt(l.s, 0, 0), (Bgr{100, 128, 0}));
    EXPECT_EQ(PixelAt(l.s, 1, 0), (Bgr{100, 128, 5}));
    EXPECT_EQ(PixelAt(l.s, 2, 0), Bright(2, 0));
    Loaded c;
    // The factors are given in order red, green, blue. Red 255 leaves column 7's red of 70
    // unchanged.
    LoadSurface(&c.s, "<rgb255,128,510>:c;p.bmp");
    EXPECT_EQ(PixelAt(c.s, 7, 0), (Bgr{255, 128, 70}));  // blue x2 capped, green halved
    // Factors on a palettised picture are an error.
    Surface p8;
    // A 2 by 2 picture with a one-entry palette, saved as an 8-bit BMP.
    Make8(&p8, 2, 2, {Bgr{1, 2, 3}}, [](int, int) { return 0; });
    SaveSurfaceBmp(&p8, "p8.bmp");
    DestroySurface(&p8);
    Loaded e;
    EXPECT_EQ(FatalText([&] { LoadSurface(&e.s, "<rgb1,1,1>p8.bmp"); }),
              "エラー: フルカラー画像以外ではフィルタはかけられません");
}

// Three colours over a width of 90 give 30 columns each. The first colour ends up on the right
// (red at x 89) and the last on the left (blue at x 29).
TEST_F(LoadTag, SolidStrips) {
    Loaded l;
    LoadSurface(&l.s, ">90,3,#ff0000#00FF00#0000ff");
    ASSERT_TRUE(HasPicture(&l.s));
    EXPECT_STREQ(l.s.tag, "");  // filled pictures keep no tag
    EXPECT_EQ(PixelAt(l.s, 29, 2), (Bgr{0, 0, 255}));
    EXPECT_EQ(PixelAt(l.s, 30, 0), (Bgr{0, 255, 0}));
    EXPECT_EQ(PixelAt(l.s, 89, 1), (Bgr{255, 0, 0}));
    // 100 / 3 gives 33 columns per colour, covering 99 columns, so column 99 stays black.
    LoadSurface(&l.s, ">100,1,#ff0000#00FF00#0000ff");
    EXPECT_EQ(PixelAt(l.s, 98, 0), (Bgr{255, 0, 0}));
    EXPECT_EQ(PixelAt(l.s, 99, 0), (Bgr{0, 0, 0}));  // the column left over
}

// '*' counts only as the first character. After ':a;' the text '*2' is taken as a file name.
TEST_F(LoadTag, LayerSprite) {
    Loaded l;
    EXPECT_EQ(FatalText([&] { LoadSurface(&l.s, ":a;*2"); }),  // '*' must come first
              "ロードエラー: ファイル*2を開けません。");
    Loaded k;
    // A layer sprite is a 1 by 1 surface drawn in TransLeftUp, and it keeps its tag.
    LoadSurface(&k.s, "*2");
    EXPECT_EQ(k.s.dib.width, 1);
    EXPECT_EQ(k.s.dib.height, 1);
    EXPECT_EQ(k.s.transMode, TransLeftUp);
    EXPECT_STREQ(k.s.tag, "*2");
}

// The picture and its mask are merged into one surface twice the picture's width: picture on the
// left, mask from x 3. Mask pixels outside the 2 by 1 mask stay black. The mode becomes alpha and
// the tag is cleared.
TEST_F(LoadTag, MaskMerge) {
    Write("p.bmp", Bmp24(3, 2, Grad));
    Write("m.bmp", Bmp24(2, 1, Mask));  // smaller than the picture
    Loaded l;
    LoadSurface(&l.s, ":mm.bmp;p.bmp");
    ASSERT_EQ(l.s.dib.width, 6);
    EXPECT_EQ(l.s.dib.height, 2);
    EXPECT_EQ(l.s.transMode, TransAlpha);
    EXPECT_STREQ(l.s.tag, "");
    EXPECT_EQ(PixelAt(l.s, 2, 1), Grad(2, 1));
    EXPECT_EQ(PixelAt(l.s, 3, 0), Mask(0, 0));
    EXPECT_EQ(PixelAt(l.s, 4, 0), Mask(1, 0));
    EXPECT_EQ(PixelAt(l.s, 5, 0), (Bgr{0, 0, 0}));
    EXPECT_EQ(PixelAt(l.s, 3, 1), (Bgr{0, 0, 0}));
    // A mask given with more than one cell is rejected.
    Loaded e;
    EXPECT_EQ(FatalText([&] { LoadSurface(&e.s, ":mm.bmp/2,0,0;p.bmp"); }),
              "エラー: 画像指定タグ:mファイル名のときは複数セル画像はサポートしていません。");
}

// A missing file is fatal by default. With NoLoadError the load returns with no picture. With
// BlankIfMissing it gives a black picture 2 wide.
TEST_F(LoadTag, MissingPictures) {
    Loaded l;
    EXPECT_EQ(FatalText([&] { LoadSurface(&l.s, ":a;none.bmp"); }), "ロードエラー: ファイルnone.bmpを開けません。");
    NoLoadError = 1;
    LoadSurface(&l.s, ":a;none2.bmp");
    EXPECT_FALSE(HasPicture(&l.s));
    NoLoadError = 0;
    BlankIfMissing = 1;
    LoadSurface(&l.s, "none3.bmp");
    ASSERT_TRUE(HasPicture(&l.s));
    EXPECT_EQ(l.s.dib.width, 2);
    EXPECT_EQ(PixelAt(l.s, 1, 1), (Bgr{0, 0, 0}));
    BlankIfMissing = 0;
    // A gif is no tag format without a plug-in.
    Write("a.gif", "GIF89a");
    EXPECT_EQ(FatalText([&] { LoadSurface(&l.s, "a.gif"); }), "ロードエラー: ファイルa.gifを開けません。");
    // A file that is there but bad.
    Write("bad.bmp", "BMxxxx");
    EXPECT_EQ(FatalText([&] { LoadSurface(&l.s, "bad.bmp"); }), "エラー: ロード失敗!");
    Write("bad.spb", "\x00\x01");
    EXPECT_EQ(FatalText([&] { LoadSurface(&l.s, "bad.spb"); }), "エラー: ロード失敗!");
}

// Under JpegMode a '.bmp' tag is loaded from the '.jpg' name, and the surface keeps the rewritten
// tag.
TEST_F(LoadTag, JpegModeRetriesWithAJpgName) {
    JpegMode = 1;
    std::vector<uint8_t> rgb(4 * 2 * 3, 128);
    Write("pic.jpg", EncodeJpegRgb(4, 2, rgb));
    Loaded l;
    LoadSurface(&l.s, ":c;pic.bmp");
    ASSERT_TRUE(HasPicture(&l.s));
    EXPECT_EQ(l.s.dib.width, 4);
    EXPECT_STREQ(l.s.tag, ":c;pic.jpg");
    // Under JpegMode a miss has its own message, which carries the rewritten tag.
    EXPECT_EQ(FatalText([&] { LoadSurface(&l.s, ":c;none.bmp"); }), "ロードエラー(JPEGMODE): :c;none.jpg");
    EXPECT_EQ(JpegModeName("a.bmp"), "a.jpg");
    EXPECT_EQ(JpegModeName("a.BMP"), "a.BMP");
    // The letters b, m and p are each swapped on their own: 'a.bxp' changes only b to j, and
    // 'a.bmx' changes b and m. Upper-case 'BMP' is left as it is.
    EXPECT_EQ(JpegModeName("a.bxp"), "a.jxp");
    EXPECT_EQ(JpegModeName("a.bmx"), "a.jpx");
    EXPECT_EQ(JpegModeName("xbmp"), "xjpg");  // no '.': the rewrite starts after position 0
    EXPECT_EQ(JpegModeName("bmp"), "bmp");
    EXPECT_EQ(JpegModeName("dir.b/x.png"), "dir.b/x.png");
}

// JPEG is lossy, so the colours are checked within a tolerance.
TEST_F(LoadTag, JpegFromTheFolder) {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 16 * 8; i++) { rgb.push_back(250); rgb.push_back(20); rgb.push_back(10); }
    Write("c.jpg", EncodeJpegRgb(16, 8, rgb));
    Write("g.jpeg", EncodeJpegRgb(16, 8, rgb, 90, true));
    Loaded l;
    LoadSurface(&l.s, "c.jpg");
    ASSERT_EQ(l.s.dib.width, 16);
    Bgr p = PixelAt(l.s, 3, 3);
    EXPECT_NEAR(p[2], 250, 6);
    EXPECT_NEAR(p[1], 20, 6);
    EXPECT_NEAR(p[0], 10, 6);
    // In the second file blue lands near 250 and equals red.
    LoadSurface(&l.s, "g.jpeg");
    p = PixelAt(l.s, 3, 3);
    EXPECT_NEAR(p[0], 250, 3);
    EXPECT_EQ(p[0], p[2]);
    // A file starting with a JPEG marker but broken raises the JPEG message, not the generic
    // failure.
    Write("bad.jpg", "\xFF\xD8\xFF\xE0 not a jpeg");
    EXPECT_EQ(FatalText([&] { LoadSurface(&l.s, "bad.jpg"); }), "エラー: JPEGがロード出来ません。OLEが使えません");
}

// Until PngLibraryLoaded is set, a PNG cannot be opened.
TEST_F(LoadTag, PngNeedsTheLibrary) {
    std::vector<uint8_t> rgba = {10, 20, 30, 255, 40, 50, 60, 0, 70, 80, 90, 128, 1, 2, 3, 4};
    Write("p.png", EncodePng(4, 1, rgba, 4));
    Loaded l;
    EXPECT_EQ(FatalText([&] { LoadSurface(&l.s, "p.png"); }), "ロードエラー: ファイルp.pngを開けません。");
    PngLibraryLoaded = true;
    LoadSurface(&l.s, ":c;p.png");
    ASSERT_EQ(l.s.dib.width, 4);
    EXPECT_EQ(PixelAt(l.s, 1, 0), (Bgr{60, 50, 40}));  // alpha ignored
    // Alpha mode: twice as wide, colour and mask 255 - alpha per cell.
    LoadSurface(&l.s, ":a/2,0,0;p.png");
    ASSERT_EQ(l.s.dib.width, 8);
    EXPECT_EQ(PixelAt(l.s, 0, 0), (Bgr{30, 20, 10}));
    EXPECT_EQ(PixelAt(l.s, 1, 0), (Bgr{60, 50, 40}));
    EXPECT_EQ(PixelAt(l.s, 2, 0), (Bgr{0, 0, 0}));
    EXPECT_EQ(PixelAt(l.s, 3, 0), (Bgr{255, 255, 255}));
    EXPECT_EQ(PixelAt(l.s, 4, 0), (Bgr{90, 80, 70}));
    EXPECT_EQ(PixelAt(l.s, 6, 0), (Bgr{127, 127, 127}));
    EXPECT_EQ(PixelAt(l.s, 7, 0), (Bgr{251, 251, 251}));
    // GetCellWidth reports the 2 visible columns of a cell, not the 4 its colour and mask take up.
    EXPECT_EQ(GetCellWidth(&l.s), 2);
    Write("bad.png", "\x89PNG\r\n\x1a\n broken");
    EXPECT_EQ(FatalText([&] { LoadSurface(&l.s, "bad.png"); }), "エラー: ロード失敗!");
}

// Every cell of an alpha-mode PNG gets its colour and its mask whole, at any
// width, and the columns a split leaves over stay black.
TEST_F(LoadTag, PngAlphaCellsAtAnyWidth) {
    PngLibraryLoaded = true;
    for (int w : {1, 2, 5, 7, 16})
        for (int cells : {1, 2, 3}) {
            // A cell count larger than the width would leave cells with no columns, so those pairs
            // are skipped.
            if (cells > w) continue;
            std::vector<uint8_t> rgba;
            // The bytes step by 29 and wrap mod 256, so neighbouring channels and alphas all
            // differ.
            for (int i = 0; i < 4 * w; i++) rgba.push_back((uint8_t)(17 + 29 * i));
            Write("p.png", EncodePng(w, 1, rgba, 4));
            Loaded l;
            std::string tag = ":a/" + std::to_string(cells) + ",0,0;p.png";
            LoadSurface(&l.s, tag.c_str());
            ASSERT_EQ(l.s.dib.width, 2 * w) << tag;
            // cw is source columns per cell, dib_cell is surface columns per cell, and half is
            // where the mask starts. For w 5 and 2 cells: cw 2, dib_cell 5, half 2. Colour goes at
            // 0-1 and 5-6, masks at 2-3 and 7-8, and columns 4 and 9 stay black.
            int cw = w / cells, dib_cell = 2 * w / cells, half = dib_cell / 2;
            std::vector<Bgr> want((size_t)(2 * w), Bgr{0, 0, 0});
            for (int k = 0; k < cells; k++)
                for (int x = 0; x < cw; x++) {
                    const uint8_t* p = &rgba[4 * (size_t)(k * cw + x)];
                    uint8_t m = (uint8_t)(255 - p[3]);
                    want[(size_t)(k * dib_cell + x)] = Bgr{p[2], p[1], p[0]};
                    want[(size_t)(k * dib_cell + half + x)] = Bgr{m, m, m};
                }
            for (int x = 0; x < 2 * w; x++)
                EXPECT_EQ(PixelAt(l.s, x, 0), want[(size_t)x]) << w << " wide, " << cells << " cells: column " << x;
        }
}

// 3 bytes per pixel in a 3-wide picture put pixel (2, 1) at byte (1*3+2)*3 = 15.
TEST_F(LoadTag, SpbFromTheFolder) {
    std::vector<uint8_t> px(3 * 3 * 3);
    for (size_t i = 0; i < px.size(); i++) px[i] = (uint8_t)(i * 7);
    Write("s.spb", EncodeSpb(3, 3, px));
    Loaded l;
    LoadSurface(&l.s, ":c;s.spb");
    ASSERT_TRUE(HasPicture(&l.s));
    EXPECT_EQ(PixelAt(l.s, 2, 1), (Bgr{px[15], px[16], px[17]}));
}

// Names are logged only while FileLogOn is set. A lookup of 'P.BMP' finds the load of 'p.bmp'.
TEST_F(LoadTag, FileLog) {
    Write("p.bmp", Bmp24(2, 2, Grad));
    Loaded l;
    LoadSurface(&l.s, ":c;p.bmp");
    EXPECT_FALSE(FindInNameLog(&FileLog, "p.bmp"));
    FileLogOn = 1;
    LoadSurface(&l.s, "<b5>:a;p.bmp");
    EXPECT_TRUE(FindInNameLog(&FileLog, "P.BMP"));
    FileLogOn = 0;
}

// '$5' takes its text from StrVariables[5], and two colours give two cells. '$10' is rejected
// because the tables hold only 10 variables.
TEST_F(LoadTag, StringSpriteFields) {
    VariableCount = 10;
    AllocateVariableTables(10);
    AssignString(&StrVariables[5], "abc");
    Loaded l;
    LoadSurface(&l.s, ":s/24,24,2;#ffffff#000000$5");
    EXPECT_EQ(l.s.isStringSprite, 1);
    EXPECT_EQ(l.s.transMode, TransAlpha);
    EXPECT_EQ(l.s.cellCount, 2);
    EXPECT_EQ(l.s.cellTime, StringSpriteCellTime);
    EXPECT_EQ(l.s.loopMode, 3);
    EXPECT_EQ(FatalText([&] { LoadSurface(&l.s, ":s#ffffff$10"); }), "エラー: 文字列変数番号が範囲外です。");
}

// ---- archives ----

TEST_F(LoadTag, OvaEntries) {
    std::vector<uint8_t> px(4 * 2 * 3);
    for (size_t i = 0; i < px.size(); i++) px[i] = (uint8_t)(i * 11);
    std::string bmp = Bmp24(3, 2, Grad);
    std::vector<OvaItem> items = {
        {"pic.bmp", Spb, EncodeSpb(4, 2, px), 0},
        {"lz.bmp", Lzss, bmp},
        {"raw.bmp", Stored, bmp},
        {"x.xyz", Stored, "XY"},
    };
    Write("arc.ova", PackOva(items));
    OvaMode = 1;
    LoadArchiveIndexes();
    Loaded l;
    LoadSurface(&l.s, ":c;PIC.bmp");
    ASSERT_TRUE(HasPicture(&l.s));
    EXPECT_EQ(PixelAt(l.s, 3, 1), (Bgr{px[21], px[22], px[23]}));
    LoadSurface(&l.s, ":c;lz.bmp");
    EXPECT_EQ(PixelAt(l.s, 2, 1), Grad(2, 1));
    EXPECT_EQ(FatalText([&] { LoadSurface(&l.s, "raw.bmp"); }), "エラー: BMPが圧縮されていません");
    EXPECT_EQ(FatalText([&] { LoadSurface(&l.s, "gone.bmp"); }), "エラー: OVAアーカイブからファイルgone.bmpがみつかりません");
    EXPECT_EQ(FatalText([&] { LoadSurface(&l.s, "x.xyz"); }), "ロードエラー: ファイルx.xyzを開けません。");
    // Under noloaderror an archive miss still reaches the final check.
    NoLoadError = 1;
    EXPECT_EQ(FatalText([&] { LoadSurface(&l.s, "gone2.bmp"); }), "エラー: ロード失敗!");
    NoLoadError = 0;
    // An archive miss under BlankIfMissing still yields the 2-wide blank picture.
    BlankIfMissing = 1;
    LoadSurface(&l.s, "gone3.bmp");
    EXPECT_EQ(l.s.dib.width, 2);
    // For jpg the two switches are tested the other way round.
    NoLoadError = 1;
    // With both switches now on, a missing jpg ends in the generic load failure.
    EXPECT_EQ(FatalText([&] { LoadSurface(&l.s, "gone.jpg"); }), "エラー: ロード失敗!");
}

// Names in an ov2 also match regardless of case. Entries other than BMP, JPEG or PNG are refused,
// and a broken JPEG has its own message.
TEST_F(LoadTag, Ov2Entries) {
    std::string bmp = Bmp24(3, 2, Grad);
    Write("00.ov2", PackOv2({{"pic.bmp", bmp}, {"anim.gif", "GIF89a"}, {"bad.jpg", "nojpeg"}}));
    LoadArchiveIndexes();
    Loaded l;
    LoadSurface(&l.s, ":c;Pic.BMP");
    ASSERT_TRUE(HasPicture(&l.s));
    EXPECT_EQ(PixelAt(l.s, 1, 1), Grad(1, 1));
    EXPECT_EQ(FatalText([&] { LoadSurface(&l.s, "anim.gif"); }), "エラー: OV2形式はBMP,JPEG,PNG以外には対応していません。");
    EXPECT_EQ(FatalText([&] { LoadSurface(&l.s, "bad.jpg"); }), "エラー: JPEGのロードに失敗しました。");
    EXPECT_EQ(FatalText([&] { LoadSurface(&l.s, "gone.bmp"); }), "エラー: OVAアーカイブからファイルgone.bmpがみつかりません");
}

// Both '.jpg' and '.jpeg' entries load when the tag spells the extension in upper case.
TEST_F(LoadTag, JpegAndJpegInOv2) {
    std::vector<uint8_t> rgb(4 * 2 * 3, 200);
    std::string jpg = EncodeJpegRgb(4, 2, rgb);
    Write("00.ov2", PackOv2({{"a.jpg", jpg}, {"b.jpeg", jpg}}));
    LoadArchiveIndexes();
    for (const char* tag : {":c;A.JPG", ":c;b.JPEG"}) {
        Loaded l;
        LoadSurface(&l.s, tag);
        ASSERT_TRUE(HasPicture(&l.s)) << tag;
        EXPECT_EQ(l.s.dib.width, 4) << tag;
        EXPECT_NEAR(PixelAt(l.s, 1, 1)[1], 200, 3) << tag;
    }
}

TEST_F(LoadTag, RegisteredArchivesComeLast) {
    // Found nowhere else, a picture comes from an `arc` registration through
    // a temporary copy, which is gone once the picture is loaded.
    Write("pics.arc", PackArc({{"cg\\p.bmp", Bmp24(3, 2, Grad)}, {"cg\\bad.bmp", "BMxx"}}));
    ASSERT_TRUE(AddArcArchive("pics.arc|zelunarc.dll"));
    // Counts the files in the temp directory whose names start with 'orva-'. The count must be the
    // same before and after a load, so the copy is removed.
    auto temporaries = [] {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(PlatTempDir()))
            if (e.path().filename().string().rfind("orva-", 0) == 0) n++;
        return n;
    };
    int before = temporaries();
    Loaded l;
    LoadSurface(&l.s, ":c;CG/P.bmp");
    ASSERT_TRUE(HasPicture(&l.s));
    EXPECT_EQ(PixelAt(l.s, 2, 1), Grad(2, 1));
    EXPECT_STREQ(l.s.tag, ":c;CG/P.bmp");
    EXPECT_EQ(temporaries(), before);
    // The folder wins over the registration.
    Write("cg/p.bmp", Bmp24(3, 2, Bright));
    Loaded f;
    LoadSurface(&f.s, ":c;cg/p.bmp");
    EXPECT_EQ(PixelAt(f.s, 2, 1), Bright(2, 1));
    // A broken entry in the registered archive fails to decode. A name it lacks gives the plain
    // open error.
    EXPECT_EQ(FatalText([&] { LoadSurface(&l.s, "cg/bad.bmp"); }), "エラー: ロード失敗!");
    EXPECT_EQ(FatalText([&] { LoadSurface(&l.s, "cg/none.bmp"); }), "ロードエラー: ファイルcg/none.bmpを開けません。");
}

// ---- image plug-ins ----

TEST_F(LoadTag, ImagePlugins) {
    // The test plug-in library is copied into the game folder so the registration can find it.
    std::ifstream in(IMAGE_TEST_PLUGIN, std::ios::binary);
    std::string lib((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(lib.empty());
    Write("gfxtestspi.so", lib);
    AssignString(&ImagePlugins[0], "other.dll|abc");
    AssignString(&ImagePlugins[1], "gfxtestspi.dll|xyz");
    AssignString(&ImagePlugins[2], "later.dll|xyz");
    ImagePluginCount = 3;
    // The first registration whose extension list matches wins, so 'later.dll' is never chosen for
    // 'xyz'.
    EXPECT_STREQ(FindImagePlugin("xyz"), "gfxtestspi.dll");
    EXPECT_EQ(FindImagePlugin("png"), nullptr);
    // Through the plug-in these bytes give pixel 0 as 1, 2, 3 and pixel 1 as 4, 5, 6.
    std::string pic = std::string("XY\x02\x01", 4) + std::string("\x01\x02\x03\x04\x05\x06", 6);
    Write("p.xyz", pic);
    Loaded l;
    LoadSurface(&l.s, ":c;p.xyz");
    ASSERT_TRUE(HasPicture(&l.s));
    EXPECT_EQ(PixelAt(l.s, 1, 0), (Bgr{4, 5, 6}));
    // A file the plug-in refuses raises the generic load failure.
    Write("f.xyz", "XN");
    EXPECT_EQ(FatalText([&] { LoadSurface(&l.s, "f.xyz"); }), "エラー: ロード失敗!");
    // From an ova archive, the memory form.
    Write("arc.ova", PackOva({{"in.xyz", Stored, pic}}));
    OvaMode = 1;
    LoadArchiveIndexes();
    Loaded a;
    LoadSurface(&a.s, ":c;in.xyz");
    ASSERT_TRUE(HasPicture(&a.s));
    EXPECT_EQ(PixelAt(a.s, 0, 0), (Bgr{1, 2, 3}));
}

// The info block follows the 40-byte BITMAPINFOHEADER layout: width at 4, height at 8, bit count
// at 14, colours used at 32. Height -2 with 24 bits gives two rows of 4 bytes each, 3 bytes of
// pixel plus 1 of padding.
TEST(DibFromPlugin, ChecksSizesAndTurnsTopDown) {
    uint8_t info[40 + 8] = {};
    uint8_t bits[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    int32_t v = 40; memcpy(info, &v, 4);
    v = 1; memcpy(info + 4, &v, 4);
    v = -2; memcpy(info + 8, &v, 4);
    info[14] = 24;
    Dib d = {};
    ASSERT_TRUE(DibFromPluginBlocks(&d, info, bits));
    // The top-down input comes out with a positive height, and row 0 still begins with the first
    // row given.
    EXPECT_EQ(d.height, 2);
    EXPECT_EQ(d.bits[GetRowOffset(&d, 0)], 1);
    EXPECT_EQ(d.bits[GetRowOffset(&d, 1)], 4);
    // A width of 0 is rejected.
    v = 0; memcpy(info + 4, &v, 4);
    EXPECT_FALSE(DibFromPluginBlocks(&d, info, bits));
    v = 1; memcpy(info + 4, &v, 4);
    // An 8-bit picture stating 300 colours is rejected, since 8 bits allow only 256.
    info[14] = 8;
    v = 300; memcpy(info + 32, &v, 4);
    EXPECT_FALSE(DibFromPluginBlocks(&d, info, bits));
    FreeDib(&d);
}

// ---- commands ----

class GfxCommands : public GfxTest {
protected:
    std::string script;
    // The script text is forgotten before the fixture goes away, because At hands the reader the
    // fixture's own string.
    void TearDown() override {
        ForgetScriptText();
        GfxTest::TearDown();
    }
    // The UTF-8 text is converted with Cp932 and installed as the script the commands read.
    void At(const std::string& utf8) { UseScriptText(&script, Cp932(utf8)); }
};

// Each registration is stored in lower case and leaves the reader on the newline. The first
// registration stays first for lookups, and a 51st raises the too-many error.
TEST_F(GfxCommands, SpiAppendsLowerCasedUpTo50) {
    VariableCount = 10;
    AllocateVariableTables(10);
    for (int i = 0; i < ImagePluginMax; i++) {
        At("\"Lib" + std::to_string(i) + ".DLL|XYZ\"\n");
        Cmd_spi();
        EXPECT_EQ(script[ReadPosition], '\n');
    }
    EXPECT_EQ(ImagePluginCount, 50);
    EXPECT_STREQ(StringText(ImagePlugins[49]), "lib49.dll|xyz");
    EXPECT_STREQ(FindImagePlugin("xyz"), "lib0.dll");
    At("\"one|more\"\n");
    EXPECT_EQ(FatalText([&] { Cmd_spi(); }), "エラー: SPI設定が多すぎます。");
}

// Each command turns its switch on.
TEST_F(GfxCommands, Switches) {
    Cmd_jpegmode();
    EXPECT_EQ(JpegMode, 1);
    Cmd_noloaderror();
    EXPECT_EQ(NoLoadError, 1);
}

// The pass defaults clear BlankIfMissing, the load defaults restore TransLeftUp, and
// ClearImagePlugins empties both the count and every stored string, so lookups find nothing.
TEST_F(GfxCommands, PassDefaults) {
    BlankIfMissing = 1;
    DefaultTransMode = TransAlpha;
    AssignString(&ImagePlugins[7], "x.dll|y");
    ImagePluginCount = 8;
    SetGraphicsPassDefaults();
    EXPECT_EQ(BlankIfMissing, 0);
    SetGraphicsLoadDefaults();
    EXPECT_EQ(DefaultTransMode, TransLeftUp);
    ClearImagePlugins();
    EXPECT_EQ(ImagePluginCount, 0);
    EXPECT_STREQ(StringText(ImagePlugins[7]), "");
    EXPECT_EQ(FindImagePlugin("y"), nullptr);
}
