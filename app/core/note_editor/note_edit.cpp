/*
 * Subclasses each note's rich edit control. ZettlyEditProc finds the note's state in the window's
 * user data and brackets any message that may change the text. Every other message goes through
 * HandleEditMessage, which hands OLE messages to OleFirst while an object document exists, lets
 * LineColumnFirst update the line/column tip, and then lets Dispatch route the message to a
 * handler; most handlers end by calling the control's previous procedure. A single edit toolbar is
 * shared by all notes and moved to whichever note takes the focus. The toolbar, each note's check
 * list and the tip are shown, hidden, placed and faded through WM_USER codes sent to the control
 * itself.
 */
#include "note_edit.h"

#include <richedit.h>
#include <windowsx.h>

#include <string>

#include "core/editing_features.h"
#include "core/core_ids.h"
#include "editor_caret.h"
#include "editor_commands.h"
#include "editor_menu.h"
#include "editor_rules.h"
#include "text_walk.h"
#include "transparency.h"
#include "core/notes_table/zettly_settings.h"
#include "core/notes_table/zettly_slots.h"

// Created on the first focus of any note and then reattached to each note that takes the focus, so
// it belongs to one slot at a time.
HWND EditToolbarWindow;
// Either table may be null; OnEditKeyDown then skips it.
NoteKeyTables NoteKeys;

// EM_GETLINE needs the buffer size in its first WORD, so CaretLine's buffer has room for this many
// characters plus one; longer lines are cut to this length.
enum { CONSOLE_LINE_CHARS = 1023 };

// Makes OnEditChar drop the next WM_CHAR once and clear the flag; a null state does nothing.
void SwallowNextEditChar(ZettlyEditState *state)
{
    if (state)
        state->swallowNextChar = TRUE;
}

// Calls the control's own procedure directly, so the message does not pass through this file's
// handlers again.
static LRESULT Default(HWND edit, ZettlyEditState *s, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcA(s->previous, edit, message, wParam, lParam);
}

static BOOL InPlaceActive(void)
{
    return Editing().objectActiveInPlace();
}

// Returning FALSE stops the enumeration, so out holds the first child found, or stays as the
// caller set it when there is none.
static BOOL CALLBACK FirstChildEnumProc(HWND child, LPARAM out)
{
    if (out)
        *(HWND *)out = child;
    return FALSE;
}

// Null for a slot outside 0..ZETTLY_LAST_NOTE_SLOT, so every caller checks before using the
// record.
static ZettlyRecord *NoteOf(ZettlyEditState *s)
{
    if (s->slot < 0 || s->slot > ZETTLY_LAST_NOTE_SLOT)
        return nullptr;
    return &ZettlyTable[s->slot];
}

static void RefreshCaretAndBar(HWND edit)
{
    UpdateZettlyCaret(edit, FALSE);
    Editing().refreshEditBar(EditToolbarWindow, edit);
}

// A failed EM_EXGETSEL leaves the range at 0..0, which callers read as an empty selection.
static CHARRANGE Selection(HWND edit)
{
    CHARRANGE sel = {0, 0};
    SendMessageA(edit, EM_EXGETSEL, 0, (LPARAM)&sel);
    return sel;
}

// ---------------------------------------------------------------- line/column

static void UpdateLineColumn(HWND edit, ZettlyEditState *s, UINT message)
{
    // TrackCaretEnd keeps the previous selection ends in the state to decide which end the caret
    // is on. The tip's text is rebuilt only when the caret moved, unless the message is something
    // other than a mouse move.
    CHARRANGE sel = Selection(edit);
    CaretTrack track = {s->lastStart, s->lastEnd, s->caretEnd};
    bool moved = TrackCaretEnd(&track, sel.cpMin, sel.cpMax);
    s->lastStart = track.lastStart;
    s->lastEnd = track.lastEnd;
    s->caretEnd = track.caretEnd;
    HWND tip = s->lineColumn;
    if (message != WM_MOUSEMOVE || moved) {
        LONG caret = s->caretEnd;
        LONG line = (LONG)SendMessageA(edit, EM_EXLINEFROMCHAR, 0, caret);
        LONG lineStart = (LONG)SendMessageA(edit, EM_LINEINDEX, line, 0);
        if (lineStart < 0) {
            // Select All ends behind the control's last paragraph mark, on a
            // line that the control counts but has no start for: that end is
            // shown as the end of the text, where Ctrl+End puts the caret.
            while (lineStart < 0 && line > 0)
                lineStart = (LONG)SendMessageA(edit, EM_LINEINDEX, --line, 0);
            if (lineStart < 0)
                line = lineStart = 0;
            caret = lineStart + (LONG)SendMessageA(edit, EM_LINELENGTH, lineStart, 0);
        }
        char text[64];
        FormatLineColumn(text, sizeof text, line, caret, lineStart);
        SetWindowTextA(tip, text);
    }
    // The tip is repainted and shown on every tracked message, even when its text stayed the same.
    InvalidateRect(tip, nullptr, TRUE);
    if (!IsWindowVisible(tip))
        ShowWindow(tip, SW_SHOWNOACTIVATE);
    UpdateWindow(tip);
}

