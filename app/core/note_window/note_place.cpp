#include "note_place.h"

#include "core/core_ids.h"
#include "core/notes_table/zettly_slots.h"
#include "place_hold.h"

// The hold goes with the window; the store asks the window itself for the
// place to keep, and the window answers on its own thread.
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

// Wholly inside the work area of its screen: a window manager lets such a
// window stand where the program put it.
static bool StandsInView(HWND window)
{
    RECT at;
    MONITORINFO screen = {};
    screen.cbSize = sizeof screen;
    HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    if (!GetWindowRect(window, &at) || !monitor || !GetMonitorInfoA(monitor, &screen))
        return false;
    const RECT &work = screen.rcWork;
    return at.left >= work.left && at.top >= work.top && at.right <= work.right &&
           at.bottom <= work.bottom;
}

static void TellPlace(HWND window, PlaceEvent event)
{
    if (!window)
        return;
    PlaceHold now = PlaceHoldOf(window);
    bool child = IsChildWindow(window);
    // A note shown again stands where the user left it: the record takes
    // that place before a window manager can place the window anew.
    if ((event == PLACE_SHOWN || event == PLACE_SHOWN_IN_VIEW) && PlaceFollowsWindow(now) &&
        !child)
        StoreZettlyRect(FindZettlyByWindow(window));
    PlaceHold next = NextPlaceHold(now, event, child);
    if (next != now)
        SetPlaceHold(window, next);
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

void FollowZettlyPlace(HWND window, const WINDOWPOS *pos)
{
    if (!pos)
        return;
    if (pos->flags & SWP_SHOWWINDOW) {
        TellPlace(window, StandsInView(window) ? PLACE_SHOWN_IN_VIEW : PLACE_SHOWN);
        return;
    }
    bool changed = (pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE);
    if (!changed || !IsWindowVisible(window))
        return;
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
    if (PlaceHoldOf(root) == PLACE_SHOWING)
        TellPlace(root, PLACE_INPUT);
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

// A rolled-up note keeps its unrolled height in the stored rectangle so that
// it comes back at full size after a save and reload.
LRESULT AnswerZettlyPlace(HWND window, ZettlyRect *place)
{
    int slot = FindZettlyByWindow(window);
    RECT r;
    if (slot < 0 || !place || !PlaceFollowsWindow(PlaceHoldOf(window)) ||
        !GetWindowRect(window, &r))
        return 0;
    const ZettlyRecord *z = &ZettlyTable[slot];
    ZettlyRect now = {r.left, r.top, r.right, r.bottom};
    if (z->rolledUp)
        now.bottom = now.top + (z->unrolledRect.bottom - z->unrolledRect.top);
    ShiftToGroupRecord(z, &now);
    *place = now;
    return 1;
}
