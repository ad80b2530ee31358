#include "note_place.h"

#include "core/core_ids.h"
#include "core/notes_table/zettly_slots.h"
#include "place_hold.h"

// The hold goes with the window, and the window writes the place its record
// keeps on its own thread, where its moves arrive.
static PlaceHold PlaceHoldOf(HWND window)
{
    return window ? (PlaceHold)(INT_PTR)GetPropA(window, ZETTLY_PLACE_PROPERTY) : PLACE_FREE;
}

static void SetPlaceHold(HWND window, PlaceHold hold)
{
    if (hold == PLACE_FREE)
        RemovePropA(window, ZETTLY_PLACE_PROPERTY);
    else
        SetPropA(window, ZETTLY_PLACE_PROPERTY, (HANDLE)(INT_PTR)hold);
}

// A group's member: placed in its group by the program alone.
static bool IsChildWindow(HWND window)
{
    return GetAncestor(window, GA_PARENT) != GetDesktopWindow();
}

static bool WorkAreaOf(HWND window, RECT *work)
{
    MONITORINFO screen = {};
    screen.cbSize = sizeof screen;
    HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    if (!monitor || !GetMonitorInfoA(monitor, &screen))
        return false;
    *work = screen.rcWork;
    return true;
}

// Wholly inside the work area of its screen: a window manager lets such a
// window stand where the program put it.
static bool StandsInView(HWND window)
{
    RECT at, work;
    if (!GetWindowRect(window, &at) || !WorkAreaOf(window, &work))
        return false;
    return at.left >= work.left && at.top >= work.top && at.right <= work.right &&
           at.bottom <= work.bottom;
}

// Maximised by the window manager (Wine hands its maximise on as
// SC_MAXIMIZE) and covering its screen's work area. When the window manager
// restores a window without a caption, Wine only moves it back and leaves it
// marked maximised, so the mark alone does not tell.
static bool StandsMaximised(HWND window, const RECT &at)
{
    RECT work;
    if (!IsZoomed(window) || !WorkAreaOf(window, &work))
        return false;
    return at.left <= work.left && at.top <= work.top && at.right >= work.right &&
           at.bottom >= work.bottom;
}

// The member's place as its group's record has it: while the group's own
// place is held, its window may stand elsewhere, and the member with it.
static void ShiftToGroupRecord(const ZettlyRecord *z, ZettlyRect *r)
{
    int group = z->groupSlot;
    if (!z->isMember || group < 0 || group > ZETTLY_LAST_NOTE_SLOT)
        return;
    const ZettlyRecord *g = &ZettlyTable[group];
    RECT at;
    if (!g->window || PlaceFollowsWindow(PlaceHoldOf(g->window)) || !GetWindowRect(g->window, &at))
        return;
    int dx = g->windowRect.left - at.left, dy = g->windowRect.top - at.top;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
}

// The record takes the window's place: a maximised note its own place and
// size, a rolled-up note its unrolled height (so that it comes back at full
// size after a save and reload), a member the place its group's record
// gives; a group's members move with it.
static void KeepPlace(HWND window)
{
    int slot = FindZettlyByWindow(window);
    RECT r;
    if (slot < 0 || !GetWindowRect(window, &r))
        return;
    if (StandsMaximised(window, r)) {
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof placement;
        // A tool window's normal place is in screen coordinates.
        if (!GetWindowPlacement(window, &placement))
            return;
        r = placement.rcNormalPosition;
    }
    ZettlyRecord *z = &ZettlyTable[slot];
    ZettlyRect place = {r.left, r.top, r.right, r.bottom};
    if (z->rolledUp)
        place.bottom = place.top + (z->unrolledRect.bottom - z->unrolledRect.top);
    ShiftToGroupRecord(z, &place);
    z->windowRect = place;
    if (!z->isGroup)
        return;
    for (int member = 0; member <= ZETTLY_LAST_NOTE_SLOT; ++member) {
        const ZettlyRecord &m = ZettlyTable[member];
        if (member != slot && m.window && m.isMember && !m.isGroup && m.groupSlot == slot)
            KeepPlace(m.window);
    }
}

static void TellPlace(HWND window, PlaceEvent event)
{
    if (!window)
        return;
    PlaceHold now = PlaceHoldOf(window);
    PlaceHold next = NextPlaceHold(now, event, IsChildWindow(window));
    if (next != now)
        SetPlaceHold(window, next);
    if (PlaceFollowsWindow(next))
        KeepPlace(window);
}

void HoldZettlyPlace(int slot)
{
    if (slot >= 0 && slot <= ZETTLY_LAST_NOTE_SLOT && ZettlyTable[slot].window)
        SetPlaceHold(ZettlyTable[slot].window, PLACE_ASKED);
}

void ForgetZettlyPlace(HWND window)
{
    RemovePropA(window, ZETTLY_PLACE_PROPERTY);
}

void ReleaseZettlyPlace(HWND window)
{
    TellPlace(window, PLACE_MOVED_BY_USER);
}

void KeepZettlyPlace(HWND window)
{
    if (window && PlaceFollowsWindow(PlaceHoldOf(window)))
        KeepPlace(window);
}

void SteadyZettlyPlace(HWND window, WINDOWPOS *pos)
{
    // The window system's own move arrives in the window's thread, not sent.
    if (!pos || (pos->flags & SWP_NOMOVE) || pos->x != 0 || pos->y != 0 || InSendMessage() ||
        !IsWindowVisible(window))
        return;
    RECT at;
    if (!GetWindowRect(window, &at) || (at.left == 0 && at.top == 0))
        return;
    bool sizeKept = (pos->flags & SWP_NOSIZE) ||
                    (pos->cx == at.right - at.left && pos->cy == at.bottom - at.top);
    if (sizeKept &&
        PlaceRefusesMove(PlaceHoldOf(window), PLACE_MOVED_TO_CORNER, IsChildWindow(window)))
        pos->flags |= SWP_NOMOVE;
}

void FollowZettlyPlace(HWND window, const WINDOWPOS *pos)
{
    if (!pos)
        return;
    if (pos->flags & SWP_SHOWWINDOW) {
        TellPlace(window, StandsInView(window) ? PLACE_SHOWN_IN_VIEW : PLACE_SHOWN);
        return;
    }
    bool changed = (pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE);
    if (!changed)
        return;
    // A hidden window is unmapped: no window manager moves it, only the
    // program does, and the hold stays as it is.
    if (!IsWindowVisible(window)) {
        KeepZettlyPlace(window);
        return;
    }
    // A window manager's move arrives from the window system in the window's
    // own thread; another thread's move is sent from outside.
    TellPlace(window, InSendMessage() ? PLACE_MOVED_BY_USER : PLACE_MOVED_BY_SYSTEM);
}

void FollowZettlyInput(const MSG *msg)
{
    UINT m = msg->message;
    bool input = (m >= WM_KEYFIRST && m <= WM_KEYLAST) ||
                 (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
                 (m >= WM_NCMOUSEMOVE && m <= WM_NCXBUTTONDBLCLK);
    if (!input || !msg->hwnd)
        return;
    HWND root = GetAncestor(msg->hwnd, GA_ROOT);
    PlaceHold hold = PlaceHoldOf(root);
    if (hold == PLACE_SHOWING || hold == PLACE_IN_VIEW)
        TellPlace(root, PLACE_INPUT);
}
