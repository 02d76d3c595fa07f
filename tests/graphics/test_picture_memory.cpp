// The memory of picture rows: blocks aligned, zeroed and with their spare
// bytes, also when a freed block is taken again; the freed blocks kept for
// reuse within their bounds, a screenful of sprites loaded again without
// fresh pages; csp and csp2 returning free memory, paced, and the waits
// returning what they left; and a long game's peak resident size, which
// must not grow with the pictures it loads and the glyphs it shows.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "core/script.h"
#include "graphics/picture_memory.h"
#include "graphics/sprite.h"
#include "graphics/sprite_commands.h"
#include "tests/graphics/image_encoders.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/game_folder.h"
#include "ui/idlewait.h"

namespace {

bool AllZero(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (p[i]) return false;
    return true;
}

TEST(PictureRows, AlignedZeroedAndWritableToTheLastSpareByte) {
    ReturnFreeMemory();
    const size_t sizes[] = {1, 100, 4096 + 64, LargeRowsBytes - 1, LargeRowsBytes,
                            3 * LargeRowsBytes + 68, (size_t)1600 * 600 * 3 + 64};
    for (size_t bytes : sizes) {
        // The second time round a large block is the one freed the first time,
        // written all over meanwhile; the third time the caller writes the
        // first half itself, and the rest of the block is cleared.
        for (int round = 0; round < 3; round++) {
            RowsBlock b;
            size_t written = round == 2 ? bytes / 2 : 0;
            uint8_t* p = AllocRows(bytes, &b, written);
            ASSERT_NE(p, nullptr) << bytes;
            EXPECT_EQ((uintptr_t)p % 64, 0u) << bytes;
            EXPECT_TRUE(AllZero(p + written, bytes - written)) << bytes << " round " << round;
            EXPECT_EQ(b.mapped != 0, bytes >= LargeRowsBytes) << bytes;
            memset(p, 0xAB, bytes);
            FreeRows(&b);
            EXPECT_EQ(b.base, nullptr);
            EXPECT_EQ(KeptRowsBytes() != 0, bytes >= LargeRowsBytes) << bytes;
        }
        ReturnFreeMemory();
        EXPECT_EQ(KeptRowsBytes(), 0u);
    }
    RowsBlock none;
    FreeRows(&none);  // an empty block frees nothing
}

// The rows of an 800 x 600 24-bit picture with their spare bytes, and the
// pages they take.
const size_t Rows800x600 = 800 * 600 * 3 + 64, Mapped800x600 = 352 * 4096;

TEST(PictureRows, FreedLargeBlocksAreKeptWithinBounds) {
    struct Case {
        const char* what;
        size_t bytes;                // each block
        int count;                   // freed one after another
        size_t keptLeast, keptMost;  // what stays kept
    } cases[] = {
        {"one block is kept for the next", 2u << 20, 1, 2u << 20, 2u << 20},
        {"a screenful of 800 x 600 sprites is kept whole", Rows800x600, 20, 20 * Mapped800x600,
         20 * Mapped800x600},
        {"no more blocks than the table holds", LargeRowsBytes, KeptBlocksMax + 10,
         KeptBlocksMax * LargeRowsBytes, KeptBlocksMax * LargeRowsBytes},
        {"no more bytes than the bound", 20u << 20, 5, 20u << 20, KeptBytesMax},
        {"a block above the bound is not kept", KeptBytesMax + 4096, 2, 0, 0},
    };
    ASSERT_EQ(getpagesize(), 4096);
    for (const Case& c : cases) {
        ReturnFreeMemory();
        std::vector<RowsBlock> blocks((size_t)c.count);
        for (RowsBlock& b : blocks) ASSERT_NE(AllocRows(c.bytes, &b), nullptr) << c.what;
        for (RowsBlock& b : blocks) FreeRows(&b);
        EXPECT_LE(KeptRowsBytes(), c.keptMost) << c.what;
        EXPECT_GE(KeptRowsBytes(), c.keptLeast) << c.what;
    }
    // A kept block serves a picture of about its size only: a much smaller
    // one takes a block of its own.
    ReturnFreeMemory();
    RowsBlock big, small;
    AllocRows(8u << 20, &big);
    FreeRows(&big);
    AllocRows(1u << 20, &small);
    EXPECT_GE(KeptRowsBytes(), 8u << 20);
    FreeRows(&small);
    ReturnFreeMemory();
    EXPECT_EQ(KeptRowsBytes(), 0u);
}

// A scene that clears a screenful of sprites and loads them again, frame
// after frame, takes the freed blocks back: no fresh pages, no page faults.
// Rows a decoder writes whole are not cleared first, yet a block taken for
// zeroed rows is zeroed.
TEST(PictureRows, AScreenfulLoadedAgainTakesNoFreshPages) {
    ReturnFreeMemory();
    RowsBlock blocks[20];
    for (int round = 0; round < 3; round++) {
        rusage before, after;
        getrusage(RUSAGE_SELF, &before);
        for (RowsBlock& b : blocks) {
            uint8_t* p = AllocRows(Rows800x600, &b, Rows800x600);
            ASSERT_NE(p, nullptr);
            memset(p, 0xAB, Rows800x600);
        }
        for (RowsBlock& b : blocks) FreeRows(&b);
        getrusage(RUSAGE_SELF, &after);
        if (round > 0) {
            EXPECT_LT(after.ru_minflt - before.ru_minflt, 100) << "round " << round;
        }
    }
    uint8_t* p = AllocRows(Rows800x600, &blocks[0]);
    EXPECT_TRUE(AllZero(p, Rows800x600));
    FreeRows(&blocks[0]);
    ReturnFreeMemory();
}

TEST(PictureRows, ReturnsArePaced) {
    const uint32_t t0 = 0xFFFFFF00u;  // the clock wraps on the way
    struct Step {
        bool freed;
        uint32_t ms;  // after t0
        bool returns;
    } steps[] = {
        {false, 0, false},                     // nothing freed: nothing to return
        {true, 0, true},                       // the first return comes at once
        {true, 10, false},                     // inside the interval: it waits
        {false, ReturnIntervalMs - 1, false},
        {false, ReturnIntervalMs, true},       // the first call after it returns
        {false, 3 * ReturnIntervalMs, false},  // nothing waits
        {true, 3 * ReturnIntervalMs, true},
    };
    Pacing = ReturnPacing();
    for (const Step& s : steps) {
        RowsBlock b;
        AllocRows(LargeRowsBytes, &b);
        FreeRows(&b);
        EXPECT_EQ(ReturnFreeMemoryPaced(s.freed, t0 + s.ms), s.returns) << s.ms;
        EXPECT_EQ(KeptRowsBytes() == 0, s.returns) << s.ms;
    }
    ReturnFreeMemory();
    Pacing = ReturnPacing();
}

// csp and csp2 of a sprite holding a picture return free memory, one of a
// free sprite only what an earlier clear left waiting.
TEST(PictureRows, CspAndCsp2ReturnFreeMemory) {
    StartHeadlessForTests();
    struct Case {
        const char* what;
        void (*command)();
        const char* operand;
        int loaded;     // sprite number given a picture first, -1 none
        bool pending;   // a clear waits for its return
        bool returns;
    } cases[] = {
        {"csp of a sprite", Cmd_csp, "5", 5, false, true},
        {"csp -1", Cmd_csp, "-1", 7, false, true},
        {"csp2 of a sprite", Cmd_csp2, "5", 5, false, true},
        {"csp2 -1", Cmd_csp2, "-1", 9, false, true},
        {"csp of a free sprite", Cmd_csp, "5", -1, false, false},
        {"csp2 of a free sprite", Cmd_csp2, "5", -1, false, false},
        {"csp of a free sprite after a clear", Cmd_csp, "5", -1, true, true},
    };
    std::string text;
    for (const Case& c : cases) {
        bool upright = c.command == Cmd_csp;
        if (c.loaded >= 0) {
            Surface* s = upright ? &Sprites[c.loaded].surface : &Sprites2[c.loaded].surface;
            ASSERT_TRUE(CreateSurface(s, 1024, 512)) << c.what;
            if (upright) strcpy(Sprites[c.loaded].tag.Edit(), "big.png");
            else strcpy(Sprites2[c.loaded].tag.Edit(), "big.png");
        }
        // A freed block waits in the kept table until memory is returned.
        RowsBlock b;
        AllocRows(1u << 20, &b);
        FreeRows(&b);
        Pacing = ReturnPacing();
        Pacing.pending = c.pending;
        UseScriptText(&text, c.operand);
        c.command();
        ForgetScriptText();
        EXPECT_EQ(KeptRowsBytes() == 0, c.returns) << c.what;
        EXPECT_FALSE(HasPicture(upright ? &Sprites[5].surface : &Sprites2[5].surface)) << c.what;
        ReturnFreeMemory();
    }
    Pacing = ReturnPacing();
}

// A wait that blocks returns what a clear left waiting once its time has
// come.
TEST(PictureRows, AWaitReturnsWhatAClearLeftWaiting) {
    StartHeadlessForTests();
    RowsBlock b;
    AllocRows(1u << 20, &b);
    FreeRows(&b);
    // The last return lies two intervals back on the real clock.
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    uint32_t ms = (uint32_t)std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    Pacing = ReturnPacing{true, true, ms - 2 * ReturnIntervalMs};
    IdleFor(10, 10);
    EXPECT_EQ(KeptRowsBytes(), 0u);
    EXPECT_FALSE(Pacing.pending);
    Pacing = ReturnPacing();
}

// ---- a long game ------------------------------------------------------------

// Two 800 x 600 pictures with an alpha channel (twice as wide in memory).
std::string Rgba800x600(int seed) {
    std::vector<uint8_t> px((size_t)800 * 600 * 4);
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++) {
            uint8_t* p = &px[((size_t)y * 800 + x) * 4];
            p[0] = (uint8_t)(x * seed + y), p[1] = (uint8_t)(y * 3 + seed);
            p[2] = (uint8_t)(x ^ y), p[3] = (uint8_t)(x + y * seed);
        }
    return EncodePng(800, 600, px, 4);
}