// Runs before Dispatch and never answers a message. It only hides the tip on losing focus or
// deactivation, and refreshes it on the input messages while this control has the focus.
static void LineColumnFirst(HWND edit, ZettlyEditState *s, UINT message, WPARAM wParam)
{
    HWND tip = s->lineColumn;
    ZettlyRecord *z = NoteOf(s);
    switch (message) {
    case WM_KILLFOCUS:
        ShowWindow(tip, SW_HIDE);
        break;
    case WM_ACTIVATEAPP:
        if (!wParam)
            ShowWindow(tip, SW_HIDE);
        break;
    case WM_WINDOWPOSCHANGED:
        // A rolled-up note shows no text, so its tip is not repainted on moves.
        if (z && !z->rolledUp)
            InvalidateRect(tip, nullptr, TRUE);
        break;
    case WM_SETFOCUS:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        if (GetFocus() == edit)
            UpdateLineColumn(edit, s, message);
        break;
    case WM_USER:
        if (wParam == EDIT_REALIGN) {
            InvalidateRect(tip, nullptr, TRUE);
            UpdateWindow(tip);
        }
        break;
    }
}

// ---------------------------------------------------------------- OLE objects

// Returns true when the message is answered here.
static bool OleFirst(HWND edit, ZettlyEditState *s, UINT message, WPARAM wParam, LPARAM lParam,
                     LRESULT *result)
{
    // Only a focus gained during in-place activation is answered here; every other message also
    // reaches Dispatch.
    switch (message) {
    case WM_SETFOCUS:
        Editing().richOleFocusActiveObject();
        if (InPlaceActive()) {
            // With an object active in place, the focus goes straight to the control. This skips
            // OnEditSetFocus, so the toolbar is not attached and the caret is not moved.
            SendMessageA(edit, WM_USER, EDIT_HIDE_COMPANIONS, 0);
            *result = Default(edit, s, message, wParam, lParam);
            return true;
        }
        break;
    case WM_SIZE:
        Editing().richOleResizeBorder(s->oleFrame);
        break;
    case WM_PAINT:
        // The control's own paint would not refresh the in-place object, so its first child window
        // is redrawn at once. Dispatch then leaves WM_PAINT to the control.
        if (InPlaceActive()) {
            HWND child = nullptr;
            EnumChildWindows(edit, FirstChildEnumProc, (LPARAM)&child);
            if (child)
                RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }
        break;
    case WM_ACTIVATEAPP:
        Editing().richOleFrameActivate((BOOL)wParam);
        break;
    case WM_COMMAND:
        Editing().richOleVerbCommand(s->oleDocument, LOWORD(wParam));
        break;
    }
    return false;
}

// ---------------------------------------------------------------- handlers

// Focus from a click lands the caret where the click was, also when the click
// itself went to the note window that took the activation. The control is
// told the place, not given a press of ours: Wine's control counts such a
// press with the real one that follows into a double click and selects the
// word, which the next key then replaces; and a press on a link opens it.
static bool PlaceCaretAtPointer(HWND edit, ZettlyEditState *s)
{
    // Fails when the pointer is outside the client area, for example when the focus came from the
    // keyboard. The caret then stays where it was.
    POINT at;
    RECT client;
    if (!GetCursorPos(&at) || !ScreenToClient(edit, &at) || !GetClientRect(edit, &client) ||
        !PtInRect(&client, at))
        return false;
    POINTL point = {at.x, at.y};
    // The place is asked of the control's own procedure and set through it, so none of this file's
    // selection, focus or click handlers see these two messages.
    LRESULT place = Default(edit, s, EM_CHARFROMPOS, 0, (LPARAM)&point);
    if (place < 0)
        return false;
    CHARRANGE caret = {(LONG)place, (LONG)place};
    Default(edit, s, EM_EXSETSEL, 0, (LPARAM)&caret);
    return true;
}

