// lookback.cpp - the lookback viewer.  A page is drawn straight into
// DestSurface over the text window's background (the compositor leaves the
// glyphs out while LookbackShown), laid out as the text display lays it out:
// line breaks, automatic wraps with the line-break rules, ruby groups.  The
// glyph renderer also writes the text layers; the viewer keeps a copy of
// them and puts it back on every way out, so the page under it survives.
#include "text/lookback.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/script.h"
#include "core/sjis.h"
#include "core/startup.h"
#include "graphics/compose.h"
#include "graphics/draw.h"
#include "graphics/effect.h"
#include "graphics/imagetag.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "platform/platform.h"
#include "sound/voices.h"
#include "text/backlog.h"
#include "text/glyph.h"
#include "text/kinsoku.h"
#include "text/ruby.h"
#include "text/textline.h"
#include "text/textwindow.h"
#include "ui/idlewait.h"
#include "ui/input_state.h"
#include "ui/mainwindow.h"
#include "ui/menu.h"

// Opens the lookback viewer. ShowLookback checks that the backlog holds committed pages, then
// RunViewer builds a Viewer and shows the newest page, page 1, through ShowPage. ShowPage
// recomposes the window's background, draws the page's text with DrawPageText and the two page
// buttons with DrawButtons. Mouse moves, the wheel, the page keys and clicks then drive the loop:
// a page turn redraws, while a click off the buttons, a right click or Escape closes it. A reset
// request leaves at once. BackupTextLayer and RestoreTextLayer keep a separate copy of the same
// layers for the system menus.
uint32_t LookbackColor = 0xFFFF40;
// Slots 0 and 1 hold the older-page button's hovered and plain pictures, and slots 2 and 3 the
// newer-page button's, as DrawButtons picks them.
Surface LookbackButtons[4];
// When nonzero, the sprites LookbackUpSprite and LookbackDownSprite act as the buttons instead of
// these pictures, with cell 1 as the hovered look.
int32_t LookbackSpMode = 0;
int32_t LookbackUpSprite = 0, LookbackDownSprite = 0;

// The page number on screen, where 1 is the newest; 0 while no viewer is open.
static int PageShown = 0;

void LoadDefaultLookbackButtons() {
    static const char* const names[4] = {"uoncur.bmp", "uoffcur.bmp", "doncur.bmp", "doffcur.bmp"};
    // Missing files load as blank pictures only during the loop, and the caller's setting then
    // returns; slots that already hold a picture are left alone.
    int32_t blank = BlankIfMissing;
    BlankIfMissing = 1;
    for (int i = 0; i < 4; i++)
        if (!HasPicture(&LookbackButtons[i])) LoadSurface(&LookbackButtons[i], names[i]);
    BlankIfMissing = blank;
}

int LookbackPageShown() { return PageShown; }

void ClearLookbackShown() {
    LookbackShown = 0;
    PageShown = 0;
}

// ---- the text-layer backup of the system menus ------------------------------

static Surface LayerBackup;
static std::vector<uint8_t> GlyphBackup;
static int32_t LayerBackupEmpty = 1;  // nothing kept: RestoreTextLayer does nothing

void BackupTextLayer() {
    // Any earlier backup is dropped first; when no screen-sized surface can be made, the backup
    // stays marked empty, so RestoreTextLayer does nothing. The glyph layer is copied as one byte
    // per screen pixel.
    DestroySurface(&LayerBackup);
    LayerBackupEmpty = 1;
    if (!CreateSurface(&LayerBackup, ScreenWidth, ScreenHeight)) return;
    LayerBackupEmpty = 0;
    if (HasPicture(&TextColorSurface))
        BltToSurface(&LayerBackup, 0, 0, ScreenWidth, ScreenHeight, &TextColorSurface, 0, 0);
    if (GlyphLayer) GlyphBackup.assign(GlyphLayer, GlyphLayer + (size_t)ScreenWidth * ScreenHeight);
}

void RestoreTextLayer() {
    if (LayerBackupEmpty) return;
    if (HasPicture(&TextColorSurface))
        BltToSurface(&TextColorSurface, 0, 0, ScreenWidth, ScreenHeight, &LayerBackup, 0, 0);
    // The size check skips the glyph copy when the kept copy does not match the current screen,
    // for example when GlyphLayer was null at backup time.
    if (GlyphLayer && GlyphBackup.size() == (size_t)ScreenWidth * ScreenHeight)
        memcpy(GlyphLayer, GlyphBackup.data(), GlyphBackup.size());
}

