/*
 * Runs the group window, a note-style window whose client area holds other notes as child windows,
 * with a title strip across its top, scroll bars over its members and a popup menu shared by all
 * groups. Membership lives in ZettlyTable records through isGroup, isMember and groupSlot:
 * attaching reparents a note and keeps its place on the screen, detaching makes it top-level
 * again, and each change lays the scroll bars out afresh from the members' rectangles.
 * GroupWndProc gives each window a GroupMouse block at WM_NCCREATE, binds its slot at WM_CREATE
 * and frees the block at WM_NCDESTROY. Between those messages, handlers are routed by the slot
 * found for the window. Menu commands, dropped files, rolling and the strip's mouse handling all
 * end in the same table records and the same relayout.
 */
#include "group_window.h"

#include <shellapi.h>
#include <mmsystem.h>
#include <windowsx.h>

#include <cstdlib>
#include <cstring>

#include "core/core_ids.h"
#include "core/editing_features.h"
#include "note_window.h"
#include "core/note_editor/note_edit.h"
#include "core/notes_table/data_folder.h"
#include "core/notes_table/zettly_settings.h"
#include "core/notes_table/zettly_slots.h"
#include "dialog_ids.h"
#include "core/note_editor/note_colours.h"
#include "group_geometry.h"
#include "note_frame.h"
#include "note_place.h"
#include "note_title_strip.h"
#include "preferences_dialog.h"
#include "roll_animation.h"
#include "note_commands.h"
#include "title_edit.h"
#include "core/note_editor/transparency.h"
#include "ui_seams.h"
#include "core/window_block.h"
#include "window_class.h"
#include "window_creation.h"

// Stops the build if these ids move, since the add-to-group commands take one id per group slot.
static_assert(IDD_RELINK == 151 && CMD_ADD_TO_GROUP_FIRST + ZETTLY_LAST_NOTE_SLOT == 22254,
              "one add-to-group id per group slot 0..254");

// One menu serves every group, since only one can be open at a time; it
// lives while any group window does.
struct SharedGroupMenu {
    HMENU menu;
    int users; // group windows that hold it
};
// Zero-initialised as a static, so there is no menu and no user until the first group takes it.
static SharedGroupMenu GroupMenu;

// The strip's mouse memory of one group and its hold on the shared menu: the
// group window's user data from WM_NCCREATE to WM_NCDESTROY.
struct GroupMouse {
    // Set once this window has counted itself in GroupMenu.users, so it gives back at most what it
    // took.
    BOOL holdsMenu;
    // True from a press on the strip until the button comes up; OnGroupMouseMove drags the window
    // only while it is set.
    BOOL dragging;
    // True while the close square is drawn pressed or hot; a button-up inside closeSquare then
    // closes the group.
    BOOL closeHot;
    // Cursor position in screen coordinates at the press, compared with the cursor when the hold
    // timer fires.
    POINT pressScreen;
    // Client point of the press, handed to MoveZettlyWindow as the point the drag holds on to.
    POINT anchor;
    // Close square in client coordinates, as it stood at the press.
    RECT closeSquare;
};

// Every caller checks the result for null before using it.
static GroupMouse *MouseOf(HWND group)
{
    return (GroupMouse *)WindowBlock(group);
}

static bool IsSlot(int slot)
{
    return slot >= 0 && slot <= ZETTLY_LAST_NOTE_SLOT;
}

static bool IsGroupSlot(int slot)
{
    // A live group is a slot in range that has a window and has isGroup set; callers use this to
    // skip a former group that has since gone.
    return IsSlot(slot) && ZettlyTable[slot].window && ZettlyTable[slot].isGroup;
}

static bool IsMemberOf(int slot, int group)
{
    // A closed note is skipped by the window check, and the group's own slot never counts as its
    // member.
    const ZettlyRecord &z = ZettlyTable[slot];
    return z.window && z.isMember && z.groupSlot == group && slot != group;
}

static int StripHeight(HWND window, int slot)
{
    // Strip height comes from the window's font for the slot; an out-of-range slot gives 0, so
    // layout then assumes no strip.
    return IsSlot(slot) ? GetFontCharHeight(window, slot) : 0;
}

static int FrameHeight(const ZettlyRecord &z)
{
    // Example: with an edge of 2 and a frame of 4, a thin border gives 4 and a normal one 2*4-2 =
    // 6.
    return z.thinBorder ? 2 * GetSystemMetrics(SM_CYEDGE)
                        : 2 * GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYEDGE);
}

static void HideCompanions(int slot)
{
    // Asks the note's edit control to hide its companion windows before the note changes parent.
    if (ZettlyTable[slot].editWindow)
        SendMessageA(ZettlyTable[slot].editWindow, WM_USER, EDIT_HIDE_COMPANIONS, 0);
}

// A member's window rectangle in its group's client coordinates.
static RECT MemberRect(HWND group, HWND member)
{
    // Zeroed, so a failed GetWindowRect yields an empty rectangle; mapping the two corners as
    // points converts both from screen to group client coordinates.
    RECT r = {0, 0, 0, 0};
    GetWindowRect(member, &r);
    MapWindowPoints(nullptr, group, (POINT *)&r, 2);
    return r;
}

// ---------------------------------------------------------------- class

void RegisterGroupClass(HINSTANCE instance)
{
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive, and that message rolls the group from
    // its strip.
    RegisterWindowClass(instance, ZETTLY_GROUP_CLASS, GroupWndProc,
                        {CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW),
                         nullptr});
}

void UnregisterGroupClass(HINSTANCE instance)
{
    UnregisterClassA(ZETTLY_GROUP_CLASS, instance);
}

// ---------------------------------------------------------------- scroll bars

static void ApplyAxis(HWND window, int bar, const GroupScrollAxis &axis)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
    info.nMin = axis.min;
    info.nMax = axis.max;
    // A disabled bar gets a page over its whole range: no thumb to drag,
    // and the bar stays in place, greyed, rather than vanishing.
    info.nPage = axis.enabled ? (UINT)axis.page : (UINT)(axis.max - axis.min + 1);
    // Example: a disabled axis with range 0 to 99 gets page 100, which covers every position.
    SetScrollInfo(window, bar, &info, FALSE);
    EnableScrollBar(window, bar, axis.enabled ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}