static LRESULT OnEditSetFocus(HWND edit, ZettlyEditState *s, WPARAM wParam, LPARAM lParam)
{
    // The toolbar is attached and realigned before the control takes the focus. The pointer
    // placement comes after, because the control's own focus handling may set the selection.
    if (!EditToolbarWindow)
        EditToolbarWindow = Editing().createEditBar();
    Editing().attachEditBar(EditToolbarWindow, s->slot);
    SendMessageA(edit, WM_USER, EDIT_REALIGN, 0);
    Default(edit, s, WM_SETFOCUS, wParam, lParam);
    // suppressFocusClick is set only by EDIT_TAKE_FOCUS, so focus given by code keeps the caret
    // where it was.
    if (!s->suppressFocusClick && PlaceCaretAtPointer(edit, s) && s->lineColumn)
        UpdateLineColumn(edit, s, WM_LBUTTONUP);
    RefreshCaretAndBar(edit);
    s->suppressFocusClick = FALSE;
    s->dragSeen = FALSE;
    // Marks the next press as the one that focused the note, so OnEditLButtonDown does not count
    // it toward auto-copy.
    s->clickCountdown = 1;
    return 0;
}

// True only for a window or edit control of another note. Focus moving to the toolbar or check
// list leaves the companions in view.
static bool IsOtherNoteWindow(HWND edit, HWND other)
{
    if (!other || other == edit)
        return false;
    return FindZettlyByWindow(other) >= 0 || FindZettlyByEdit(other) >= 0;
}

static LRESULT OnEditKillFocus(HWND edit, ZettlyEditState *s, WPARAM wParam, LPARAM lParam)
{
    if (IsOtherNoteWindow(edit, (HWND)wParam))
        SendMessageA(edit, WM_USER, EDIT_HIDE_COMPANIONS, 0);
    Default(edit, s, WM_KILLFOCUS, wParam, lParam);
    // Removes the calling thread's caret after the control has handled losing the focus.
    DestroyCaret();
    return 0;
}

static LRESULT OnEditKeyDown(HWND edit, ZettlyEditState *s, UINT message, WPARAM wParam,
                             LPARAM lParam)
{
    // While an object is active in place, keys go untranslated to the control. Otherwise the note
    // table is tried against the note window first and the edit table against the control second,
    // and a matched key never reaches the control.
    if (!InPlaceActive()) {
        MSG msg = {edit, message, wParam, lParam, 0, {0, 0}};
        msg.time = GetMessageTime();
        if (NoteKeys.note && TranslateAcceleratorA(s->note, NoteKeys.note, &msg))
            return 0;
        if (NoteKeys.edit && TranslateAcceleratorA(edit, NoteKeys.edit, &msg))
            return 0;
    }
    LRESULT result = Default(edit, s, message, wParam, lParam);
    RefreshCaretAndBar(edit);
    return result;
}

static std::string CaretLine(HWND edit)
{
    // A line of -1 means the line holding the caret, or the selection's start.
    LONG line = (LONG)SendMessageA(edit, EM_LINEFROMCHAR, (WPARAM)-1, 0);
    char buffer[CONSOLE_LINE_CHARS + 1];
    *(WORD *)buffer = CONSOLE_LINE_CHARS;
    LRESULT got = SendMessageA(edit, EM_GETLINE, line, (LPARAM)buffer);
    // EM_GETLINE writes no terminator and may fail, so the count is clamped to the buffer before
    // the string is built from it.
    if (got < 0 || got > CONSOLE_LINE_CHARS)
        got = 0;
    return std::string(buffer, (size_t)got);
}