void ClearSystemMenuActive() { SystemMenuActive = 0; }

// ---- the viewer -------------------------------------------------------------

namespace {

// The viewer's own copy of the text layers, the screen under the two
// picture buttons, and its state while open.
struct Viewer {
    Surface layers;
    std::vector<uint8_t> glyphs;
    // The screen pixels under each picture button, saved before the first draw so that a redraw
    // with another picture, or with none, starts from the page beneath.
    Surface under[2];
    bool underSaved[2] = {};
    int32_t buttonX[2] = {}, buttonY[2] = {};
    int page = 1, count = 0;
    int hovered = 0;  // 1 the older-page button, -1 the newer-page button
    // The text window's rectangle clamped to the screen, set by RunViewer.
    ScreenRect window{};

    Viewer() {
        // The copies are taken at construction, before ShowPage draws over the layers.
        if (CreateSurface(&layers, ScreenWidth, ScreenHeight) && HasPicture(&TextColorSurface))
            BltToSurface(&layers, 0, 0, ScreenWidth, ScreenHeight, &TextColorSurface, 0, 0);
        if (GlyphLayer) glyphs.assign(GlyphLayer, GlyphLayer + (size_t)ScreenWidth * ScreenHeight);
    }
    // Every way out: the layers back, the flag down.
    ~Viewer() {
        if (HasPicture(&layers) && HasPicture(&TextColorSurface))
            BltToSurface(&TextColorSurface, 0, 0, ScreenWidth, ScreenHeight, &layers, 0, 0);
        if (GlyphLayer && glyphs.size() == (size_t)ScreenWidth * ScreenHeight)
            memcpy(GlyphLayer, glyphs.data(), glyphs.size());
        DestroySurface(&layers);
        DestroySurface(&under[0]);
        DestroySurface(&under[1]);
        ClearLookbackShown();
        SelectTextGlyphFont();
    }
};

void ShowRect(int32_t l, int32_t t, int32_t r, int32_t b) {
    // Clamps an inclusive rectangle to the screen and presents it. A rectangle wholly off the
    // screen, such as left 700 on a 640-wide screen, has right clamped to 639 below its left and
    // is skipped.
    ScreenRect rect{l < 0 ? 0 : l, t < 0 ? 0 : t, r > ScreenWidth - 1 ? ScreenWidth - 1 : r,
                    b > ScreenHeight - 1 ? ScreenHeight - 1 : b};
    if (rect.right >= rect.left && rect.bottom >= rect.top) DrawDestToWindow(&rect);
}

// The page's layout state.
struct Pen {
    int32_t x = 0, y = 0;
    bool wrapped = false;  // the last move was an automatic wrap
    bool perLine = false;  // RubyPerLine page with ruby: wraps add the ruby height
    // One ruby line's height from RubyGlyphSize, added at each line break only when perLine is
    // set.
    int32_t rh = 0;
};

void LineBreak(Pen& p) {
    // Vertical text starts its next column at the top, one advance to the left; horizontal text
    // returns to the left edge and moves down a line, plus the ruby height on per-line ruby pages.
    if (VerticalText) {
        p.y = TextOriginY;
        p.x -= TextCharAdvance;
    } else {
        p.x = TextOriginX;
        p.y += TextLineAdvance + (p.perLine ? p.rh : 0);
    }
}

// The two-byte characters after position i (ruby readings left out).
int Ahead(const char* t, size_t i, unsigned short* chars, int max) {
    int n = 0;
    bool reading = false;
    // The scan stops at max characters, after 128 bytes, or at a single-byte character other than
    // the ruby marks. Reading characters between '/' and ')' are stepped over without being
    // counted, so only base characters reach KinsokuKeep.
    for (size_t j = i; t[j] && n < max && j < i + 128;) {
        unsigned char c = (unsigned char)t[j];
        if (!EnglishMode && c == '/') reading = true;
        else if (!EnglishMode && c == ')') reading = false;
        if (IsSjisLead(c) && t[j + 1]) {
            if (!reading) chars[n++] = (unsigned short)(c << 8 | (unsigned char)t[j + 1]);
            j += 2;
        } else {
            if (c != '(' && c != '/' && c != ')') break;
            j++;
        }
    }
    return n;
}

// The page in the window rectangle `win` (clamped to the screen).
void DrawPageText(const char* t, bool ruby, const ScreenRect& win) {
    int32_t rw = 0, rh = 0;
    // rw and rh become the size of one ruby glyph for the text font.
    RubyGlyphSize(TextFontWidth, TextFontHeight, &rw, &rh);
    Pen p;
    p.rh = rh;
    // Per-line ruby spacing applies only to a page with ruby drawn, RubyPerLine set and RubyOn
    // off.
    p.perLine = ruby && RubyPerLine && !RubyOn;
    if (VerticalText) {
        p.x = TextOriginX + (TextColumns - 1) * TextCharAdvance + (ruby ? TextFontWidth - TextCharAdvance : 0);
        p.y = TextOriginY;
    } else {
        p.x = TextOriginX;
        // Horizontal text starts lower by the gap left for ruby above the first line, and by one
        // more ruby line on per-line pages.
        p.y = TextOriginY + (ruby ? TextLineAdvance - TextFontHeight : 0) + (p.perLine ? rh : 0);
    }
    bool shadow = TextShadow && ShadeDistanceOn;
    int32_t lastColumn = TextOriginX + (TextColumns - 1) * TextCharAdvance;
    int32_t lastRow = TextOriginY + (TextRows - 1) * TextLineAdvance;
    // The right end of a full line: a ruby group that would reach it moves to the next line first.
    int64_t lineEnd = (int64_t)TextCharAdvance * TextColumns + TextOriginX;
    SelectTextGlyphFont();

    int32_t rubyX = 0, rubyY = 0, excess = 0, base = 0;
    size_t readingStart = 0;
    bool inReading = false;
    for (size_t i = 0; t[i];) {
        unsigned char c = (unsigned char)t[i];
        // Both '\n' and '\\' end a line, but one that comes right after an automatic wrap is
        // absorbed, so no empty line appears.
        if (c == '\n' || c == '\\') {
            if (!p.wrapped) LineBreak(p);
            p.wrapped = false;
            i++;
            continue;
        }
        // A "(base/reading)" group's base width w and reading length n are counted in two-byte
        // characters from the positions of the slash and the ')'. For "(漢字/かんじ)", 4 bytes give w =
        // 2 and 6 bytes give n = 3. A '(' with no '/' and ')' after it is skipped.
        if (!EnglishMode && c == '(') {
            const char* slash = strchr(t + i + 1, '/');
            const char* close = slash ? strchr(slash + 1, ')') : nullptr;
            if (!close) {
                i++;
                continue;
            }
            int32_t w = (int32_t)(slash - (t + i) - 1) / 2, n = (int32_t)(close - slash - 1) / 2;
            excess = 0;
            if (!VerticalText) {
                int64_t reading = (int64_t)n * rw;
                // A reading wider than its base widens the group by RubyExcess, half of it before
                // the base and half after. The group wraps when the reading would reach lineEnd.
                if ((int64_t)w * TextCharAdvance < reading) {
                    if (p.x + TextCharAdvance + reading >= lineEnd) {
                        LineBreak(p);
                        p.wrapped = true;
                    }
                    excess = RubyExcess(w, n, rw, rh, TextFontWidth, TextFontHeight, false);
                } else if ((int64_t)TextCharAdvance * (w + 1) + p.x >= lineEnd) {
                    LineBreak(p);
                    p.wrapped = true;
                }
                rubyX = p.x;
                rubyY = p.y;
                p.x += excess / 2;
            } else {
                excess = RubyExcess(w, n, rw, rh, TextFontWidth, TextFontHeight, true);
                rubyX = p.x;
                rubyY = p.y;
                p.y += excess / 2;
            }
            base = w;
            i++;
            continue;
        }
        // At '/' the base is complete; the reading's bytes that follow are stepped over until ')'
        // draws them all at once.
        if (!EnglishMode && c == '/' && !inReading) {
            RubyBaseExtent = base * TextCharAdvance + excess;
            inReading = true;
            readingStart = i + 1;
            i++;
            continue;
        }
        if (!EnglishMode && c == ')' && inReading) {
            // At ')' the second half of the excess goes after the base, and the reading, from
            // readingStart up to the ')', is drawn at the group's starting pen position.
            inReading = false;
            if (VerticalText) p.y += excess / 2;
            else p.x += excess / 2;
            DrawRubyToScreen(t + readingStart, (int32_t)(i - readingStart), rubyX, rubyY, LookbackColor);
            i++;
            continue;
        }
        if (inReading) {
            i += t[i + 1] ? 2 : 1;
            continue;
        }
        // Any other character: a two-byte cell.
        if (!t[i + 1]) break;
        char cell[3] = {t[i], t[i + 1], 0};
        i += 2;
        // Only cells that touch the window rectangle are drawn, and each one is presented at once
        // together with its shadow offset.
        if (p.x + TextCharAdvance >= win.left && p.y + TextLineAdvance >= win.top && p.x <= win.right &&
            p.y <= win.bottom) {
            DrawGlyphCell(cell, p.x, p.y, TextFontWidth, TextFontHeight, LookbackColor, TextBold != 0, shadow);
            int32_t ex = shadow ? ShadeDistanceX : 0, ey = shadow ? ShadeDistanceY : 0;
            ShowRect(p.x, p.y, p.x + TextFontWidth + ex, p.y + TextFontHeight + ey);
        }
        p.wrapped = false;
        if (VerticalText) p.y += TextLineAdvance;
        else p.x += TextCharAdvance;
        unsigned short chars[64];
        int n = Ahead(t, i, chars, 64);
        // KinsokuKeep gives how many cells must stay together from here. The line wraps when that
        // many more cells would pass the last column, or the last row for vertical text. With keep
        // 2 and x one advance before the last column, x + 2 advances passes it, so the line wraps
        // now.
        int keep = KinsokuKeep(chars, n);
        bool wrap = VerticalText ? (int64_t)p.y + (int64_t)TextLineAdvance * keep > lastRow
                                 : (int64_t)p.x + (int64_t)TextCharAdvance * keep > lastColumn;
        if (wrap) {
            LineBreak(p);
            p.wrapped = true;
        }
    }
}

// Page numbers run from 1, the newest, up to count, the oldest.
bool OlderExists(const Viewer& v) { return v.page < v.count; }
bool NewerExists(const Viewer& v) { return v.page > 1; }

void DrawButtons(Viewer& v) {
    // A hover on a button that is not shown is dropped first.
    if (v.hovered == 1 && !OlderExists(v)) v.hovered = 0;
    if (v.hovered == -1 && !NewerExists(v)) v.hovered = 0;
    if (LookbackSpMode) {
        int ids[2] = {LookbackUpSprite, LookbackDownSprite};
        bool shown[2] = {OlderExists(v), NewerExists(v)};
        int hover[2] = {1, -1};
        ClearDirtyRect();
        for (int k = 0; k < 2; k++) {
            if (ids[k] < 0 || ids[k] >= SpriteCount) continue;
            Sprite& s = Sprites[ids[k]];
            // Marking the sprite before and after the change makes the dirty rectangle cover both
            // its old and its new look; only that rectangle is then recomposed and shown.
            MarkSpriteDirty(ids[k]);
            s.visible = shown[k] ? 1 : 0;
            s.surface.cell = v.hovered == hover[k] ? 1 : 0;
            MarkSpriteDirty(ids[k]);
        }
        ScreenRect dirty = DirtyRect;
        if (dirty.right >= dirty.left && dirty.bottom >= dirty.top) {
            ComposeScreen(&dirty);
            RunEffect("", EffectInstant, 0, &dirty);
        }
        return;
    }
    Surface* b = LookbackButtons;
    if (!HasPicture(&b[0])) return;
    // Both buttons take the size of picture 0.
    int32_t w = GetCellWidth(&b[0]), h = b[0].dib.height;
    // In the window's rectangle clamped to the screen.
    v.buttonX[0] = v.buttonX[1] = v.window.right - w;
    v.buttonY[0] = v.window.top;
    v.buttonY[1] = v.window.bottom - h;
    bool shown[2] = {OlderExists(v), NewerExists(v)};
    for (int k = 0; k < 2; k++) {
        // The screen under the button goes back before it is drawn again.
        if (v.underSaved[k]) {
            BltToSurface(&DestSurface, v.buttonX[k], v.buttonY[k], w, h, &v.under[k], 0, 0);
        } else if (CreateSurface(&v.under[k], w, h)) {
            BltToSurface(&v.under[k], 0, 0, w, h, &DestSurface, v.buttonX[k], v.buttonY[k]);
            v.underSaved[k] = true;
        }
        if (shown[k]) {
            bool hot = v.hovered == (k == 0 ? 1 : -1);
            Surface* pic = &b[k == 0 ? (hot ? 0 : 1) : (hot ? 2 : 3)];
            if (HasPicture(pic)) DrawSurface(pic, &DestSurface, v.buttonX[k], v.buttonY[k], nullptr);
        }
        // The button's area is presented even when the button is hidden, so the restored screen
        // shows.
        ShowRect(v.buttonX[k], v.buttonY[k], v.buttonX[k] + w - 1, v.buttonY[k] + h - 1);
    }
}

void ShowPage(Viewer& v, bool first) {
    PageShown = v.page;
    const char* text = BacklogCommittedPage(v.page);
    // Ruby groups are drawn when RubyOn is set, or when RubyPerLine is set and the page holds a
    // '('; they are never drawn in English mode.
    bool ruby = !EnglishMode && (RubyOn || (RubyPerLine && strchr(text, '(')));
    // Only the opening page hides a shown text window; page turns skip this.
    if (first && TextWindowShown) HideTextWindow();
    // The window's background only (LookbackShown), 2 pixels wider and taller.
    TextWindowComposed = 1;
    ScreenRect r{v.window.left, v.window.top, std::min(v.window.right + 2, ScreenWidth - 1),
                 std::min(v.window.bottom + 2, ScreenHeight - 1)};
    if (r.right >= r.left && r.bottom >= r.top) {
        ComposeScreen(&r);
        // Only the opening page plays the window effect; later pages appear at once.
        if (first) RunEffect(WindowEffectImage, WindowEffect, WindowEffectDuration, &r);
        else RunEffect("", EffectInstant, 0, &r);
    }
    // The buttons drawn before are gone with the recomposed window.
    v.underSaved[0] = v.underSaved[1] = false;
    // The button highlight brought up to date, unless mode_tavelo.
    if (!TaveloMode) {
        int32_t cx, cy;
        PlatCursorPos(&cx, &cy);
        // A mouse move posted at the cursor's position makes the loop work out the hovered button
        // again for the new page.
        PlatPostMessage(WM_MOUSEMOVE, 0, MakePointParam(cx, cy));
    }
    DrawPageText(text, ruby, v.window);
    DrawButtons(v);
}

// Returns 1 for the older-page button, -1 for the newer one and 0 for neither; a hidden button
// never counts.
int HoveredButton(const Viewer& v, int32_t x, int32_t y) {
    if (LookbackSpMode) {
        int ids[2] = {LookbackUpSprite, LookbackDownSprite};
        bool shown[2] = {OlderExists(v), NewerExists(v)};
        for (int k = 0; k < 2; k++) {
            if (!shown[k] || ids[k] < 0 || ids[k] >= SpriteCount) continue;
            const Sprite& s = Sprites[ids[k]];
            int32_t w = GetCellWidth(&s.surface), h = s.surface.dib.height;
            // Sprite buttons test inclusive edges, while the picture buttons below test strict
            // ones.
            if (x >= s.x && x <= s.x + w && y >= s.y && y <= s.y + h) return k == 0 ? 1 : -1;
        }
        return 0;
    }
    // The pictures stand in the window's rectangle clamped to the screen.
    const Surface* b = LookbackButtons;
    const ScreenRect& r = v.window;
    if (OlderExists(v) && HasPicture(&b[1])) {
        int32_t w = GetCellWidth(&b[1]), h = b[1].dib.height;
        if (x > r.right - w && x < r.right && y > r.top && y < r.top + h) return 1;
    }
    if (NewerExists(v) && HasPicture(&b[3])) {
        int32_t w = GetCellWidth(&b[3]), h = b[3].dib.height;
        if (x > r.right - w && x < r.right && y > r.bottom - h && y < r.bottom) return -1;
    }
    return 0;
}

void PlaySound(const std::string& name) {
    // An empty name plays nothing.
    if (!name.empty()) PlayClickVoice(name.c_str());
}

void Close(Viewer& v) {
    // Pending clicks are cleared so the closing click is not left pending after the viewer ends.
    // Sprite buttons are hidden here; the layers come back in the Viewer's destructor.
    Clicked = 0;
    RightClicked = 0;
    if (TextWindowShown) HideTextWindow();
    TextWindowComposed = 1;
    if (LookbackSpMode) {
        for (int id : {LookbackUpSprite, LookbackDownSprite})
            if (id >= 0 && id < SpriteCount) Sprites[id].visible = 0;
    }
    (void)v;
}

}  // namespace

