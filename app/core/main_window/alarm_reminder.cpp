// The reminder (dialog 2000): on a thread of its own, one per due alarm.
// Everything it knows lives in its ReminderState; the record is written only
// while the slot still holds the note the reminder was opened for.
#include <windows.h>

#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/notes_table/alarm_rules.h"
#include "alarms.h"
#include "clock_seam.h"
#include "core/core_ids.h"
#include "core/note_window/roll_animation.h"
#include "core/notes_table/data_folder.h"
#include "core/notes_table/zettly_settings.h"
#include "core/notes_table/zettly_slots.h"
#include "core/note_window/note_window.h"
#include "sound_seam.h"
#include "ui_seams.h"

namespace {
// Allocated in OnReminderInit and kept in the dialog's DWLP_USER slot. Every later handler reaches
// it through StateOf, and OnReminderDestroy frees it.
struct ReminderState {
    int slot;
    // The alarm day decoded from the dialog parameter; Dismiss passes it to DismissAlarmDay.
    int day;
    HWND note; // the note's first window
    HWND textBox;
    // Client y where the note text box starts: the bottom of the delay box plus REMINDER_TEXT_GAP.
    int textTop;
    // The size after MakeTextBox cut the dialog. It serves as the collapsed size and as the
    // smallest size the user can drag to.
    RECT firstWindow;
    RECT firstClient;
    bool expanded;
    // True from Snooze until the snooze timer brings the dialog back; while it is set,
    // OnReminderPositionChanging keeps the dialog hidden.
    bool snoozed;
    // True while the single extra look-again timer is pending after the note was not found.
    bool lookedAgain;
    HFONT font;
    HBRUSH brush;
    COLORREF textColour;
    COLORREF backColour;
    HICON icons[2]; // collapsed, expanded: the module's shared icons, never destroyed
};
} // namespace

// Null before WM_INITDIALOG stores the state, after a failed allocation, and after
// OnReminderDestroy clears it.
static ReminderState *StateOf(HWND dialog)
{
    return (ReminderState *)GetWindowLongPtrA(dialog, DWLP_USER);
}

// The note's current window counts: one made again for new settings is
// still the note, a new note in a closed note's slot is not.
static ZettlyRecord *SameNote(const ReminderState *s)
{
    // Gives null when the slot has no window, when the reminder found no first window at start, or
    // when the slot's window leads to a different first window.
    ZettlyRecord *z = &ZettlyTable[s->slot];
    HWND window = z->window;
    return s->note && window && ZettlyFirstWindow(window) == s->note ? z : nullptr;
}

static void StartAlarmEffects(const ReminderState *s)
{
    // Nothing starts for a note that is no longer in the slot.
    ZettlyRecord *z = SameNote(s);
    if (!z)
        return;
    // A non-continuous alarm leaves the sound to the main window through MAIN_START_ALARM_SOUND. A
    // continuous one is looped from this thread with SND_LOOP, and only when sound effects are on.
    if (!z->alarmContinuous) {
        z->soundPlaying = 1;
        PostMessageA(MainWindow, WM_USER, MAIN_START_ALARM_SOUND, s->slot);
    } else if (ZettlyInfo.soundEffects) {
        PlayDataFolderSound(ZettlySounds.alarm, SND_LOOP | SND_ASYNC);
    }
    // Blinking is handed to the main window only for notes with blinkOn set.
    if (z->blinkOn) {
        z->blinking = 1;
        PostMessageA(MainWindow, WM_USER, MAIN_START_ALARM_BLINK, s->slot);
    }
}

// The sound stops whatever the sound setting says now: it may have been
// switched off while a looping alarm played.
static void StopAlarmEffects(const ReminderState *s)
{
    ZtPlaySound(nullptr, SND_ASYNC | SND_PURGE);
    // The flags are cleared only on the same note, so a new note in the slot keeps its own.
    if (ZettlyRecord *z = SameNote(s)) {
        z->soundPlaying = 0;
        z->blinking = 0;
    }
}

static void LoadReminderIcons(ReminderState *s)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    s->icons[0] = LoadIconA(instance, MAKEINTRESOURCEA(IDI_REMINDER_COLLAPSED));
    s->icons[1] = LoadIconA(instance, MAKEINTRESOURCEA(IDI_REMINDER_EXPANDED));
}

static void FillDelayList(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_REMINDER_DELAY);
    // The combo box index equals the entry number, so Snooze can turn CB_GETCURSEL back into
    // minutes with SnoozeMinutes.
    for (int entry = 0; entry < SNOOZE_ENTRIES; ++entry) {
        char text[16];
        std::snprintf(text, sizeof text, "%2d mins", SnoozeMinutes(entry));
        SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)text);
    }
    // The first entry starts selected, so a snooze with no choice made still has a delay.
    SendMessageA(list, CB_SETCURSEL, 0, 0);
}