// The typed line goes to the interpreter; the line and the line end before it
// are selected so the interpreter's answer replaces them.
static void SendConsoleLine(HWND edit, ZettlyEditState *s)
{
    std::string line = CaretLine(edit);
    while (!line.empty() && IsLineEndChar(line.back()))
        line.pop_back();
    line += "\r\n";
    StripConsolePrompt(&line);
    CutAfterFirstCrLf(&line);

    CHARRANGE sel = Selection(edit);
    LONG caretLine = (LONG)SendMessageA(edit, EM_EXLINEFROMCHAR, 0, sel.cpMax);
    LONG from = sel.cpMax;
    while (from > 0 && (LONG)SendMessageA(edit, EM_EXLINEFROMCHAR, 0, from) >= caretLine)
        --from;
    CHARRANGE typed = {from, sel.cpMax};
    SendMessageA(edit, EM_EXSETSEL, 0, (LPARAM)&typed);
    Editing().consoleWrite(s->slot, line.c_str());
}

static LRESULT OnEditChar(HWND edit, ZettlyEditState *s, WPARAM wParam, LPARAM lParam)
{
    if (InPlaceActive())
        return Default(edit, s, WM_CHAR, wParam, lParam);
    // Checked before the note modes, so a swallowed Enter triggers neither the calculator nor the
    // console.
    if (s->swallowNextChar) {
        s->swallowNextChar = FALSE;
        return 0;
    }
    ZettlyRecord *z = NoteOf(s);
    // Enter in calculator mode and Enter or line feed in console mode are not typed into the text;
    // the note's operation runs instead.
    if (z && z->calculatorMode && wParam == '\r') {
        Editing().runEditTextOp(s->note);
        return 0;
    }
    if (z && z->consoleMode && (wParam == '\r' || wParam == '\n')) {
        SendConsoleLine(edit, s);
        return 0;
    }
    LRESULT result = Default(edit, s, WM_CHAR, wParam, lParam);
    RefreshCaretAndBar(edit);
    return result;
}

// The cut and copy are posted, so they run after the current button message has been handled and
// the control has settled its selection. Shift alone with a release cuts the selection. The first
// click after focus never copies, because the countdown is then still positive; Ctrl, or auto-copy
// after a drag or a later click, copies.
static void AutoCopy(HWND edit, ZettlyEditState *s, WPARAM keys)
{
    CHARRANGE sel = Selection(edit);
    bool selected = sel.cpMin != sel.cpMax;
    if (keys == MK_SHIFT && selected) {
        PostMessageA(edit, WM_CUT, 0, 0);
    } else if (s->clickCountdown <= 0 &&
               (keys == MK_CONTROL || (ZettlyInfo.autoCopy && s->dragSeen)) && selected) {
        PostMessageA(edit, WM_COPY, 0, 0);
    }
    s->dragSeen = FALSE;
}

static LRESULT OnEditLButtonDown(HWND edit, ZettlyEditState *s, WPARAM wParam, LPARAM lParam)
{
    // The countdown goes 1 to 0 on the focusing press, then alternates between -1 and 0. Only the
    // focusing press is kept from marking a drag.
    if (!InPlaceActive() && s->clickCountdown <= 0)
        s->dragSeen = TRUE;
    s->clickCountdown = s->clickCountdown >= 0 ? s->clickCountdown - 1 : 0;
    LRESULT result = Default(edit, s, WM_LBUTTONDOWN, wParam, lParam);
    RefreshCaretAndBar(edit);
    return result;
}

static LRESULT OnEditLButtonUp(HWND edit, ZettlyEditState *s, WPARAM wParam, LPARAM lParam)
{
    if (!InPlaceActive())
        AutoCopy(edit, s, wParam);
    LRESULT result = Default(edit, s, WM_LBUTTONUP, wParam, lParam);
    RefreshCaretAndBar(edit);
    return result;
}

static LRESULT OnEditDoubleClick(HWND edit, ZettlyEditState *s, WPARAM wParam, LPARAM lParam)
{
    // A double click always counts as a drag, so the word it selects is copied when auto-copy is
    // on.
    s->clickCountdown = 0;
    s->dragSeen = TRUE;
    LRESULT result = Default(edit, s, WM_LBUTTONDBLCLK, wParam, lParam);
    AutoCopy(edit, s, wParam);
    RefreshCaretAndBar(edit);
    return result;
}