void LayoutGroupScrollBars(int groupSlot)
{
    if (!IsGroupSlot(groupSlot))
        return;
    HWND group = ZettlyTable[groupSlot].window;
    RECT client;
    GetClientRect(group, &client);
    int strip = StripHeight(group, groupSlot);
    // Per call: the roll thread lays groups out while the GUI thread may too.
    ZettlyRect members[ZETTLY_LAST_NOTE_SLOT + 1];
    int count = 0;
    // Gathers each live member's rectangle in group client coordinates; the group itself and other
    // groups' members are left out by IsMemberOf.
    for (int slot = 0; slot <= ZETTLY_LAST_NOTE_SLOT; ++slot) {
        if (!IsMemberOf(slot, groupSlot))
            continue;
        RECT r = MemberRect(group, ZettlyTable[slot].window);
        members[count++] = ZettlyRect{r.left, r.top, r.right, r.bottom};
    }
    // A rolled-up group shows only its strip, so both bars are hidden instead of being laid out.
    if (ZettlyTable[groupSlot].rolledUp) {
        ShowScrollBar(group, SB_BOTH, FALSE);
        return;
    }
    // LayoutGroupScroll turns the client size, the strip height and the member rectangles into a
    // range, a page and an enable flag for each axis.
    GroupScroll s = LayoutGroupScroll(client.right, client.bottom, strip, members, count);
    ApplyAxis(group, SB_HORZ, s.horizontal);
    ApplyAxis(group, SB_VERT, s.vertical);
}

