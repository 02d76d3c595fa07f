// sprite_commands.cpp - the commands of the three picture tables: load,
// move, show, hide, clear and query sprites, rotated sprites and standing
// pictures, and their settings.  Commands change the tables and grow
// DirtyRect; only print, ld, cl, tal and humanorder show the result.
#include "graphics/sprite_commands.h"

#include <cstring>

#include "core/command_messages.h"
#include "core/command_targets.h"
#include "core/core_messages.h"
#include "core/error.h"
#include "core/readers.h"
#include "core/script.h"
#include "core/sjis.h"
#include "core/variables.h"
#include "save/journal.h"
#include "graphics/compose.h"
#include "graphics/effect.h"
#include "graphics/imagetag.h"
#include "graphics/picture_memory.h"
#include "graphics/sprite.h"
#include "graphics/sprite_messages.h"
#include "text/textwindow.h"

// Operand helpers.

static int ReadSpriteNumber() {
    int32_t n = ReadIntExpr();
    // A number outside 0..SpriteCount-1 raises a script error.
    if (n < 0 || n >= SpriteCount) ScriptError(CapError, MsgSpriteRange);
    return n;
}

static int ReadSprite2Number() {
    int32_t n = ReadIntExpr();
    // The same check, made against the rotated-sprite table's size.
    if (n < 0 || n >= Sprite2Count) ScriptError(CapError, MsgSpriteRange);
    return n;
}

static void MarkWholeScreen() { AddDirtyRect(0, ScreenWidth, 0, ScreenHeight); }

// A layer sprite changes the whole screen; any other its own area.
static void MarkSpriteArea(int n) {
    // The layer test reads the sprite's current tag, so callers mark before clearing or changing
    // the tag.
    if (LayerSlotOfTag(Sprites[n].tag) >= 0)
        MarkWholeScreen();
    else
        MarkSpriteDirty(n);
}

// Moves add as 32-bit registers do: wrapping, never undefined.
static int32_t AddWrapped(int32_t a, int32_t b) { return (int32_t)((uint32_t)a + (uint32_t)b); }

// Takes 64 bits so that base plus offset cannot overflow before the clamp: 255 + 2147483647 still
// fits.
static int32_t Clamp255(int64_t v) { return v < 0 ? 0 : v > 255 ? 255 : (int32_t)v; }

// Copies a tag into a table's field, cut on a character boundary.
static void CopyTag(char* field, const char* tag) { CopySjisBounded(field, SpriteTagSize, tag); }

// ", effect" behind ld, cl, tal and humanorder.
static void EffectOperand() {
    ExpectComma();
    RunEffectOperand();
}

// The standing-picture slot of a position letter, or -1.
static int HumanSlotOfLetter(char c) {
    switch (c) {
    case 'l': case 'L': return 0;
    case 'c': case 'C': return 1;
    case 'r': case 'R': return 2;
    default: return -1;
    }
}

// The next character as a position letter (blanks skipped).
static char ReadPositionLetter() {
    char c = SkipBlanks();
    // The letter is consumed only when there is one; at the end of the operands nothing is
    // skipped.
    if (c) ReadPosition++;
    return c;
}

// Upright sprites.

// lsp, msp, amsp, vsp and their rotated forms are journaled commands: what
// they change of the savepoint image is recorded before it changes.
static void JournalSprite(Sprite& s) {
    JournalFixedText(s.tag);
    JournalInt(&s.x);
    JournalInt(&s.y);
    JournalInt(&s.visible);
    JournalInt(&s.surface.cell);
    JournalInt(&s.surface.alpha);
}