// Read-only: what is typed here would never reach the note.
static DWORD TextBoxStyle(const ZettlyRecord *z)
{
    DWORD style = WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL | ES_READONLY;
    // Horizontal autoscroll is added only without word wrap, so lines break as they do in the
    // note.
    if (!z->wordWrap)
        style |= ES_AUTOHSCROLL;
    if (z->vertScroll)
        style |= WS_VSCROLL;
    if (z->horzScroll)
        style |= WS_HSCROLL;
    return style;
}

// The dialog opens cut just below the delay box; the text box lives in the
// room that expanding adds.
static void MakeTextBox(HWND dialog, ReminderState *s, const ZettlyRecord *z)
{
    RECT box;
    GetWindowRect(GetDlgItem(dialog, IDC_REMINDER_DELAY_BOX), &box);
    // The delay box rectangle is turned from screen into client coordinates so it can be compared
    // with the client area.
    MapWindowPoints(nullptr, dialog, (POINT *)&box, 2);
    s->textTop = box.bottom + REMINDER_TEXT_GAP;
    RECT window, client;
    GetWindowRect(dialog, &window);
    GetClientRect(dialog, &client);
    // The window shrinks by the client area below textTop. For example, client bottom 300 and
    // textTop 180 make the window 120 pixels shorter.
    SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left,
                 window.bottom - window.top - (client.bottom - s->textTop),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetWindowRect(dialog, &s->firstWindow);
    GetClientRect(dialog, &s->firstClient);

    // Created with height 0. OnReminderSize gives it the room below textTop once expanding makes
    // some; the WM_SIZE from the shrink above came while textBox was still null.
    s->textBox = CreateWindowExA(WS_EX_DLGMODALFRAME, "edit", "", TextBoxStyle(z), 0, s->textTop,
                                 s->firstClient.right, 0, dialog, (HMENU)IDC_REMINDER_NOTE_TEXT,
                                 GetModuleHandleA(nullptr), nullptr);
    // Without a text box the dialog still works, but ToggleExpanded only beeps.
    if (!s->textBox) {
        ZtMessageBox(dialog, REMINDER_EDIT_TEXT, REMINDER_EDIT_CAPTION, MB_ICONHAND);
        return;
    }
    // A limit of 0 lifts the edit control's default text limit, so long notes fit.
    SendMessageA(s->textBox, EM_LIMITTEXT, 0, 0);
    // The note's stored font record is used as a LOGFONTA. The font is deleted in
    // OnReminderDestroy.
    s->font = CreateFontIndirectA((const LOGFONTA *)&z->editFont);
    if (s->font)
        SendMessageA(s->textBox, WM_SETFONT, (WPARAM)s->font, FALSE);
}

static INT_PTR OnReminderInit(HWND dialog, LPARAM parameter)
{
    uint32_t packed = (uint32_t)parameter;
    // The slot and the day travel packed in one 32-bit dialog parameter.
    int slot = ReminderSlot(packed);
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    // A slot past the last note slot gets no state and ends with the same message as a failed
    // allocation.
    ReminderState *s = slot <= ZETTLY_LAST_NOTE_SLOT ? new (std::nothrow) ReminderState() : nullptr;
    if (!s) {
        ZtMessageBox(dialog, REMINDER_MEMORY_TEXT, REMINDER_MEMORY_CAPTION, MB_ICONHAND);
        EndDialog(dialog, 0);
        return TRUE;
    }
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)s);
    s->slot = slot;
    s->day = ReminderDay(packed);
    ZettlyRecord *z = &ZettlyTable[slot];
    s->note = ZettlyFirstWindow(z->window);
    // The state is already stored, so WM_DESTROY frees it even though the dialog ends here.
    if (!s->note) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    // alarmPending stays set until Dismiss clears it for the same note.
    z->alarmPending = 1;
    char text[96];
    FormatAlarmDateTime(text, sizeof text, slot);
    SetDlgItemTextA(dialog, IDC_REMINDER_TEXT, text);
    char title[ZETTLY_TITLE_BYTES];
    lstrcpynA(title, z->title, sizeof title);
    SetDlgItemTextA(dialog, IDC_REMINDER_TITLE, title);
    s->textColour = z->textColour;
    s->backColour = z->backColour;
    // The brush paints the text box in the note's background colour (see OnReminderColour).
    s->brush = CreateSolidBrush(z->backColour);
    StartAlarmEffects(s);
    FillDelayList(dialog);
    LoadReminderIcons(s);
    SetWindowPos(GetDlgItem(dialog, IDC_REMINDER_EXPAND), nullptr, 0, 0, REMINDER_ICON_SIZE,
                 REMINDER_ICON_SIZE, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Runs last: it measures the delay box and cuts the dialog after the other controls are in
    // place.
    MakeTextBox(dialog, s, z);
    return TRUE;
}