static LRESULT OnEditRButtonUp(HWND edit, ZettlyEditState *s, WPARAM wParam, LPARAM lParam)
{
    if (InPlaceActive())
        return Default(edit, s, WM_RBUTTONUP, wParam, lParam);
    POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(edit, &at);
    // Shift with a right release opens the note window's menu, and Ctrl pastes. Each is instead of
    // the editor menu.
    if (wParam == MK_SHIFT) {
        // The note menu opens at a screen point.
        SendMessageA(s->note, WM_CONTEXTMENU, 4, MAKELPARAM(at.x, at.y));
        return 0;
    }
    if (wParam == MK_CONTROL) {
        PostMessageA(edit, WM_PASTE, 0, 0);
        return 0;
    }
    // Set for as long as the menu runs, so Dispatch stops the control from setting the cursor
    // meanwhile.
    s->contextMenuOpen = TRUE;
    ShowEditorContextMenu(edit, s, at.x, at.y);
    s->contextMenuOpen = FALSE;
    return 0;
}

static void ShowCompanion(HWND window, BOOL show)
{
    if (window)
        ShowWindow(window, show ? SW_SHOWNOACTIVATE : SW_HIDE);
}

// The shared toolbar is hidden only while it is attached to this slot. The slot's check list is
// hidden in any case.
void HideStripCompanions(int slot)
{
    if (slot < 0 || slot > ZETTLY_LAST_NOTE_SLOT)
        return;
    if (EditToolbarWindow && Editing().editBarSlot(EditToolbarWindow) == slot)
        ShowCompanion(EditToolbarWindow, FALSE);
    ShowCompanion(ZettlyTable[slot].checkListWindow, FALSE);
}

static void AlignCheckList(ZettlyRecord *z)
{
    HWND list = z->checkListWindow;
    RECT note, own;
    if (!list || !GetWindowRect(z->window, &note) || !GetWindowRect(list, &own))
        return;
    // Keeps the list's own size and puts its top-left corner at the note window's top-right
    // corner.
    MoveWindow(list, note.right, note.top, own.right - own.left, own.bottom - own.top, TRUE);
    if (!IsWindowVisible(list))
        ShowWindow(list, SW_SHOWNOACTIVATE);
}

static void ApplyCompanionAlpha(HWND window, int slot)
{
    if (window)
        ApplyZettlyAlpha(window, slot);
}

// Each code except EDIT_GET_TOOLBAR also reaches the control after its work here.
static LRESULT OnEditUser(HWND edit, ZettlyEditState *s, WPARAM code, LPARAM lParam)
{
    ZettlyRecord *z = NoteOf(s);
    switch (code) {
    case EDIT_REALIGN:
        if (z && !z->rolledUp) {
            if (EditToolbarWindow)
                Editing().placeEditBar(EditToolbarWindow, s->slot);
            AlignCheckList(z);
        }
        break;
    case EDIT_HIDE_COMPANIONS:
        ShowCompanion(EditToolbarWindow, FALSE);
        if (z)
            ShowCompanion(z->checkListWindow, FALSE);
        break;
    case EDIT_SHOW_COMPANIONS:
        if (z && !z->rolledUp) {
            ShowCompanion(EditToolbarWindow, TRUE);
            ShowCompanion(z->checkListWindow, TRUE);
        }
        break;
    case EDIT_ALPHA_COMPANIONS:
        if (z) {
            ApplyCompanionAlpha(EditToolbarWindow, s->slot);
            ApplyCompanionAlpha(z->checkListWindow, s->slot);
        }
        break;
    case EDIT_GET_TOOLBAR:
        // Answered without the control, which has no use for this code.
        return (LRESULT)EditToolbarWindow;
    case EDIT_ALPHA_LINE_COLUMN:
        if (z)
            ApplyCompanionAlpha(s->lineColumn, s->slot);
        break;
    case EDIT_TAKE_FOCUS:
        // The flag makes OnEditSetFocus leave the caret alone for this one focus change.
        s->suppressFocusClick = TRUE;
        ShowCompanion(s->lineColumn, FALSE);
        SetFocus(edit);
        ShowCompanion(s->lineColumn, TRUE);
        break;
    }
    return Default(edit, s, WM_USER, code, lParam);
}

static LRESULT OnEditCommand(HWND edit, ZettlyEditState *s, WPARAM wParam, LPARAM lParam)
{
    int id = LOWORD(wParam);
    // Commands in the note's range go to the note window; the rest run as editor commands.
    if (id >= NOTE_COMMAND_FIRST && id <= NOTE_COMMAND_LAST)
        SendMessageA(s->note, WM_COMMAND, wParam, lParam);
    else
        RunEditorCommand(edit, s, wParam, lParam);
    // A command may destroy the control, for example by closing its note, so the control is not
    // called on a window that no longer exists.
    if (!IsWindow(edit))
        return 0;
    return Default(edit, s, WM_COMMAND, wParam, lParam);
}

