// gui.cpp - the window menu, the modal dialogs, the debug window and the
// clipboard: the backend in use draws them (platform/sdl/gui.cpp,
// debugwin.cpp) or answers them from the events file (headless).
#include "platform/common/gui_backends.h"
#include "platform/common/menubar.h"

// A byte in 0x81–0x9F or 0xE0–0xFC starts a two-byte CP932 character; any other byte stands alone.
static bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Gives the length of the longest prefix of s, at most limit bytes, that does not split a two-byte
// character. For the bytes 0x82 0xA0 'a' with limit 1 the pair does not fit, so it returns 0; with
// limit 3 it returns 3. A lead byte in the last position of s counts as one byte.
size_t Cp932Cut(const char* s, size_t len, size_t limit) {
    size_t i = 0;
    while (i < len) {
        size_t n = IsLead((unsigned char)s[i]) && i + 1 < len ? 2 : 1;
        if (i + n > limit) break;
        i += n;
    }
    return i;
}

// The menu bar gets the entries first, whichever backend is in use; then the backend in use builds
// its own menu from them.
void PlatSetMenu(const std::vector<PlatMenuEntry>& entries, bool attached) {
    MenuBarSet(entries, attached);
    if (PlatIsHeadless()) HeadlessSetMenu(entries, attached);
    else GuiSetMenu(entries, attached);
}

int PlatInputDialog(const char* caption, const char* prompt, const char* button, std::string* text,
                    int limit, const PlatDialogSize* size, bool can_cancel, PlatRefuseAnswer refuse, void* user) {
    // Made before the backend is chosen, so it lasts for the whole dialog on both paths, headless
    // retries included, and ends at every return.
    MenuBarModal modal;
    if (!PlatIsHeadless()) return GuiInputDialog(caption, prompt, button, text, limit, size, can_cancel, refuse, user);
    // Headless the dialog is answered afresh after each refusal.
    for (;;) {
        int r = HeadlessInputDialog(caption, prompt, text, limit, can_cancel);
        // The refuse callback is asked only when the answer is IDOK and a callback was given. A
        // null result accepts the answer, and a cancel is returned unchecked.
        const char* refusal = r == IDOK && refuse ? refuse(*text, user) : nullptr;
        if (!refusal) return r;
        // The refusal text is shown as an owned error box, and then the headless dialog is
        // answered again.
        PlatMessageBox(refusal, caption, MB_OK | MB_ICONERROR, true);
    }
}

void PlatSliderDialog(const char* caption, PlatSlider* sliders, int count, int width,
                      void (*moved)(const PlatSlider*, int, void*), void* user) {
    // With no sliders the function returns before the modal guard, so neither backend shows a
    // dialog.
    if (count <= 0) return;
    MenuBarModal modal;
    if (PlatIsHeadless()) HeadlessSliderDialog(caption, sliders, count, moved, user);
    else GuiSliderDialog(caption, sliders, count, width, moved, user);
}

int PlatListDialog(const char* caption, const char* const* items, int count, int selected,
                   const char* ok_label, const char* cancel_label, bool drop_down) {
    // A negative count is treated as an empty list.
    if (count < 0) count = 0;
    MenuBarModal modal;
    // The headless answer is given only the caption and the count; the items, selection and labels
    // are passed only to the GUI.
    if (PlatIsHeadless()) return HeadlessListDialog(caption, count);
    return GuiListDialog(caption, items, count, selected, ok_label, cancel_label, drop_down);
}

int PlatComboDialog(const char* caption, const char* const* items, int count, int selected,
                    std::string* text, int limit, const char* ok_label, const char* cancel_label) {
    if (count < 0) count = 0;
    MenuBarModal modal;
    if (PlatIsHeadless()) return HeadlessComboDialog(caption, items, count, text, limit);
    return GuiComboDialog(caption, items, count, selected, text, limit, ok_label, cancel_label);
}

void PlatTextFieldOpen(int left, int top, int width, int height, int font_w, int font_h, const char* text) {
    // Headless, the field keeps only its text; the position and font size matter only to the GUI.
    if (PlatIsHeadless()) HeadlessTextFieldOpen(text);
    else GuiTextFieldOpen(left, top, width, height, font_w, font_h, text);
}

std::string PlatTextFieldText() { return PlatIsHeadless() ? HeadlessTextFieldText() : GuiTextFieldText(); }

void PlatTextFieldSetText(const char* cp932) {
    if (PlatIsHeadless()) HeadlessTextFieldSetText(cp932);
    else GuiTextFieldSetText(cp932);
}

void PlatTextFieldFocus() {
    // Focus exists only in the GUI; headless, this does nothing.
    if (!PlatIsHeadless()) GuiTextFieldFocus();
}

int PlatTextFieldKey() { return PlatIsHeadless() ? HeadlessTextFieldKey() : GuiTextFieldKey(); }

void PlatSetClipboardText(const char* cp932) {
    // A null text copies an empty string. Both backends receive UTF-8, converted here from CP932.
    std::string utf8 = Cp932ToUtf8(cp932 ? cp932 : "");
    if (PlatIsHeadless()) HeadlessSetClipboard(utf8);
    else GuiSetClipboard(utf8);
}

void PlatDebugWindowOpen(int left, int top, const char* caption, const char* check_label,
                         void (*changed)(bool, bool)) {
    // Null caption and label become empty strings, so neither backend receives a null.
    if (!caption) caption = "";
    if (!check_label) check_label = "";
    if (PlatIsHeadless()) HeadlessDebugWindowOpen(left, top, caption, check_label, changed);
    else DebugWindowOpen(left, top, caption, check_label, changed);
}

void PlatDebugWindowText(const char* cp932) {
    if (!cp932) cp932 = "";
    if (PlatIsHeadless()) HeadlessDebugWindowText(cp932);
    else DebugWindowText(cp932);
}

void PlatDebugWindowClose() {
    if (PlatIsHeadless()) HeadlessDebugWindowClose();
    else DebugWindowClose();
}

void PlatWindowPosition(int* left, int* top) {
    // The position starts at 0,0, and either out pointer may be null.
    int x = 0, y = 0;
    if (PlatIsHeadless()) HeadlessWindowPosition(&x, &y);
    else SdlWindowPosition(&x, &y);
    if (left) *left = x;
    if (top) *top = y;
}

void PlatTextFieldClose() {
    if (PlatIsHeadless()) HeadlessTextFieldClose();
    else GuiTextFieldClose();
}