static void EndReminder(HWND dialog, ReminderState *s, INT_PTR result)
{
    // The timer is killed first, so no snooze or look-again fires into a dialog that is ending.
    KillTimer(dialog, REMINDER_SNOOZE_TIMER);
    if (s->textBox) {
        DestroyWindow(s->textBox);
        s->textBox = nullptr;
    }
    EndDialog(dialog, result);
}

static void Dismiss(HWND dialog, ReminderState *s)
{
    // Effects stop for whatever note holds the slot, but the alarm day is dismissed only for the
    // same note. The result is 1, while a reminder whose note vanished ends with 0.
    StopAlarmEffects(s);
    if (ZettlyRecord *z = SameNote(s)) {
        DismissAlarmDay(z, s->day);
        z->alarmPending = 0;
    }
    EndReminder(dialog, s, 1);
}

// Hidden until the timer: the thread goes on serving its dialog meanwhile.
static void Snooze(HWND dialog, ReminderState *s)
{
    // The selected entry becomes the delay. For example, an entry whose SnoozeMinutes is 5 sets a
    // 300000 ms timer.
    int entry = (int)SendDlgItemMessageA(dialog, IDC_REMINDER_DELAY, CB_GETCURSEL, 0, 0);
    s->snoozed = true;
    ShowWindow(dialog, SW_HIDE);
    StopAlarmEffects(s);
    SetTimer(dialog, REMINDER_SNOOZE_TIMER, (UINT)SnoozeMinutes(entry) * 60000u, nullptr);
}

// A note closed while the reminder slept, or its slot given to another
// note, has nothing left to be reminded of. A note whose window is being
// made again this very moment has none, or one not yet known, for a
// moment: the reminder looks once more before it gives up.
static void OnSnoozeOver(HWND dialog, ReminderState *s)
{
    // Killed on every firing, so the timer acts once; a look-again arms it anew.
    KillTimer(dialog, REMINDER_SNOOZE_TIMER);
    if (!SameNote(s)) {
        // On the first miss a REMINDER_LOOK_AGAIN_MS timer is armed and the reminder waits. A
        // second miss, or a SetTimer that fails, ends the reminder with 0.
        s->lookedAgain = !s->lookedAgain &&
                         SetTimer(dialog, REMINDER_SNOOZE_TIMER, REMINDER_LOOK_AGAIN_MS, nullptr);
        if (s->lookedAgain)
            return;
        EndReminder(dialog, s, 0);
        return;
    }
    // Found again: both flags are reset, the effects restart, and the dialog shows topmost.
    s->lookedAgain = false;
    s->snoozed = false;
    StartAlarmEffects(s);
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

// The dialog manager shows a modal dialog the first time its queue runs
// empty; a reminder snoozed before that must stay hidden.
static void OnReminderPositionChanging(const ReminderState *s, WINDOWPOS *position)
{
    if (s->snoozed)
        position->flags &= ~SWP_SHOWWINDOW;
}

static void CopyNoteText(const ReminderState *s)
{
    const ZettlyRecord *z = SameNote(s);
    HWND edit = z ? z->editWindow : nullptr;
    if (!edit)
        return;
    // The length is asked first so the buffer holds the text and its NUL.
    LRESULT length = SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0);
    if (length < 0)
        return;
    char *text = (char *)std::malloc((size_t)length + 1);
    if (!text)
        return;
    LRESULT got = SendMessageA(edit, WM_GETTEXT, (WPARAM)length + 1, (LPARAM)text);
    // The NUL goes at the count WM_GETTEXT reports; a count outside 0..length leaves an empty
    // string instead.
    text[got >= 0 && got <= length ? got : 0] = 0;
    SetWindowTextA(s->textBox, text);
    std::free(text);
}