static void LoadSprite(bool shown) {
    HideTextWindow();
    int n = ReadSpriteNumber();
    Sprite& s = Sprites[n];
    // Journaled before any field changes, so the values recorded are the old ones.
    JournalSprite(s);
    // The old area is marked before the tag and position change, so the picture being replaced
    // gets redrawn away.
    if (s.visible && s.tag[0]) MarkSpriteArea(n);
    ExpectComma();
    char tag[StrValueSize];
    ReadStrExpr(tag, sizeof tag);
    // A tag beginning with '*' takes no coordinates and keeps the sprite's current x and y.
    if (tag[0] != '*') {
        ExpectComma();
        s.x = ReadIntExpr();
        ExpectComma();
        s.y = ReadIntExpr();
    }
    // The tag is copied first because LoadSurface loads from s.tag.
    CopyTag(s.tag.Edit(), tag);
    LoadSurface(&s.surface, s.tag);
    s.visible = shown ? 1 : 0;
    if (SkipBlanks() == ',') {
        ExpectComma();
        // Stored as given; drawing clamps it to -1..255.
        s.surface.alpha = ReadIntExpr();
    }
    // The new area is marked only when shown; lsph leaves the sprite hidden and the screen
    // untouched.
    if (shown) MarkSpriteArea(n);
}

void Cmd_lsp() { LoadSprite(true); }
void Cmd_lsph() { LoadSprite(false); }

// Empties sprite n (its area marked when shown); true when it held a
// picture, now freed.
static bool ClearSprite(int n) {
    Sprite& s = Sprites[n];
    // Marked while the tag is still set, because the layer test reads it.
    if (s.visible) MarkSpriteArea(n);
    s.tag.Edit()[0] = 0;
    // Read before ReleaseSurface drops the picture.
    bool freed = HasPicture(&s.surface);
    ReleaseSurface(&s.surface);
    return freed;
}

void Cmd_csp() {
    HideTextWindow();
    int32_t n = ReadIntExpr();
    bool freed = false;
    // -1 clears every sprite that has a tag and moves each one to -1000, -1000; untagged sprites
    // are left alone.
    if (n == -1) {
        for (int i = 0; i < SpriteCount; i++) {
            if (!Sprites[i].tag[0]) continue;
            freed |= ClearSprite(i);
            Sprites[i].x = Sprites[i].y = -1000;
        }
    } else {
        if (n < 0 || n >= SpriteCount) ScriptError(CapError, MsgSpriteRange);
        if (Sprites[n].tag[0]) freed = ClearSprite(n);
    }
    // Receives whether any picture was actually freed.
    ReturnFreeMemoryPaced(freed);
}

void Cmd_vsp() {
    HideTextWindow();
    int n = ReadSpriteNumber();
    ExpectComma();
    int32_t flag = ReadIntExpr();
    Sprite& s = Sprites[n];
    // A sprite without a tag ignores vsp, and nothing is journaled.
    if (!s.tag[0]) return;
    JournalInt(&s.visible);
    int32_t old = s.visible;
    s.visible = flag;
    // Any value is stored as given. The area is marked only when the value differs, so vsp n,1 on
    // a shown sprite adds nothing to DirtyRect.
    if (old != flag) MarkSpriteArea(n);
}

static void MoveSprite(bool relative) {
    HideTextWindow();
    int n = ReadSpriteNumber();
    Sprite& s = Sprites[n];
    // Moving an empty sprite is a script error, not a no-op.
    if (!s.tag[0]) ScriptErrorF(CapError, FmtUndefinedSprite, n);
    ExpectComma();
    int32_t x = ReadIntExpr();
    ExpectComma();
    int32_t y = ReadIntExpr();
    JournalInt(&s.x);
    JournalInt(&s.y);
    // Alpha is journaled even when no alpha operand follows, because whether one does is known
    // only later.
    JournalInt(&s.surface.alpha);
    // Marked before and after the move, so both the vacated area and the new one are redrawn.
    if (s.visible) MarkSpriteArea(n);
    s.x = relative ? AddWrapped(s.x, x) : x;
    s.y = relative ? AddWrapped(s.y, y) : y;
    if (s.visible) MarkSpriteArea(n);
    if (SkipBlanks() == ',') {
        ExpectComma();
        int32_t a = ReadIntExpr();
        // Relative alpha starts from 255 when alpha is -1 (none): msp n,0,0,-55 on such a sprite
        // gives 200. Either form is clamped to 0..255.
        int64_t base = s.surface.alpha == -1 ? 255 : s.surface.alpha;
        s.surface.alpha = Clamp255(relative ? base + a : a);
    }
}

void Cmd_msp() { MoveSprite(true); }
void Cmd_amsp() { MoveSprite(false); }