static LRESULT OnEditMeasureItem(HWND edit, ZettlyEditState *s, WPARAM wParam, LPARAM lParam)
{
    // Group items sit in a range of their own, so the ID decides which window measures and draws
    // the item.
    MEASUREITEMSTRUCT *item = (MEASUREITEMSTRUCT *)lParam;
    // The note menu hangs in this menu too; its group items belong to the note.
    if (item && item->CtlType == ODT_MENU && item->itemID >= CMD_ADD_TO_GROUP_FIRST &&
        item->itemID <= CMD_ADD_TO_GROUP_LAST)
        return SendMessageA(s->note, WM_MEASUREITEM, wParam, lParam);
    if (MeasureEditorMenuItem(edit, item))
        return TRUE;
    return Default(edit, s, WM_MEASUREITEM, wParam, lParam);
}

static LRESULT OnEditDrawItem(HWND edit, ZettlyEditState *s, WPARAM wParam, LPARAM lParam)
{
    const DRAWITEMSTRUCT *item = (const DRAWITEMSTRUCT *)lParam;
    if (item && item->CtlType == ODT_MENU && item->itemID >= CMD_ADD_TO_GROUP_FIRST &&
        item->itemID <= CMD_ADD_TO_GROUP_LAST)
        return SendMessageA(s->note, WM_DRAWITEM, wParam, lParam);
    if (DrawEditorMenuItem(edit, s, item))
        return TRUE;
    return Default(edit, s, WM_DRAWITEM, wParam, lParam);
}

// Whether the control is about to undo or redo: by the messages, or by its
// own keys, Ctrl+Z and Ctrl+Y.
static bool UndoesOrRedoes(UINT message, WPARAM wParam)
{
    if (message == EM_UNDO || message == WM_UNDO || message == EM_REDO)
        return true;
    // 0x8000 is the key-down bit. Alt is excluded so that AltGr, which reports Ctrl with Alt, does
    // not count.
    return message == WM_KEYDOWN && (wParam == 'Z' || wParam == 'Y') &&
           (GetKeyState(VK_CONTROL) & 0x8000) && !(GetKeyState(VK_MENU) & 0x8000);
}