static void ToggleExpanded(HWND dialog, ReminderState *s)
{
    // No text box was made, so there is nothing to expand.
    if (!s->textBox) {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    // The note text is copied on every toggle, so the box shows the note as it is now.
    CopyNoteText(s);
    s->expanded = !s->expanded;
    RECT now;
    GetWindowRect(dialog, &now);
    int firstWidth = s->firstWindow.right - s->firstWindow.left;
    int firstHeight = s->firstWindow.bottom - s->firstWindow.top;
    // Expanding keeps the current right edge. Collapsing brings the width back to the first width,
    // and the height is the first height plus REMINDER_EXPAND_PIXELS when expanded. For example,
    // 120 plus 200 gives 320 high.
    int right = s->expanded ? now.right : now.left + firstWidth;
    int bottom = now.top + firstHeight + (s->expanded ? REMINDER_EXPAND_PIXELS : 0);
    RollParams roll = {bottom, right, -1, nullptr, 0, dialog, ZettlyInfo.animationStep, 0, -1, 0, 0};
    // When the roll animation does not start (nonzero), the dialog jumps to the new size at once.
    if (StartRollAnimation(&roll) != 0)
        MoveWindow(dialog, now.left, now.top, right - now.left, bottom - now.top, TRUE);
    // The expand button is repainted so OnReminderDrawItem swaps its icon.
    InvalidateRect(GetDlgItem(dialog, IDC_REMINDER_EXPAND), nullptr, TRUE);
}

static INT_PTR OnReminderCommand(HWND dialog, ReminderState *s, int id)
{
    switch (id) {
    case IDC_REMINDER_DISMISS:
    // Cancel and Escape dismiss the same as the Dismiss button.
    case IDCANCEL:
        Dismiss(dialog, s);
        return TRUE;
    case IDC_REMINDER_SNOOZE:
        Snooze(dialog, s);
        return TRUE;
    case IDC_REMINDER_EXPAND:
        ToggleExpanded(dialog, s);
        return TRUE;
    }
    return FALSE;
}

static void OnReminderSize(HWND dialog, const ReminderState *s)
{
    if (!s->textBox)
        return;
    RECT client;
    GetClientRect(dialog, &client);
    // When collapsed the client area can end above textTop, so the height is clamped to 0.
    int height = client.bottom - s->textTop;
    MoveWindow(s->textBox, 0, s->textTop, client.right, height > 0 ? height : 0, TRUE);
    InvalidateRect(dialog, nullptr, TRUE);
}

static void OnReminderMinMax(const ReminderState *s, MINMAXINFO *info)
{
    // Empty until MakeTextBox records the first size, so early sizing is left alone.
    if (IsRectEmpty(&s->firstWindow))
        return;
    POINT first = {s->firstWindow.right - s->firstWindow.left,
                   s->firstWindow.bottom - s->firstWindow.top};
    info->ptMinTrackSize = first;
    // A collapsed dialog is held at its first size; an expanded one may grow but never shrink
    // below it.
    if (!s->expanded)
        info->ptMaxTrackSize = first;
}

static BOOL OnReminderDrawItem(const ReminderState *s, const DRAWITEMSTRUCT *item)
{
    if (item->CtlID != IDC_REMINDER_EXPAND)
        return FALSE;
    // Drawn only for full paints and selection changes, using the icon of the current state.
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))
        DrawIconEx(item->hDC, 0, 0, s->icons[s->expanded ? 1 : 0], REMINDER_ICON_SIZE,
                   REMINDER_ICON_SIZE, 0, nullptr, DI_NORMAL);
    return TRUE;
}

static INT_PTR OnReminderColour(const ReminderState *s, HDC dc, HWND control)
{
    // Only the note text box takes the note's colours. A read-only edit control asks through
    // WM_CTLCOLORSTATIC, which is why both messages come here.
    if (!s->textBox || control != s->textBox || !s->brush)
        return FALSE;
    SetTextColor(dc, s->textColour);
    SetBkColor(dc, s->backColour);
    return (INT_PTR)s->brush;
}

static void OnReminderDestroy(HWND dialog, ReminderState *s)
{
    if (s->font)
        DeleteObject(s->font);
    if (s->brush)
        DeleteObject(s->brush);
    // Cleared before the delete, so any message after WM_DESTROY finds no state and is passed
    // over.
    SetWindowLongPtrA(dialog, DWLP_USER, 0);
    delete s;
}

INT_PTR CALLBACK AlarmReminderDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handled before StateOf, because the state does not exist until OnReminderInit makes it.
    if (message == WM_INITDIALOG)
        return OnReminderInit(dialog, lParam);
    ReminderState *s = StateOf(dialog);
    if (!s)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        return OnReminderCommand(dialog, s, LOWORD(wParam));
    case WM_CLOSE:
        Dismiss(dialog, s);
        return TRUE;
    case WM_TIMER:
        if (wParam != REMINDER_SNOOZE_TIMER)
            return FALSE;
        OnSnoozeOver(dialog, s);
        return TRUE;
    case WM_SIZE:
        OnReminderSize(dialog, s);
        return TRUE;
    case WM_GETMINMAXINFO:
        OnReminderMinMax(s, (MINMAXINFO *)lParam);
        return TRUE;
    case WM_WINDOWPOSCHANGING:
        OnReminderPositionChanging(s, (WINDOWPOS *)lParam);
        // FALSE lets the move go on with the flags OnReminderPositionChanging may have changed.
        return FALSE;
    case WM_DRAWITEM:
        return OnReminderDrawItem(s, (const DRAWITEMSTRUCT *)lParam);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        return OnReminderColour(s, (HDC)wParam, (HWND)lParam);
    case WM_DESTROY:
        OnReminderDestroy(dialog, s);
        return TRUE;
    }
    return FALSE;
}