void Cmd_allsphide() {
    // These flags affect every sprite at once, so each of the four commands marks the whole
    // screen.
    AllSpritesHidden = 1;
    MarkWholeScreen();
}
void Cmd_allspresume() {
    AllSpritesHidden = 0;
    MarkWholeScreen();
}
void Cmd_allsp2hide() {
    Sprite2Hidden = 1;
    MarkWholeScreen();
}
void Cmd_allsp2resume() {
    Sprite2Hidden = 0;
    MarkWholeScreen();
}

void Cmd_sphide() {
    int32_t first = ReadIntExpr();
    ExpectComma();
    int32_t last = ReadIntExpr();
    // Stored as given, with no ordering or range check.
    HiddenSpriteFirst = first;
    HiddenSpriteLast = last;
    MarkWholeScreen();
}

void Cmd_spresume() {
    // First lies above last, so no sprite number falls inside the range.
    HiddenSpriteFirst = 9999;
    HiddenSpriteLast = -9999;
    MarkWholeScreen();
}

// Loads the sprite's tag anew: an emptied surface tag defeats the loader's
// same-tag rule, so the file is read again.
void Cmd_spreload() {
    int32_t n = ReadIntExpr();
    if (n == -1) {
        // The text window's picture, when it has one.
        if (WindowColor == -1 && WindowImageTag[0]) {
            WindowImage.tag[0] = 0;
            LoadSurface(&WindowImage, WindowImageTag);
        }
        return;
    }
    if (n < 0 || n >= SpriteCount) ScriptError(CapError, MsgSpriteRange);
    Sprite& s = Sprites[n];
    if (!s.tag[0]) return;
    // Only the surface's tag is emptied; the sprite's own tag stays as the name to load.
    s.surface.tag[0] = 0;
    LoadSurface(&s.surface, s.tag);
}

void Cmd_getspmode() {
    int var = ReadIntTarget("getspmode", SufFirstInt);
    ExpectComma();
    int n = ReadSpriteNumber();
    StoreIntVar(var, Sprites[n].visible);
}

void Cmd_getsppos() {
    int n = ReadSpriteNumber();
    ExpectComma();
    int vx = ReadIntTarget("getsppos", SufSecondIntKanji);
    ExpectComma();
    int vy = ReadIntTarget("getsppos", SufThirdInt);
    StoreIntVar(vx, Sprites[n].x);
    StoreIntVar(vy, Sprites[n].y);
}

void Cmd_getspsize() {
    int n = ReadSpriteNumber();
    ExpectComma();
    int vw = ReadIntTarget("getspsize", SufSecondInt);
    ExpectComma();
    int vh = ReadIntTarget("getspsize", SufThirdInt);
    const Surface& s = Sprites[n].surface;
    // The width of one cell (halved again in alpha mode by GetCellWidth); the height is the whole
    // picture's.
    StoreIntVar(vw, GetCellWidth(&s));
    StoreIntVar(vh, s.dib.height);
    if (SkipBlanks() == ',') {
        ExpectComma();
        int vc = ReadIntTarget("getspsize", SufFourthInt);
        // cellCount as stored, which may be 0 where drawing uses 1.
        StoreIntVar(vc, s.cellCount);
    }
}

// Rotated sprites.

static void LoadSprite2(bool shown, int32_t blend) {
    HideTextWindow();
    int n = ReadSprite2Number();
    Sprite2& s = Sprites2[n];
    // blend is 0, 1 or 2 according to the command variant: plain, add or sub.
    s.blend = blend;
    if (s.visible) MarkSprite2Dirty(n);
    ExpectComma();
    char tag[StrValueSize];
    ReadStrExpr(tag, sizeof tag);
    // The operands come in this order: cx, cy, xscale, yscale, rotation.
    int32_t v[5];
    for (int32_t& x : v) {
        ExpectComma();
        x = ReadIntExpr();
    }
    s.cx = v[0], s.cy = v[1], s.xscale = v[2], s.yscale = v[3], s.rotation = v[4];
    CopyTag(s.tag.Edit(), tag);
    LoadSurface(&s.surface, s.tag);
    // Unlike lsp, alpha resets to 255 when no alpha operand follows.
    s.surface.alpha = 255;
    if (SkipBlanks() == ',') {
        ExpectComma();
        s.surface.alpha = ReadIntExpr();  // drawing clamps it
    }
    s.visible = shown ? 1 : 0;
    if (shown) MarkSprite2Dirty(n);
}