// The viewer's loop: 1 when the player closed it, 0 for a reset request.
static int RunViewer() {
    // The Viewer copies the layers before anything is drawn, and its destructor puts them back on
    // every return below, including the reset return.
    Viewer v;
    v.count = BacklogCommittedCount();
    v.window = {std::max(TextWindowLeft, 0), std::max(TextWindowTop, 0), std::min(TextWindowRight, ScreenWidth - 1),
                std::min(TextWindowBottom, ScreenHeight - 1)};
    ShowPage(v, true);

    // Pending button-up and character messages are discarded so that they are not read as viewer
    // input.
    PlatRemoveAll(WM_LBUTTONUP);
    PlatRemoveAll(WM_CHAR);
    // The click or right click that opened the viewer must not close it.
    Clicked = 0;
    RightClicked = 0;
    uint32_t lastKeyTurn = 0;
    // A newly pressed turning key turns at once while armed; held down, it turns again every 125
    // ms, and releasing all turning keys arms it again.
    bool keyArmed = true;
    for (;;) {
        if (ResetRequested) return 0;
        bool got = PumpMessage();
        int turn = 0;
        if (got && LastMessage == WM_MOUSEMOVE) {
            int h = HoveredButton(v, LastX, LastY);
            if (h != v.hovered) {
                v.hovered = h;
                DrawButtons(v);
            }
        } else if (got && LastMessage == WM_MOUSEWHEEL) {
            // The wheel's direction arrives in LastX, and a positive value turns to an older page.
            turn = LastX > 0 ? 1 : -1;
        } else {
            // Page Down and Down go newer, Page Up and Up go older; when both kinds are held,
            // older wins.
            bool newer = (GetForegroundKeyState(VK_NEXT) | GetForegroundKeyState(VK_DOWN)) & 0x8000;
            bool older = (GetForegroundKeyState(VK_PRIOR) | GetForegroundKeyState(VK_UP)) & 0x8000;
            if (!newer && !older) {
                keyArmed = true;
            } else {
                uint32_t now = PlatTicks();
                if (keyArmed || now - lastKeyTurn >= 125) {
                    keyArmed = false;
                    lastKeyTurn = now;
                    turn = older ? 1 : -1;
                }
            }
        }
        // A turn past either end is cancelled, so the page stays within 1..count.
        if (turn == 1 && !OlderExists(v)) turn = 0;
        if (turn == -1 && !NewerExists(v)) turn = 0;
        bool turned = turn != 0;
        // A click on a shown button turns the way its hover says, and a click anywhere else closes
        // the viewer.
        if (!turned && Clicked) {
            Clicked = 0;
            if (v.hovered == 0) {
                Close(v);
                break;
            }
            turn = v.hovered;
        }
        if (turn) {
            PlaySound(LookbackVoice);
            v.page += turn;
            ShowPage(v, false);
            continue;
        }
        if (RightClicked || (GetForegroundKeyState(VK_ESCAPE) & 0x8000)) {
            // Escape waits for its release before closing, so the held key is not seen again after
            // the viewer ends; a reset during the wait still returns 0.
            while (GetForegroundKeyState(VK_ESCAPE) & 0x8000) {
                if (!PumpMessage()) IdleFor(IdleNoLimit, 1, false);
                if (ResetRequested) return 0;
            }
            Close(v);
            break;
        }
        if (!got) {
            // A held turning key turns again 125 ms after its last turn.
            bool held = ((GetForegroundKeyState(VK_NEXT) | GetForegroundKeyState(VK_DOWN) |
                          GetForegroundKeyState(VK_PRIOR) | GetForegroundKeyState(VK_UP)) & 0x8000) != 0;
            // With no message, the loop idles until the next repeat is due while a turning key is
            // held, and otherwise idles without limit.
            IdleFor(held ? MsLeft(125, PlatTicks() - lastKeyTurn) : IdleNoLimit, 0, false);
        }
    }
    return 1;
}

int ShowLookback() {
    LookbackShown = 1;
    // With no committed page, the warning voice plays and 0 returns without drawing anything.
    if (BacklogCommittedCount() == 0) {
        PlaySound(MenuVoiceWarning);
        ClearLookbackShown();
        return 0;
    }
    // The viewer's end puts the layers back, so the window returns with its
    // text (a reset request leaves the screen as it is).
    if (!RunViewer()) return 0;
    // After a close the whole screen is recomposed and shown with the window effect.
    ComposeScreen(nullptr);
    RunEffect(WindowEffectImage, WindowEffect, WindowEffectDuration, nullptr);
    return 1;
}