// Kanji number k (0..939) of the first level, in CP932.
std::string Kanji(int k) {
    int trail = k % 188;
    return {(char)(0x89 + k / 188), (char)(0x40 + trail + (trail >= 63 ? 1 : 0))};
}

// Each round clears and loads the two pictures as a scene change does, shows
// them and a line of four kanji not shown before, and waits for a click.
std::string LongGameScript(int rounds) {
    std::string s = "*define\ntransmode alpha\ngame\n*start\n";
    for (int r = 0; r < rounds; r++) {
        std::string pic = r % 2 ? "b.png" : "a.png";
        s += "csp2 1\nlsph 5,\"" + pic + "\",0,0\ncsp 5\nlsp2 1,\"" + pic + "\",400,300,100,100,0\nprint 1\n";
        for (int k = 0; k < 4; k++) s += Kanji(4 * r + k);
        s += "\\\n";
    }
    return s + "end\n";
}

TEST(PictureMemory, LongGamePeakStaysBounded) {
#if ORVA_CHECKED_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator holds freed memory back on purpose";
#endif
    // Where the heap's pieces fall depends on what was allocated before, the
    // paths among it: the game is played from folders of several name lengths.
    std::string root = MakeGameFolder();
    std::string a = Rgba800x600(3), b = Rgba800x600(7);
    for (std::string name : {"g", "gam", "game_", "game_fo", "game_fold"}) {
        std::string dir = root + "/" + name;
        long peak[2] = {0, 0};
        for (int i = 0; i < 2; i++) {
            int rounds = i == 0 ? 20 : 200;
            WriteGameFile(dir, "ovpng.dll", "");
            WriteGameFile(dir, "a.png", a);
            WriteGameFile(dir, "b.png", b);
            WriteGameFile(dir, "0.txt", LongGameScript(rounds));
            RunOptions opt;
            opt.click_waits = true;
            opt.real_timeout_s = 300;
            RunResult r = RunGame(dir, opt);
            ASSERT_EQ(r.status, 0) << name << ": " << r.err;
            ASSERT_TRUE(r.boxes.empty()) << name << ": " << r.boxes[0];
            peak[i] = r.peak_rss_kb;
        }
        EXPECT_LE(peak[1] - peak[0], 16 * 1024)
            << name << ": peak " << peak[0] / 1024 << " MB at 20 rounds, " << peak[1] / 1024 << " MB at 200";
    }
}

}  // namespace