void Cmd_lsp2() { LoadSprite2(true, 0); }
void Cmd_lsph2() { LoadSprite2(false, 0); }
void Cmd_lsp2add() { LoadSprite2(true, 1); }
void Cmd_lsph2add() { LoadSprite2(false, 1); }
void Cmd_lsp2sub() { LoadSprite2(true, 2); }
void Cmd_lsph2sub() { LoadSprite2(false, 2); }

static bool ClearSprite2(int n) {
    Sprite2& s = Sprites2[n];
    if (s.visible) MarkSprite2Dirty(n);
    s.tag.Edit()[0] = 0;
    bool freed = HasPicture(&s.surface);
    ReleaseSurface(&s.surface);
    return freed;
}

void Cmd_csp2() {
    HideTextWindow();
    int32_t n = ReadIntExpr();
    bool freed = false;
    if (n == -1) {
        for (int i = 0; i < Sprite2Count; i++) {
            if (!Sprites2[i].tag[0]) continue;
            // -1 clears every tagged rotated sprite and moves its centre to -1000, -1000.
            freed |= ClearSprite2(i);
            Sprites2[i].cx = Sprites2[i].cy = -1000;
        }
    } else {
        if (n < 0 || n >= Sprite2Count) ScriptError(CapError, MsgSpriteRange);
        if (Sprites2[n].tag[0]) freed = ClearSprite2(n);
    }
    ReturnFreeMemoryPaced(freed);
}

void Cmd_vsp2() {
    HideTextWindow();
    int n = ReadSprite2Number();
    ExpectComma();
    int32_t flag = ReadIntExpr();
    Sprite2& s = Sprites2[n];
    // An untagged rotated sprite ignores vsp2, just as vsp does.
    if (!s.tag[0]) return;
    JournalInt(&s.visible);
    int32_t old = s.visible;
    s.visible = flag;
    if (old != flag) MarkSprite2Dirty(n);
}

// One turn is taken off or added, no more.
static int32_t NormaliseRotation(int64_t r) {
    // Worked: 350 + 30 = 380 gives 20 and -30 gives 330, but 800 gives 440, because only one turn
    // is taken off.
    if (r >= 360)
        r -= 360;
    else if (r < 0)
        r += 360;
    return (int32_t)r;
}

static void MoveSprite2(bool relative) {
    HideTextWindow();
    int n = ReadSprite2Number();
    Sprite2& s = Sprites2[n];
    if (!s.tag[0]) ScriptErrorF(CapError, FmtUndefinedSprite2, n);
    int32_t v[5];
    for (int32_t& x : v) {
        ExpectComma();
        x = ReadIntExpr();
    }
    // All six fields are journaled before any of them changes.
    for (ImageInt* p : {&s.cx, &s.cy, &s.xscale, &s.yscale, &s.rotation, &s.surface.alpha}) JournalInt(p);
    if (s.visible) MarkSprite2Dirty(n);
    if (relative) {
        s.cx = AddWrapped(s.cx, v[0]), s.cy = AddWrapped(s.cy, v[1]);
        s.xscale = AddWrapped(s.xscale, v[2]), s.yscale = AddWrapped(s.yscale, v[3]);
        // The sum is taken in 64 bits, so two large rotations cannot overflow before normalising.
        s.rotation = NormaliseRotation((int64_t)s.rotation + v[4]);
    } else {
        s.cx = v[0], s.cy = v[1], s.xscale = v[2], s.yscale = v[3];
        // Absolute rotations are normalised as well: amsp2 with 370 stores 10.
        s.rotation = NormaliseRotation(v[4]);
    }
    if (s.visible) MarkSprite2Dirty(n);
    if (SkipBlanks() == ',') {
        ExpectComma();
        int32_t a = ReadIntExpr();
        // As in msp, an alpha of -1 counts as 255 for a relative change.
        int64_t base = s.surface.alpha == -1 ? 255 : s.surface.alpha;
        s.surface.alpha = Clamp255(relative ? base + a : a);
    }
}

