// background_commands.cpp - the background (bg, bgalia, getbgname), the
// standing pictures' survival of allsphide (noteraseman) and the commands
// that show the composed screen (print, repaint).
#include "graphics/background_commands.h"

#include <strings.h>

#include <cstring>

#include "core/command_messages.h"
#include "core/command_targets.h"
#include "core/readers.h"
#include "core/script.h"
#include "core/variables.h"
#include "graphics/compose.h"
#include "graphics/effect.h"
#include "graphics/imagetag.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "text/textwindow.h"

// 0xRRGGBB as the fills take it (0x00BBGGRR).
static uint32_t ColorRefOf(uint32_t rgb) {
    // Swaps the red and blue bytes, so 0x112233 becomes 0x332211.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

static void FillBackground(uint32_t rgb) {
    FillSurfaceRect(&BgSurface, 0, 0, ScreenWidth, ScreenHeight, ColorRefOf(rgb));
}

void LoadBackgroundPicture(const char* tag) {
    LoadSurface(&BgSurface, tag);
    BgSurface.transMode = TransCopy;
    // Only the first cell's width is centred and copied, so a picture of several cells keeps just
    // its first one.
    int32_t cw = GetCellWidth(&BgSurface), h = BgSurface.dib.height;
    if (cw == ScreenWidth && h == ScreenHeight) return;
    // BgSurface is both the source and the surface rebuilt, so the picture is centred on cleared
    // WorkSurface first; a 400x300 picture on a 640x480 screen lands at 120,90.
    FillSurfaceRect(&WorkSurface, 0, 0, ScreenWidth, ScreenHeight, 0);
    BltToSurface(&WorkSurface, ScreenWidth / 2 - cw / 2, ScreenHeight / 2 - h / 2, cw, h,
                 &BgSurface, 0, 0);
    CreateSurface(&BgSurface, ScreenWidth, ScreenHeight);
    BltToSurface(&BgSurface, 0, 0, ScreenWidth, ScreenHeight, &WorkSurface, 0, 0);
}

// The string form: "black" and "white" in any case become colours, "#rrggbb"
// a colour, anything else an image tag.
static void SetBackgroundFromText() {
    char text[StrValueSize];
    ReadStrExpr(text, sizeof text);
    // Both words become hex text, so BgName keeps "#000000" or "#FFFFFF" and the fill below
    // handles them.
    if (strcasecmp(text, "black") == 0) strcpy(text, "#000000");
    if (strcasecmp(text, "white") == 0) strcpy(text, "#FFFFFF");
    AssignString(&BgName, text);
    if (text[0] == '#')
        FillBackground(ParseHexColor(text + 1));
    else
        LoadBackgroundPicture(text);
}

static void SetBackground() {
    if (SkipBlanks() == '"') {
        SetBackgroundFromText();
        return;
    }
    // An unquoted background gets a fresh surface sized by bgalia once it is set; x of -1 means
    // unset.
    if (BgAlia.x == -1)
        CreateSurface(&BgSurface, ScreenWidth, ScreenHeight);
    else
        CreateSurface(&BgSurface, BgAlia.width, BgAlia.height);
    if (ScriptBuffer[ReadPosition] == '#') {
        // The seven characters of "#rrggbb" are copied before ReadColor moves past them, so BgName
        // keeps the text as written.
        char name[8];
        memcpy(name, ScriptBuffer + ReadPosition, 7);
        name[7] = 0;
        uint32_t rgb = ReadColor();
        AssignString(&BgName, name);
        FillBackground(rgb);
        return;
    }
    int start = ReadPosition;
    char word[WordBufferSize];
    ReadWord(word);
    // Unlike the quoted form, only lower-case words are matched here.
    if (strcmp(word, "black") == 0 || strcmp(word, "white") == 0) {
        AssignString(&BgName, word);
        FillBackground(word[0] == 'b' ? 0x000000 : 0xFFFFFF);
        return;
    }
    // Rewinds so the word is read again as a string expression and taken as an image tag.
    ReadPosition = start;
    SetBackgroundFromText();
}

void Cmd_bg() {
    HideTextWindow();
    SetBackground();
    // A new background drops every standing picture.
    for (Human& h : Humans) {
        h.name[0] = 0;
        ReleaseSurface(&h.surface);
    }
    DirtyRect = ScreenRect{0, 0, ScreenWidth, ScreenHeight};
    ExpectComma();
    RunEffectOperand();
}

void Cmd_bgalia() {
    int32_t v[4];
    for (int i = 0; i < 4; i++) {
        if (i) ExpectComma();
        v[i] = ReadIntExpr();
    }
    BgAlia.x = v[0], BgAlia.y = v[1], BgAlia.width = v[2], BgAlia.height = v[3];
}

void Cmd_noteraseman() { NotEraseHumans = 1; }

void Cmd_getbgname() {
    int v = ReadStrTarget("getbgname", SufFirstStr);
    AssignString(&StrVariables[v], StringText(BgName));
}

void Cmd_print() { RunEffectOperand(); }

void Cmd_repaint() {
    // Composes the screen from its parts, then shows it with no transition.
    ComposeScreen(nullptr);
    RunEffect("", EffectInstant, 0, nullptr);
}