static void OnGroupScroll(HWND group, int slot, int bar, int code)
{
    // Only the request codes below SB_ENDSCROLL move anything; the end-of-scroll notice and any
    // higher code are ignored.
    if (code > SB_ENDSCROLL || code == SB_ENDSCROLL)
        return;
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(group, bar, &info))
        return;
    // The new position is worked out from the request code and the bar's current position, tracked
    // position, range and page.
    int next = NextScrollPosition(code, info.nPos, info.nTrackPos, info.nMin, info.nMax,
                                  (int)info.nPage);
    // Members move opposite to the thumb: going from position 0 to 30 gives a shift of -30, and
    // each member moves 30 pixels up or left, so the content follows the view.
    int shift = info.nPos - next;
    if (shift == 0)
        return;
    SetScrollPos(group, bar, next, TRUE);
    for (int member = 0; member <= ZETTLY_LAST_NOTE_SLOT; ++member) {
        if (!IsMemberOf(member, slot))
            continue;
        RECT r = MemberRect(group, ZettlyTable[member].window);
        int dx = bar == SB_HORZ ? shift : 0, dy = bar == SB_VERT ? shift : 0;
        SetWindowPos(ZettlyTable[member].window, nullptr, r.left + dx, r.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The new position is stored in the group's record for the axis that moved.
    if (bar == SB_HORZ)
        ZettlyTable[slot].groupLastX = next;
    else
        ZettlyTable[slot].groupLastY = next;
    // The bars are laid out again from the members' new rectangles, so their range and page follow
    // the moved content.
    LayoutGroupScrollBars(slot);
}

// ---------------------------------------------------------------- members

int AttachToGroup(int groupSlot, int noteSlot)
{
    // Returns -1 for a slot out of range, a note given as its own group, a missing window, a
    // target that is not a group or a note that is itself a group; returns 0 on success.
    if (!IsSlot(groupSlot) || !IsSlot(noteSlot) || groupSlot == noteSlot)
        return -1;
    ZettlyRecord *note = &ZettlyTable[noteSlot];
    HWND group = ZettlyTable[groupSlot].window;
    if (!group || !note->window || !ZettlyTable[groupSlot].isGroup || note->isGroup)
        return -1;
    // Companions are hidden and the old screen rectangle is taken while the note still has its old
    // parent.
    HideCompanions(noteSlot);
    // The note may already belong to another group; that group's bars are laid out again further
    // down.
    int former = note->isMember ? note->groupSlot : -1;
    RECT before;
    GetWindowRect(note->window, &before);
    // A top-level note has no parent, so a null result alone is no failure.
    SetLastError(0);
    if (!SetParent(note->window, group) && GetLastError() != 0)
        return -1;
    // Record fields change only after reparenting succeeded, so a failure leaves the note as it
    // was.
    note->isGroup = 0;
    note->isMember = 1;
    note->groupSlot = groupSlot;
    // Same place on the screen, now in the group's coordinates.
    int x = before.left, y = before.top;
    PlaceInGroup(noteSlot, &x, &y, TRUE);
    SetWindowPos(note->window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    LayoutGroupScrollBars(groupSlot);
    // The group it came from no longer holds it: its bars must not cover it.
    if (former != groupSlot && IsGroupSlot(former))
        LayoutGroupScrollBars(former);
    return 0;
}

int AttachToGroupInView(int groupSlot, int noteSlot)
{
    // Attaches as usual, then checks whether the note can be seen below the strip.
    if (AttachToGroup(groupSlot, noteSlot) != 0)
        return -1;
    HWND group = ZettlyTable[groupSlot].window;
    HWND note = ZettlyTable[noteSlot].window;
    RECT client, inGroup = MemberRect(group, note), overlap;
    GetClientRect(group, &client);
    // The strip is cut off the client rectangle, so a note that shows only under the strip still
    // counts as out of view.
    client.top = StripHeight(group, groupSlot);
    // A note chosen from a menu may stand anywhere on the screen; where it
    // would stay out of sight it starts under the group's title strip.
    if (!IntersectRect(&overlap, &client, &inGroup)) {
        // Example: a note whose group-relative rectangle starts at x -500 meets no part of the
        // client area, so it is moved to (0, strip height).
        SetWindowPos(note, nullptr, 0, client.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        LayoutGroupScrollBars(groupSlot);
    }
    return 0;
}

// Clears the group link and makes the window top-level where it stands.
static void ReleaseMember(int noteSlot)
{
    ZettlyRecord *note = &ZettlyTable[noteSlot];
    RECT before;
    // The screen rectangle is taken before the parent changes, and the note is put back at that
    // spot once it is top-level, where window positions are screen positions.
    GetWindowRect(note->window, &before);
    HideCompanions(noteSlot);
    note->isGroup = 0;
    note->isMember = 0;
    // Leaving groupSlot at 0 is harmless: isMember 0 by itself keeps the note out of every group.
    note->groupSlot = 0;
    SetParent(note->window, nullptr);
    SetWindowPos(note->window, nullptr, before.left, before.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DetachFromGroup(int groupSlot, int noteSlot)
{
    // Does nothing for a note that is not a member.
    if (!IsSlot(noteSlot) || !ZettlyTable[noteSlot].window || !ZettlyTable[noteSlot].isMember)
        return;
    int former = ZettlyTable[noteSlot].groupSlot;
    (void)groupSlot; // the record knows its group; a stale caller's slot must not decide
    ReleaseMember(noteSlot);
    // The former group's bars are laid out again without the note, provided that group still
    // lives.
    if (IsGroupSlot(former))
        LayoutGroupScrollBars(former);
}

// A note that arrived by import or drop goes into the group near its top left.
static void AdoptNewNote(int groupSlot, int noteSlot)
{
    // Skips an empty slot and a note that already belongs to a group.
    if (!IsSlot(noteSlot) || !ZettlyTable[noteSlot].window || ZettlyTable[noteSlot].isMember)
        return;
    HWND group = ZettlyTable[groupSlot].window;
    HWND note = ZettlyTable[noteSlot].window;
    // The note stays hidden from reparenting until it stands at its new place.
    ShowWindow(note, SW_HIDE);
    if (AttachToGroup(groupSlot, noteSlot) != 0) {
        // On failure the note is shown again with its stored show command.
        ShowWindow(note, ZettlyTable[noteSlot].showCommand);
        return;
    }
    SetWindowPos(note, nullptr, 0, StripHeight(group, groupSlot), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A stored show command of 0 is SW_HIDE, so SW_SHOWNORMAL is used in its place.
    ShowWindow(note, ZettlyTable[noteSlot].showCommand ? ZettlyTable[noteSlot].showCommand
                                                         : SW_SHOWNORMAL);
    LayoutGroupScrollBars(groupSlot);
}

// Records which slots had a window before an import, so the notes the import makes can be told
// apart from the older ones.
struct UsedSlots {
    bool used[ZETTLY_LAST_NOTE_SLOT + 1];
};

static void RememberUsedSlots(UsedSlots *u)
{
    for (int slot = 0; slot <= ZETTLY_LAST_NOTE_SLOT; ++slot)
        u->used[slot] = ZettlyTable[slot].window != nullptr;
}

static void AdoptNotesMadeSince(int groupSlot, const UsedSlots *before)
{
    // Adopts each slot that gained a window since the snapshot, leaving groups out; a stale
    // snapshot would make older notes look new.
    for (int slot = 0; slot <= ZETTLY_LAST_NOTE_SLOT; ++slot)
        if (!before->used[slot] && ZettlyTable[slot].window && !ZettlyTable[slot].isGroup)
            AdoptNewNote(groupSlot, slot);
}

// ---------------------------------------------------------------- commands

static void NewGroup(HWND group, int slot)
{
    // A negative result means the table has no free slot.
    int fresh = FindFreeZettlySlot();
    if (fresh < 0) {
        ZtMessageBox(group, "Can't Create Any More Zettlies", "Out Of Array Space", MB_ICONHAND);
        return;
    }
    // The new group starts as a copy of this group's record; the flags set next keep it a
    // top-level group.
    CloneZettly(slot, fresh);
    ZettlyTable[fresh].isGroup = 1;
    ZettlyTable[fresh].isMember = 0;
    // A zero result from CreateZettlyWindow brings the new group to the front.
    if (CreateZettlyWindow(MainWindow, fresh, TRUE, TRUE) == 0)
        SetForegroundWindow(ZettlyTable[fresh].window);
}

static void PlaySoundIfOn(const char *path)
{
    // Plays nothing when sound effects are off; SND_NODEFAULT keeps a missing sound file silent
    // instead of playing the system default.
    if (ZettlyInfo.soundEffects)
        PlayDataFolderSound(path, SND_ASYNC | SND_NODEFAULT);
}

static void RollGroup(HWND group, int slot)
{
    ZettlyRecord *z = &ZettlyTable[slot];
    // A roll that is already under way for this group is left to finish.
    if (ZettlyRollRunning(slot, group))
        return;
    ReleaseZettlyPlace(group);
    RECT now;
    GetWindowRect(group, &now);
    ZettlyRect current = {now.left, now.top, now.right, now.bottom};
    int strip = StripHeight(group, slot);
    // Rolling up: the full rectangle is saved as both windowRect and unrolledRect, so unrolling
    // can return to it.
    if (!z->rolledUp) {
        PlaySoundIfOn(ZettlySounds.rollup);
        ShowScrollBar(group, SB_BOTH, FALSE);
        z->windowRect = z->unrolledRect = current;
        z->unrolledRectValid = 1;
        // restoreRect is set only when it is not yet valid, and its width decides the strip's
        // width. Example: after an unroll it holds the strip's rectangle, so a group widened from
        // 300 to 500 pixels and rolled again becomes a 300-pixel strip unless a shift double-click
        // reset the width.
        if (!z->restoreRectValid) {
            z->restoreRect = current;
            z->restoreRectValid = 1;
        }
        // Strip height plus frame height is the rolled height, the same value OnGroupMinMax pins
        // for a rolled group.
        int height = strip + FrameHeight(*z);
        int width = z->restoreRect.right - z->restoreRect.left;
        // Without animation, the flag is set and the window is resized at once.
        if (!ZettlyInfo.animateRoll) {
            z->rolledUp = 1;
            MoveWindow(group, now.left, now.top, width, height, TRUE);
            InvalidateRect(group, nullptr, TRUE);
            return;
        }
        // With animation, the window is not resized here; the resize is left to
        // StartRollAnimation.
        RollParams p = {z->unrolledRect.top + height, z->unrolledRect.left + width, slot, nullptr,
                        1, group, ZettlyInfo.animationStep, 1, slot, 0, 0};
        StartRollAnimation(&p);
        return;
    }
    // Unrolling: the flag is cleared first, so OnGroupMinMax stops pinning the height before the
    // window grows.
    PlaySoundIfOn(ZettlySounds.unroll);
    z->rolledUp = 0;
    ShowScrollBar(group, SB_BOTH, TRUE);
    // The strip's rectangle becomes restoreRect, whose width the next roll-up uses.
    z->restoreRect = current;
    z->restoreRectValid = 1;
    // When no unrolled rectangle was saved, windowRect gives the unrolled size.
    if (!z->unrolledRectValid) {
        z->unrolledRect = z->windowRect;
        z->unrolledRectValid = 1;
    }
    int width = z->unrolledRect.right - z->unrolledRect.left;
    int height = z->unrolledRect.bottom - z->unrolledRect.top;
    if (ZettlyInfo.animateRoll) {
        RollParams p = {now.top + height, now.left + width, -1, nullptr, 0, group,
                        ZettlyInfo.animationStep, 1, slot, 0, 0};
        StartRollAnimation(&p);
    } else {
        MoveWindow(group, now.left, now.top, width, height, TRUE);
    }
    LayoutGroupScrollBars(slot);
}

static void RemakeTitleEdit(HWND group, int slot)
{
    ZettlyRecord *z = &ZettlyTable[slot];
    // The old title box is destroyed before a new one is made with the current title font.
    if (z->titleEdit)
        DestroyWindow(z->titleEdit);
    z->titleEdit = CreateTitleEdit(group, slot);
    if (z->titleEdit)
        SetWindowFontFromLogFont(z->titleEdit, AsLOGFONT(&z->titleFont), &z->titleFontHandle);
}

// The group is not made again after O.K as a note is, so the options that
// live in its window styles are put on the window here.
static void ApplyGroupWindowOptions(HWND group, const ZettlyRecord &z)
{
    LONG_PTR ex = GetWindowLongPtrA(group, GWL_EXSTYLE);
    // thinBorder adds WS_EX_STATICEDGE and its absence takes it off; the style is written only
    // when it changes.
    LONG_PTR wanted = z.thinBorder ? (ex | WS_EX_STATICEDGE) : (ex & ~(LONG_PTR)WS_EX_STATICEDGE);
    if (wanted != ex)
        SetWindowLongPtrA(group, GWL_EXSTYLE, wanted);
    // SWP_FRAMECHANGED makes the changed edge style take effect, and the same call applies
    // topMost.
    SetWindowPos(group, z.topMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

static void OpenGroupPreferences(HWND group, int slot)
{
    // PrefsDialog.open allows one preferences dialog at a time; it is cleared as soon as the
    // dialog returns.
    if (PrefsDialog.open) {
        ZtMessageBox(group,
                     "Only one instance of the preference dialog box\ncan be open at a time.",
                     "Preference Open Error", MB_ICONINFORMATION);
        return;
    }
    PrefsDialog.open = 1;
    INT_PTR result = RunPreferencesDialog(group, slot);
    PrefsDialog.open = 0;
    // Only a result of 1 (IDOK) applies the changes, and only if the slot still belongs to this
    // window after the modal dialog.
    if (result != 1 || ZettlyTable[slot].window != group)
        return;
    ZettlyRecord *z = &ZettlyTable[slot];
    RemakeTitleEdit(group, slot);
    ApplyGroupWindowOptions(group, *z);
    // The background brush is made again from the possibly changed colour, after the old brush is
    // deleted.
    if (z->backBrush)
        DeleteObject(z->backBrush);
    z->backBrush = CreateSolidBrush(z->backColour);
    ApplyPreferencesTransparency();
    LayoutGroupScrollBars(slot);
    InvalidateRect(group, nullptr, TRUE);
    if (MainWindow)
        PostMessageA(MainWindow, WM_USER, MAIN_SAVE_PERIOD_CHANGED, 0);
}

static void ToggleTopmost(HWND group, int slot)
{
    ZettlyRecord *z = &ZettlyTable[slot];
    z->topMost = !z->topMost;
    // SWP_SHOWWINDOW also shows a group that was hidden.
    SetWindowPos(group, z->topMost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void CloseZettlyGroup(HWND group, int slot)
{
    // Yes releases every member as a top-level note, No destroys every member, and Cancel, the
    // default button, changes nothing.
    int answer = ZtMessageBox(
        group,
        "Do you want to close zettly group and unlink child zettlies\t(Yes).\r\nDo you want to "
        "close zettly group and remove all items\t(No).\r\nAbort this operation\t\t\t\t(Cancel)",
        ATTENTION_CAPTION, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3);
    if (answer == IDYES) {
        for (int member = 0; member <= ZETTLY_LAST_NOTE_SLOT; ++member)
            if (IsMemberOf(member, slot))
                ReleaseMember(member);
    } else if (answer == IDNO) {
        for (int member = 0; member <= ZETTLY_LAST_NOTE_SLOT; ++member) {
            if (!IsMemberOf(member, slot))
                continue;
            if (MainWindow)
                SetForegroundWindow(MainWindow);
            DestroyWindow(ZettlyTable[member].window);
        }
    } else {
        return;
    }
    // The group window is destroyed last, after its members have left or been destroyed, so
    // OnGroupDestroy finds none still inside.
    if (MainWindow)
        SetForegroundWindow(MainWindow);
    DestroyWindow(group);
}

void StackAsStrip(int slot, StripStack *stack, int top, int limit)
{
    ZettlyRecord *z = &ZettlyTable[slot];
    // The note stays hidden while it is rolled and moved, and is shown again at its new place.
    ShowWindow(z->window, SW_HIDE);
    HideStripCompanions(slot);
    RECT now;
    GetWindowRect(z->window, &now);
    int width = now.right - now.left;
    // Only a note that is not yet rolled saves its full rectangle; a note already rolled keeps the
    // rectangle it saved before.
    if (!z->rolledUp) {
        z->rolledUp = 1;
        z->windowRect = ZettlyRect{now.left, now.top, now.right, now.bottom};
        z->unrolledRect = z->windowRect;
        z->unrolledRectValid = 1;
    }
    // Strips are spaced by the edge width for a thin border and by the frame width otherwise.
    int frame = GetSystemMetrics(SM_CYFRAME);
    int gap = z->thinBorder ? GetSystemMetrics(SM_CYEDGE) : frame;
    int x, y;
    // StackStrip works out this strip's place from the stack and the sizes passed in.
    StackStrip(stack, top, limit, frame, GetFontCharHeight(z->window, slot), gap, width, &x, &y);
    // Height 0: the note's own size rule keeps its strip.
    MoveWindow(z->window, x, y, width, 0, FALSE);
    ShowWindow(z->window, SW_SHOW);
}

void RealignGroupMembers(HWND group, int slot)
{
    RECT client;
    GetClientRect(group, &client);
    int strip = StripHeight(group, slot);
    // Stacking starts at the left, just below the group's strip, and is bounded by the bottom of
    // the client area.
    StripStack stack = {0, strip, 0};
    for (int member = 0; member <= ZETTLY_LAST_NOTE_SLOT; ++member)
        if (IsMemberOf(member, slot))
            StackAsStrip(member, &stack, strip, client.bottom);
    LayoutGroupScrollBars(slot);
}

static void MakeDefaultStyle(HWND group, int slot)
{
    if (ZtMessageBox(group,
                     "This is an unrecoverable action.\nAre you sure you want to make this\n"
                     "zettly your default zettly style?",
                     ATTENTION_CAPTION, MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    // Overwrites the default slot with this group's record; isGroup is then cleared, so the
    // default stays a plain note style.
    CloneZettly(slot, ZETTLY_DEFAULT_SLOT);
    ZettlyTable[ZETTLY_DEFAULT_SLOT].isGroup = 0;
}

static void ExportGroup(HWND group, int slot)
{
    if (ZtMessageBox(group,
                     "This action will export all of the zettlies contained in group.\nAre you "
                     "sure you want to do this?",
                     ATTENTION_CAPTION, MB_YESNO | MB_ICONINFORMATION) == IDYES)
        Editing().exportZettliesToFolder(group, slot);
}

static void OnGroupDropFiles(HWND group, int slot, HDROP drop, LPARAM lParam)
{
    UsedSlots before;
    RememberUsedSlots(&before);
    // No drop handle together with lParam 1 is the import command sent by CMD_IMPORT; a real drop
    // carries its handle in wParam.
    if (!drop && lParam == 1) {
        int created = Editing().importZettlyDialog(slot);
        // The notes the import made are adopted into the group, and then the created note's edit
        // control gets the focus.
        AdoptNotesMadeSince(slot, &before);
        if (created >= 0 && ZettlyTable[created].editWindow)
            SetFocus(ZettlyTable[created].editWindow);
    } else if (drop) {
        // Index 0xFFFFFFFF asks DragQueryFileA for the number of dropped files.
        UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            char *path = DroppedFilePath(drop, i);
            // A path that could not be read ends the loop, and an empty path is skipped.
            if (!path)
                break;
            if (path[0])
                Editing().insertFileIntoZettly(path, IDC_DROP_CREATE_NEW, slot);
            std::free(path);
            // A new snapshot is taken after each file, so the next file's new notes are compared
            // against slots that already include this file's notes.
            AdoptNotesMadeSince(slot, &before);
            RememberUsedSlots(&before);
        }
        // DragFinish frees the drop handle.
        DragFinish(drop);
    }
    LayoutGroupScrollBars(slot);
}

static void ShowGroupMenu(HWND group, int slot, LPARAM lParam)
{
    HMENU menu = GroupMenu.menu;
    if (!menu)
        return;
    const ZettlyRecord &z = ZettlyTable[slot];
    // All groups share one menu, so it is updated from this group's record each time before it is
    // shown.
    CheckMenuItem(menu, CMD_ALWAYS_ON_TOP, z.topMost ? MF_CHECKED : MF_UNCHECKED);
    ModifyMenuA(menu, CMD_ROLL_ZETTLY, MF_BYCOMMAND | MF_STRING, CMD_ROLL_ZETTLY,
                z.rolledUp ? "UnRoll Zettly\tAlt+Z" : "Roll Zettly\tAlt+Z");
    POINT at = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // An lParam of -1 means the menu was asked for from the keyboard, so it opens at the cursor
    // instead.
    if (lParam == -1)
        GetCursorPos(&at);
    // The chosen command reaches this group as WM_COMMAND.
    TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, group, nullptr);
}

static LRESULT OnGroupCommand(HWND group, int slot, WPARAM wParam, LPARAM lParam)
{
    // Without a valid slot, the command gets default handling.
    if (!IsSlot(slot))
        return DefWindowProcA(group, WM_COMMAND, wParam, lParam);
    switch (LOWORD(wParam)) {
    case CMD_NEW_ZETTLY:
        NewGroup(group, slot);
        return 0;
    case CMD_ROLL_ZETTLY:
        RollGroup(group, slot);
        return 0;
    case CMD_PREFERENCES:
        OpenGroupPreferences(group, slot);
        return 0;
    case CMD_SET_TITLE:
        return ShowTitleEdit(group, slot);
    case CMD_ALWAYS_ON_TOP:
        ToggleTopmost(group, slot);
        return 0;
    case CMD_CLOSE_ZETTLY:
        CloseZettlyGroup(group, slot);
        return 0;
    case CMD_IMPORT:
        SendMessageA(group, WM_DROPFILES, 0, 1);
        return 0;
    case CMD_EXPORT:
        ExportGroup(group, slot);
        return 0;
    case CMD_MAKE_DEFAULT:
        MakeDefaultStyle(group, slot);
        return 0;
    case CMD_GROUP_REALIGN:
        if (ZtMessageBox(group,
                         "This action will re-align zettly windows from the top left hand corner "
                         "of the group, downwards.\r\nAre you sure you want to do this?",
                         "Re-align Zettly Windows", MB_YESNO | MB_ICONHAND) == IDYES)
            RealignGroupMembers(group, slot);
        return 0;
    case CMD_HIDE_ZETTLY:
        // As a note hides: the tray's "Hidden Zettlies" brings it back.
        ZettlyTable[slot].showCommand = 0;
        ShowWindow(group, SW_HIDE);
        if (MainWindow)
            SetForegroundWindow(MainWindow);
        return 0;
    case CMD_SHOW_PROCESS_TREE:
        if (MainWindow)
            SendMessageA(MainWindow, WM_COMMAND, CMD_SHOW_PROCESS_TREE, 0);
        return 0;
    case CMD_STARTUP_CMD:
        ShellExecuteA(GetDesktopWindow(), "open", "cmd", nullptr, nullptr, SW_SHOWDEFAULT);
        return 0;
    }
    return DefWindowProcA(group, WM_COMMAND, wParam, lParam);
}

// ---------------------------------------------------------------- menu

static void BuildGroupMenu(void)
{
    // All three menus must be made or none is kept; on failure GroupMenu.menu stays null and
    // ShowGroupMenu shows nothing.
    HMENU menu = CreatePopupMenu();
    HMENU process = CreatePopupMenu();
    HMENU exchange = CreatePopupMenu();
    if (!menu || !process || !exchange) {
        if (menu)
            DestroyMenu(menu);
        if (process)
            DestroyMenu(process);
        if (exchange)
            DestroyMenu(exchange);
        return;
    }
    AppendMenuA(menu, MF_STRING, CMD_NEW_ZETTLY, "&New Zettly\tAlt+N");
    AppendMenuA(menu, MF_STRING, CMD_ROLL_ZETTLY, "Roll Zettly\tAlt+Z");
    AppendMenuA(menu, MF_STRING, CMD_SET_TITLE, "Set Zettly &Title\tAlt+T");
    AppendMenuA(menu, MF_STRING, CMD_PREFERENCES, "&Preferences\tAlt+P");
    AppendMenuA(menu, MF_STRING, CMD_ALWAYS_ON_TOP, "Always On Top\tAlt+V");
    AppendMenuA(menu, MF_STRING, CMD_HIDE_ZETTLY, "Hide Zettly\tAlt+H");
    AppendMenuA(menu, MF_STRING, CMD_GROUP_REALIGN, "Re-Align Child Zettlies");
    AppendMenuA(process, MF_STRING, CMD_SHOW_PROCESS_TREE, "Show Process Tree\tAlt+K");
    AppendMenuA(process, MF_STRING, CMD_STARTUP_CMD, "Start-up CMD\tAlt+M");
    // The Process Functions submenu is greyed when GetVersion returns a value with its top bit
    // set.
    UINT processFlags = MF_POPUP | (GetVersion() >= 0x80000000u ? MF_GRAYED : 0);
    AppendMenuA(menu, processFlags, (UINT_PTR)process, "Process Functions");
    AppendMenuA(exchange, MF_STRING, CMD_IMPORT, "Import Zettly");
    AppendMenuA(exchange, MF_STRING, CMD_EXPORT, "E&xport Zettly\tAlt+X");
    AppendMenuA(menu, MF_POPUP, (UINT_PTR)exchange, "Export/Import");
    AppendMenuA(menu, MF_STRING, CMD_MAKE_DEFAULT, "Make As &Default Style\tAlt+D");
    AppendMenuA(menu, MF_STRING, CMD_CLOSE_ZETTLY, "&Close Zettly\tAlt+F4");
    // Submenus appended as popups belong to the main menu, so destroying that menu frees them too.
    GroupMenu.menu = menu;
}

static void TakeGroupMenu(HWND group)
{
    GroupMouse *m = MouseOf(group);
    // A window without a block, or one already counted, takes nothing.
    if (!m || m->holdsMenu)
        return;
    m->holdsMenu = TRUE;
    // The first user builds the menu; later users only add to the count.
    if (GroupMenu.users++ == 0)
        BuildGroupMenu();
}

// Only a window that took the menu gives it back: a group refused before it
// took it must not take the menu from the others. At WM_NCDESTROY: a window
// whose WM_CREATE failed gets no WM_DESTROY under Wine, only this.
static void ReleaseGroupMenu(HWND group)
{
    GroupMouse *m = MouseOf(group);
    if (!m || !m->holdsMenu)
        return;
    m->holdsMenu = FALSE;
    // The last user destroys the menu, and the count never goes below zero.
    if (GroupMenu.users > 0 && --GroupMenu.users == 0 && GroupMenu.menu) {
        DestroyMenu(GroupMenu.menu);
        GroupMenu.menu = nullptr;
    }
}

// ---------------------------------------------------------------- window

static LRESULT OnGroupCreate(HWND group, const CREATESTRUCTA *cs)
{
    // The slot comes from the low 16 bits of the creation parameter; an invalid slot returns -1,
    // which makes window creation fail, before the menu is taken.
    int slot = (int)((UINT_PTR)cs->lpCreateParams & 0xFFFF);
    if (!IsSlot(slot))
        return -1;
    ZettlyRecord *z = &ZettlyTable[slot];
    TakeGroupMenu(group);
    z->window = group;
    if (z->backBrush)
        DeleteObject(z->backBrush);
    z->backBrush = CreateSolidBrush(z->backColour);
    // A rolled-up group comes back as its strip, at its width: height 0, and
    // its size rule gives it the strip's height.
    const ZettlyRect &r = z->windowRect;
    MoveWindow(group, r.left, r.top, r.right - r.left, z->rolledUp ? 0 : r.bottom - r.top, FALSE);
    char title[ZETTLY_TITLE_BYTES];
    // lstrcpynA truncates the title to the buffer and always terminates it; an empty title leaves
    // the window text as it was created.
    lstrcpynA(title, z->title, sizeof title);
    if (title[0])
        SetWindowTextA(group, title);
    // A group stored minimised is flagged, so OnGroupMinMax does not pin its rolled height.
    if (z->showCommand == SW_SHOWMINIMIZED)
        z->minimised = 1;
    // The group accepts dropped files, which arrive as WM_DROPFILES.
    DragAcceptFiles(group, TRUE);
    ApplyZettlyAlpha(group, slot);
    z->titleEdit = CreateTitleEdit(group, slot);
    if (z->titleEdit)
        SetWindowFontFromLogFont(z->titleEdit, AsLOGFONT(&z->titleFont), &z->titleFontHandle);
    return 0;
}

static void OnGroupDestroy(HWND group)
{
    // Only a window still bound to a slot has a title box and members to destroy.
    int slot = FindZettlyByWindow(group);
    if (slot >= 0) {
        ZettlyRecord *z = &ZettlyTable[slot];
        if (z->titleEdit)
            DestroyWindow(z->titleEdit);
        z->titleEdit = nullptr;
        // Members still inside go with the group: their slots must be free
        // before the group's slot can be taken again.
        for (int member = 0; member <= ZETTLY_LAST_NOTE_SLOT; ++member)
            if (IsMemberOf(member, slot) && IsChild(group, ZettlyTable[member].window))
                DestroyWindow(ZettlyTable[member].window);
    }
    ForgetZettlyPlace(group);
    ReleaseZettlySlot(group);
    DragAcceptFiles(group, FALSE);
}

static void OnGroupMinMax(HWND group, int slot, MINMAXINFO *info)
{
    if (!IsSlot(slot))
        return;
    const ZettlyRecord &z = ZettlyTable[slot];
    int strip = StripHeight(group, slot);
    int frame = FrameHeight(z);
    // While the group is rolled up, not minimised and without rollLimitOff, its maximum height is
    // pinned to strip plus frame.
    if (z.rolledUp && !z.minimised && !z.rollLimitOff)
        info->ptMaxTrackSize.y = strip + frame;
    // Example: a strip of 16 and a frame of 6 hold a rolled group at exactly 22 pixels; unrolled,
    // the minimum adds SM_CYVSCROLL.
    info->ptMinTrackSize.y =
        z.rolledUp ? strip + frame : strip + frame + GetSystemMetrics(SM_CYVSCROLL);
}

static void OnGroupSize(HWND group, int slot, int width)
{
    if (!IsSlot(slot))
        return;
    // The bars follow every size change.
    LayoutGroupScrollBars(slot);
    ZettlyRecord *z = &ZettlyTable[slot];
    // The title box is stretched across the new width at strip height.
    if (z->titleEdit)
        SetWindowPos(z->titleEdit, nullptr, 0, 0, width, StripHeight(group, slot),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT w;
    GetWindowRect(group, &w);
    // A rounded region one pixel larger than the window rectangle, with 8-pixel corner ellipses,
    // clips the window.
    HRGN region = CreateRoundRectRgn(0, 0, w.right - w.left + 1, w.bottom - w.top + 1, 8, 8);
    // On success the system owns the region; only a failed SetWindowRgn leaves it to be deleted
    // here.
    if (region && !SetWindowRgn(group, region, TRUE))
        DeleteObject(region);
}

static BOOL OnGroupEraseBackground(HWND group, int slot, HDC dc)
{
    if (!IsSlot(slot))
        return FALSE;
    RECT r;
    GetClientRect(group, &r);
    // Only the area below the strip is filled, since the strip is painted in WM_PAINT; returning
    // TRUE tells the window procedure the erase was done.
    r.top = StripHeight(group, slot);
    FillSolidRect(dc, &r, ZettlyTable[slot].backColour);
    return TRUE;
}

static void OnGroupPaint(HWND group, int slot, HDC given)
{
    PAINTSTRUCT ps;
    // A DC passed in wParam is painted on directly; otherwise the usual BeginPaint and EndPaint
    // pair is used.
    HDC dc = given ? given : BeginPaint(group, &ps);
    PaintTitleStrip(group, slot, dc);
    if (!given)
        EndPaint(group, &ps);
}

static int ClientWidth(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    return r.right;
}

static void OnGroupButtonDown(HWND group, int slot, int x, int y)
{
    GroupMouse *mouse = MouseOf(group);
    if (!mouse)
        return;
    int strip = StripHeight(group, slot);
    int width = ClientWidth(group);
    mouse->anchor = POINT{x, y};
    // Example: with a width of 200 and a strip of 16, a press on the strip left of x 184 starts a
    // drag, a press at 184 or to its right hits the close square if it is enabled, and anywhere
    // else clears dragging.
    if (y <= strip && x < width - strip) {
        GetCursorPos(&mouse->pressScreen);
        // The hold timer opens the title box if the cursor stays still; see OnGroupTimer.
        SetTimer(group, NOTE_TITLE_TIMER, NOTE_TITLE_HOLD_MS, nullptr);
        // Capture keeps mouse moves coming even when the cursor leaves the window.
        SetCapture(group);
        mouse->dragging = TRUE;
    } else if (x >= width - strip && y <= strip && ZettlyInfo.closeButton) {
        DrawCloseButton(group, slot, TRUE);
        mouse->closeSquare = RECT{width - strip, 0, width, strip};
        mouse->closeHot = TRUE;
    } else {
        mouse->dragging = FALSE;
    }
}

static void OnGroupMouseMove(HWND group, int slot, WPARAM keys, LPARAM point)
{
    GroupMouse *mouse = MouseOf(group);
    if (!mouse)
        return;
    // If the left button is still down after a strip press, the window follows the cursor, held at
    // the press's anchor point.
    if ((keys & MK_LBUTTON) && mouse->dragging) {
        MoveZettlyWindow(group, point, mouse->anchor.x, mouse->anchor.y, slot);
        return;
    }
    // Any other move ends a capture left over from the press.
    if (GetCapture() == group)
        ReleaseCapture();
}

static void OnGroupButtonUp(HWND group, int slot, int x, int y)
{
    GroupMouse *mouse = MouseOf(group);
    if (!mouse)
        return;
    mouse->dragging = FALSE;
    if (GetCapture() == group)
        ReleaseCapture();
    // A press on the close square closes the group only if the button comes up inside it;
    // otherwise the button is drawn up again.
    if (ZettlyInfo.closeButton && mouse->closeHot) {
        mouse->closeHot = FALSE;
        POINT at = {x, y};
        if (PtInRect(&mouse->closeSquare, at)) {
            // The close command is posted, so it runs after this handler has returned.
            PostMessageA(group, WM_COMMAND, CMD_CLOSE_ZETTLY, 0);
            return;
        }
        DrawCloseButton(group, slot, FALSE);
    }
}

static void OnGroupDoubleClick(HWND group, int slot, WPARAM keys, int y)
{
    // Only double clicks on the strip count.
    if (!IsSlot(slot) || y > StripHeight(group, slot))
        return;
    // The first click's hold timer is stopped, so the title box does not open as well.
    KillTimer(group, NOTE_TITLE_TIMER);
    // Shift keeps the current width: both saved rectangles take the window's left and right edges,
    // so the roll uses this width.
    if (keys & MK_SHIFT) {
        RECT w;
        GetWindowRect(group, &w);
        ZettlyRecord *z = &ZettlyTable[slot];
        z->unrolledRect.left = z->restoreRect.left = w.left;
        z->unrolledRect.right = z->restoreRect.right = w.right;
    }
    PostMessageA(group, WM_COMMAND, CMD_ROLL_ZETTLY, 0);
}

static void OnGroupTimer(HWND group)
{
    GroupMouse *mouse = MouseOf(group);
    if (!mouse)
        return;
    // The timer acts once, since it is killed on its first tick.
    KillTimer(group, NOTE_TITLE_TIMER);
    POINT now;
    GetCursorPos(&now);
    // If the cursor moved more than the slop on either axis since the press, the hold counts as a
    // drag and no title box opens.
    if (std::abs(now.x - mouse->pressScreen.x) <= NOTE_TITLE_HOLD_SLOP &&
        std::abs(now.y - mouse->pressScreen.y) <= NOTE_TITLE_HOLD_SLOP)
        PostMessageA(group, WM_COMMAND, CMD_SET_TITLE, 0);
}

static void OnGroupHover(HWND group, int slot)
{
    GroupMouse *mouse = MouseOf(group);
    if (!mouse)
        return;
    // Hot tracking applies only when the close button option is on.
    if (!IsSlot(slot) || !ZettlyInfo.closeButton)
        return;
    POINT at;
    GetCursorPos(&at);
    ScreenToClient(group, &at);
    int width = ClientWidth(group), strip = StripHeight(group, slot);
    // The cursor is over the close square when it is at the strip's right end, at least one pixel
    // inside the strip's top and bottom.
    bool over = at.x >= width - strip && at.x <= width && at.y >= 1 && at.y <= strip - 1;
    // The button is redrawn only when the hot state changes, not on every move.
    if (over != (mouse->closeHot != FALSE)) {
        DrawCloseButton(group, slot, over);
        mouse->closeHot = over;
    }
}

static LRESULT OnGroupNcPaint(HWND group, int slot, WPARAM wParam, LPARAM lParam)
{
    // The default frame is drawn first, then the custom or black border over it.
    LRESULT result = DefWindowProcA(group, WM_NCPAINT, wParam, lParam);
    if (ZettlyInfo.customBorder || ZettlyInfo.blackBorder)
        PaintZettlyFrame(group, WM_NCPAINT, wParam, lParam, slot);
    return result;
}

LRESULT CALLBACK GroupWndProc(HWND group, UINT message, WPARAM wParam, LPARAM lParam)
{
    // When the block cannot be made, WM_NCCREATE returns FALSE, which ends the window's creation.
    if (message == WM_NCCREATE && !MakeWindowBlock(group, sizeof(GroupMouse)))
        return FALSE;
    // Roll and menu are given up before the block is freed, since ReleaseGroupMenu reads holdsMenu
    // from the block; the message then still goes on to DefWindowProcA.
    if (message == WM_NCDESTROY) {
        ForgetRoll(group);
        ReleaseGroupMenu(group);
        FreeWindowBlock(group);
    }
    // WM_CREATE is handled before the slot lookup, since OnGroupCreate is what sets the record's
    // window field.
    if (message == WM_CREATE)
        return OnGroupCreate(group, (const CREATESTRUCTA *)lParam);
    int slot = FindZettlyByWindow(group);
    // The check message != 0 keeps a zero id from the roll's finish message from matching WM_NULL.
    if (message == RollFinishedMessage() && message != 0) {
        const RollParams *p = (const RollParams *)lParam;
        LRESULT done = FinishRoll(group, p);
        // The bars are laid out again when the finished roll names an end slot.
        if (p->endSlot >= 0)
            LayoutGroupScrollBars(slot);
        return done;
    }
    switch (message) {
    case WM_DESTROY:
        OnGroupDestroy(group);
        return 0;
    case WM_ENTERSIZEMOVE: // the user sizes the group by its frame
        ReleaseZettlyPlace(group);
        break;
    case WM_WINDOWPOSCHANGING:
        SteadyZettlyPlace(group, (WINDOWPOS *)lParam);
        break;
    case WM_WINDOWPOSCHANGED:
        FollowZettlyPlace(group, (const WINDOWPOS *)lParam);
        break;
    case WM_SIZE:
        OnGroupSize(group, slot, LOWORD(lParam));
        break;
    case WM_GETMINMAXINFO:
        OnGroupMinMax(group, slot, (MINMAXINFO *)lParam);
        return 0;
    case WM_PAINT:
        OnGroupPaint(group, slot, (HDC)wParam);
        return 0;
    case WM_ERASEBKGND:
        if (OnGroupEraseBackground(group, slot, (HDC)wParam))
            return 1;
        break;
    case WM_NCPAINT:
        return OnGroupNcPaint(group, slot, wParam, lParam);
    case WM_NCACTIVATE:
        // Returns TRUE without default handling, so activation goes ahead and the frame is not
        // redrawn as active or inactive.
        return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // Scroll messages need a valid slot; the request code is in the low word.
        if (IsSlot(slot))
            OnGroupScroll(group, slot, message == WM_HSCROLL ? SB_HORZ : SB_VERT,
                          LOWORD(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        OnGroupButtonDown(group, slot, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        OnGroupMouseMove(group, slot, wParam, lParam);
        return 0;
    case WM_LBUTTONUP:
        OnGroupButtonUp(group, slot, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONDBLCLK:
        OnGroupDoubleClick(group, slot, wParam, GET_Y_LPARAM(lParam));
        return 0;
    case WM_TIMER:
        if (wParam == NOTE_TITLE_TIMER) {
            OnGroupTimer(group);
            return 0;
        }
        break;
    // Hover tracking runs on these messages, and WM_SETCURSOR still reaches DefWindowProcA
    // afterwards to set the class cursor.
    case WM_SETCURSOR:
    case WM_NCMOUSEMOVE:
        OnGroupHover(group, slot);
        break;
    case WM_CONTEXTMENU:
        if (IsSlot(slot))
            ShowGroupMenu(group, slot, lParam);
        return 0;
    case WM_HELP:
        OpenHelpFile();
        return TRUE;
    case WM_DROPFILES:
        if (IsSlot(slot))
            OnGroupDropFiles(group, slot, (HDROP)wParam, lParam);
        return 0;
    case WM_COMMAND:
        return OnGroupCommand(group, slot, wParam, lParam);
    }
    return DefWindowProcA(group, message, wParam, lParam);
}