void Cmd_msp2() { MoveSprite2(true); }
void Cmd_amsp2() { MoveSprite2(false); }

// Standing pictures.

static void HideTextWindowForHumans() {
    // WindowKeptForHumans lets ld, cl and tal leave the text window shown.
    if (!WindowKeptForHumans) HideTextWindow();
}

void Cmd_ld() {
    HideTextWindowForHumans();
    int slot = HumanSlotOfLetter(ReadPositionLetter());
    ExpectComma();
    char tag[StrValueSize];
    ReadStrExpr(tag, sizeof tag);
    // An unknown letter still consumes the tag and effect operands but changes no slot.
    if (slot >= 0) {
        Human& h = Humans[slot];
        // Marked before and after loading, so both the old picture's area and the new one's are
        // redrawn.
        MarkHumanDirty(slot);
        CopyTag(h.name, tag);
        LoadSurface(&h.surface, h.name);
        // humanpos and underline take any value: wrap instead of overflowing.
        h.x = AddWrapped(HumanCentreX[slot], -(GetCellWidth(&h.surface) / 2));
        h.y = AddWrapped(HumanBaseline, -h.surface.dib.height);
        MarkHumanDirty(slot);
    }
    EffectOperand();
}

static void ClearHuman(int slot) {
    Human& h = Humans[slot];
    MarkHumanDirty(slot);
    ReleaseSurface(&h.surface);
    h.name[0] = 0;
}

void Cmd_cl() {
    HideTextWindowForHumans();
    char c = ReadPositionLetter();
    // 'a' clears all HumanCount slots; any other unknown letter clears nothing.
    if (c == 'a' || c == 'A') {
        for (int i = 0; i < HumanCount; i++) ClearHuman(i);
    } else {
        int slot = HumanSlotOfLetter(c);
        if (slot >= 0) ClearHuman(slot);
    }
    EffectOperand();
}

void Cmd_tal() {
    HideTextWindowForHumans();
    int slot = HumanSlotOfLetter(ReadPositionLetter());
    ExpectComma();
    int32_t a = ReadIntExpr();
    if (slot >= 0) {
        // Clamped at once, unlike lsp's stored alpha: 300 becomes 255 and -5 becomes 0.
        Humans[slot].surface.alpha = Clamp255(a);
        MarkHumanDirty(slot);
    }
    EffectOperand();
}

void Cmd_humanz() {
    int32_t n = ReadIntExpr();
    if (n < 0 || n > 999) ScriptError(CapError, MsgHumanzRange);
    // Only stored; nothing is marked.
    HumanZ = n;
}

void Cmd_humanorder() {
    char text[StrValueSize];
    ReadStrExpr(text, sizeof text);
    CopySjisBounded(HumanOrder, HumanOrderSize, text);
    // The order decides how all standing pictures overlap, so the whole screen is marked.
    MarkWholeScreen();
    EffectOperand();
}

void Cmd_humanpos() {
    int32_t v[HumanCount];
    // All values are read before any is stored.
    for (int i = 0; i < HumanCount; i++) {
        if (i) ExpectComma();
        v[i] = ReadIntExpr();
    }
    // Only later ld calls place pictures by these centres; pictures already shown keep their x.
    for (int i = 0; i < HumanCount; i++) HumanCentreX[i] = v[i];
}

// Used by later ld calls; standing pictures already shown do not move.
void Cmd_underline() { HumanBaseline = ReadIntExpr(); }

void Cmd_transmode() {
    char word[WordBufferSize];
    ReadWord(word);
    // Any word other than leftup, copy or alpha is a syntax error.
    if (strcmp(word, "leftup") == 0)
        DefaultTransMode = TransLeftUp;
    else if (strcmp(word, "copy") == 0)
        DefaultTransMode = TransCopy;
    else if (strcmp(word, "alpha") == 0)
        DefaultTransMode = TransAlpha;
    else
        ScriptErrorF(CapSyntax, MsgBadCommand, "transmode");
}
