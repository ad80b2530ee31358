// Whether a note's record keeps the place the note was given or follows its
// window. A window manager may move a window as it maps it (Wine then reports
// the move as the window's own), and that place is the system's, never the
// user's: the record keeps its place until the user moves or sizes the note.
// A window shown wholly inside the work area is left where it is by the
// window manager, but under openbox Wine now and then reports it moved to the
// screen's top left corner as it is mapped (place_hold.cpp says why); that
// report is refused. The window's messages are only fed in here; this holds
// the rule.
#pragma once
#include <cstdint>

enum PlaceHold : int32_t {
    PLACE_FREE = 0,    // the record follows the window
    PLACE_ASKED = 1,   // made at the record's place and not shown since
    PLACE_SHOWING = 2, // shown: a window manager may still be placing it
    PLACE_SETTLED = 3, // placed; the next move of the note is the user's
    PLACE_IN_VIEW = 4, // shown wholly in view and not yet reached by the user
};

enum PlaceEvent {
    // The window became visible, not wholly inside the work area. A hidden
    // window is unmapped under Wine, and a window manager places it again
    // when it is shown again.
    PLACE_SHOWN,
    // The window became visible wholly inside the work area: no window
    // manager places it, and every move from now on is someone's choice but
    // the one to the screen's corner below.
    PLACE_SHOWN_IN_VIEW,
    // Moved or sized by the window system in the window's own thread: a
    // window manager's placement, or a move through the window manager or
    // from another X program (a pager, a script), which Wine reports alike
    // and without WM_ENTERSIZEMOVE.
    PLACE_MOVED_BY_SYSTEM,
    // Moved or sized by the user: the title strip, the system's move loop,
    // a roll, a re-align, or a move sent from another thread or program.
    PLACE_MOVED_BY_USER,
    // Input from the user reached the window: it has been mapped, and any
    // placement by a window manager came before.
    PLACE_INPUT,
    // Moved by the window system in the window's own thread to the screen's
    // top left corner, its size kept.
    PLACE_MOVED_TO_CORNER,
};

// A group member is a child window, which no window manager places: it is
// never held (childWindow true).
PlaceHold NextPlaceHold(PlaceHold now, PlaceEvent event, bool childWindow);

// Whether the record takes the window's place as it changes.
inline bool PlaceFollowsWindow(PlaceHold hold)
{
    return hold == PLACE_FREE || hold == PLACE_IN_VIEW;
}

// Whether the window refuses the move: it stays where it stands.
bool PlaceRefusesMove(PlaceHold now, PlaceEvent event, bool childWindow);
