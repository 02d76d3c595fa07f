// boxicon.cpp - the icons of the message boxes, drawn with ImGui's shapes on
// a 32-unit square: a red disc with a white cross (error), an amber
// triangle with a black "!" (warning), a blue disc with a white "?"
// (question) or "i" (information).
#include <cmath>

#include "imgui.h"
#include "platform/messages.h"
#include "platform/sdl/sdl_internal.h"

static const ImU32 Red = IM_COL32(204, 36, 36, 255), Amber = IM_COL32(240, 176, 0, 255),
                   Blue = IM_COL32(32, 96, 200, 255), White = IM_COL32(255, 255, 255, 255),
                   Black = IM_COL32(0, 0, 0, 255);

bool BoxHasIcon(uint32_t flags) { return (flags & 0xF0) >= MB_ICONERROR && (flags & 0xF0) <= MB_ICONINFORMATION; }

void DrawBoxIcon(ImDrawList* dl, ImVec2 at, float size, uint32_t flags) {
    float s = size / 32;
    auto P = [&](float x, float y) { return ImVec2(at.x + x * s, at.y + y * s); };
    // A bar from a to b, `half` wide on each side.
    auto bar = [&](float ax, float ay, float bx, float by, float half, ImU32 col) {
        float dx = bx - ax, dy = by - ay, len = std::sqrt(dx * dx + dy * dy);
        float nx = -dy / len * half, ny = dx / len * half;
        dl->AddQuadFilled(P(ax + nx, ay + ny), P(bx + nx, by + ny), P(bx - nx, by - ny), P(ax - nx, ay - ny), col);
    };
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        dl->AddCircleFilled(P(16, 16), 15 * s, Red, 32);
        bar(10.5f, 10.5f, 21.5f, 21.5f, 2, White);
        bar(21.5f, 10.5f, 10.5f, 21.5f, 2, White);
        break;
    case MB_ICONWARNING:
        dl->AddTriangleFilled(P(16, 1.5f), P(31, 29.5f), P(1, 29.5f), Amber);
        dl->AddQuadFilled(P(14.2f, 10), P(17.8f, 10), P(17, 21), P(15, 21), Black);
        dl->AddCircleFilled(P(16, 25), 1.9f * s, Black, 12);
        break;
    case MB_ICONQUESTION:
        dl->AddCircleFilled(P(16, 16), 15 * s, Blue, 32);
        // The hook over the stem: an arc from the left round the top.
        dl->PathArcTo(P(16, 12), 5 * s, (float)M_PI, (float)M_PI * 2.4f, 16);
        dl->PathLineTo(P(16, 19.5f));
        dl->PathStroke(White, 0, 3.2f * s);
        dl->AddCircleFilled(P(16, 24.5f), 1.9f * s, White, 12);
        break;
    case MB_ICONINFORMATION:
        dl->AddCircleFilled(P(16, 16), 15 * s, Blue, 32);
        dl->AddCircleFilled(P(16, 9), 2.2f * s, White, 12);
        dl->AddRectFilled(P(14.3f, 13), P(17.7f, 24.5f), White);
        break;
    }
}