static LRESULT Dispatch(HWND edit, ZettlyEditState *s, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Wine's control marks a web address it detects only after it has closed
    // the edit's undo step, and the next undo then fails the control's own
    // check and ends the program. Closing the typing first takes the marking
    // into a step of its own.
    if (UndoesOrRedoes(message, wParam))
        Default(edit, s, EM_STOPGROUPTYPING, 0, 0);
    switch (message) {
    case WM_DESTROY:
        // Hides the companions only when the shared toolbar belongs to this note, since another
        // note may own it by now.
        if (EditToolbarWindow && Editing().editBarSlot(EditToolbarWindow) == s->slot)
            SendMessageA(edit, WM_USER, EDIT_HIDE_COMPANIONS, 0);
        break;
    case WM_SIZE:
        // While an object is active in place the companions are hidden, otherwise realigned to the
        // new size.
        SendMessageA(edit, WM_USER, InPlaceActive() ? EDIT_HIDE_COMPANIONS : EDIT_REALIGN, 0);
        break;
    case WM_SETFOCUS:
        return OnEditSetFocus(edit, s, wParam, lParam);
    case WM_KILLFOCUS:
        return OnEditKillFocus(edit, s, wParam, lParam);
    case WM_PAINT:
        // During in-place activation the control paints alone. Otherwise the caret is redrawn
        // after the text, since painting would cover it.
        if (InPlaceActive())
            break;
        Default(edit, s, message, wParam, lParam);
        if (GetFocus() == edit)
            UpdateZettlyCaret(edit, FALSE);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased and leaves all drawing to WM_PAINT.
        return 1;
    case WM_ACTIVATEAPP:
        if (!wParam && EditToolbarWindow)
            SendMessageA(edit, WM_USER, EDIT_HIDE_COMPANIONS, 0);
        break;
    case WM_SETCURSOR:
        if (s->contextMenuOpen)
            return 0;
        break;
    case WM_MOUSEACTIVATE:
        if (!InPlaceActive()) {
            CHARRANGE sel = Selection(edit);
            // The focus is taken here only without a selection, because OnEditSetFocus then moves
            // the caret to the pointer, and with a selection that would clear it.
            if (sel.cpMin == sel.cpMax)
                SetFocus(edit);
        }
        break;
    case WM_DRAWITEM:
        return OnEditDrawItem(edit, s, wParam, lParam);
    case WM_MEASUREITEM:
        return OnEditMeasureItem(edit, s, wParam, lParam);
    case WM_HELP:
        OpenHelpFile();
        return TRUE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return OnEditKeyDown(edit, s, message, wParam, lParam);
    case WM_KEYUP: {
        LRESULT result = Default(edit, s, message, wParam, lParam);
        RefreshCaretAndBar(edit);
        return result;
    }
    case WM_CHAR:
        return OnEditChar(edit, s, wParam, lParam);
    case WM_MOUSEMOVE:
        if (!InPlaceActive() && (wParam & MK_LBUTTON))
            s->dragSeen = TRUE;
        break;
    case WM_LBUTTONDOWN:
        return OnEditLButtonDown(edit, s, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        return OnEditDoubleClick(edit, s, wParam, lParam);
    case WM_LBUTTONUP:
        return OnEditLButtonUp(edit, s, wParam, lParam);
    case WM_RBUTTONUP:
        return OnEditRButtonUp(edit, s, wParam, lParam);
    case WM_COMMAND:
        return OnEditCommand(edit, s, wParam, lParam);
    case WM_USER:
        // Only codes up to EDIT_TAKE_FOCUS are handled here; higher WM_USER codes go straight to
        // the control.
        if (wParam <= EDIT_TAKE_FOCUS)
            return OnEditUser(edit, s, wParam, lParam);
        break;
    }
    return Default(edit, s, message, wParam, lParam);
}

static LRESULT HandleEditMessage(HWND edit, ZettlyEditState *s, UINT message, WPARAM wParam,
                                 LPARAM lParam)
{
    // OLE handling comes first, because an answered in-place focus message must reach neither the
    // tip nor Dispatch.
    if (s->oleDocument) {
        LRESULT result;
        if (OleFirst(edit, s, message, wParam, lParam, &result))
            return result;
    }
    if (s->lineColumn)
        LineColumnFirst(edit, s, message, wParam);
    return Dispatch(edit, s, message, wParam, lParam);
}

static ZettlyEditState *StateOf(HWND edit)
{
    // Null until the state is stored, and after it is removed. ZettlyEditProc then falls back to
    // DefWindowProcA.
    return (ZettlyEditState *)GetWindowLongPtrA(edit, GWLP_USERDATA);
}

void MarkNoteTextChanged(HWND edit)
{
    ZettlyEditState *s = edit ? StateOf(edit) : nullptr;
    // Raising the count makes the next save take this note's text afresh.
    if (s)
        ++s->text.changes;
}

void HoldLoadedNoteText(HWND edit, const uint8_t *rtf, size_t size)
{
    ZettlyEditState *s = edit ? StateOf(edit) : nullptr;
    // The text is kept only when the control is subclassed and the size fits the DWORD that
    // HoldNoteText takes.
    if (s && s->previous && size <= 0xFFFFFFFFu)
        HoldNoteText(edit, s->previous, &s->text, (const char *)rtf, (DWORD)size);
}

LRESULT CALLBACK ZettlyEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    ZettlyEditState *s = StateOf(edit);
    if (!s || !s->previous)
        return DefWindowProcA(edit, message, wParam, lParam);
    // This message carries a MemoryWriter in lParam and is answered by TakeNoteText without the
    // handlers.
    if (message == TakeNoteTextMessage())
        return TakeNoteText(edit, s->previous, &s->text, (MemoryWriter *)lParam);
    if (!MayChangeNoteText(message, wParam))
        return HandleEditMessage(edit, s, message, wParam, lParam);
    // Counted on both sides: a save while the message is handled (from a
    // dialog it opens) and a save after it both take the text afresh.
    NoteTextChanging(&s->text);
    LRESULT result = HandleEditMessage(edit, s, message, wParam, lParam);
    // The handler may have destroyed the control and its state. The closing count is made only
    // while the same state is still attached.
    if (StateOf(edit) == s)
        NoteTextChanged(&s->text);
    return result;
}
