// Whether a note's record keeps the place the note was given or follows its
// window. A window manager may move a window as it maps it (Wine then reports
// the move as the window's own), and that place is the system's, never the
// user's: the record keeps its place until the user moves or sizes the note.
// A window shown wholly inside the work area is left where it is (seen under
// openbox), so only one that is not can be placed. The window's messages are
// only fed in here; this holds the rule.
#pragma once
#include <cstdint>

enum PlaceHold : int32_t {
    PLACE_FREE = 0,    // the record follows the window
    PLACE_ASKED = 1,   // made at the record's place and not shown since
    PLACE_SHOWING = 2, // shown: a window manager may still be placing it
    PLACE_SETTLED = 3, // placed; the next move of the note is the user's
};

enum PlaceEvent {
    // The window became visible, not wholly inside the work area. A hidden
    // window is unmapped under Wine, and a window manager places it again
    // when it is shown again.
    PLACE_SHOWN,
    // The window became visible wholly inside the work area: no window
    // manager moves it, and every move from now on is someone's choice.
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
};

// A group member is a child window, which no window manager places: it is
// never held (childWindow true).
PlaceHold NextPlaceHold(PlaceHold now, PlaceEvent event, bool childWindow);

// Whether a show finds the note's place given by the user, so that the
// record must take the window's place before the hold begins.
inline bool PlaceFollowsWindow(PlaceHold hold)
{
    return hold == PLACE_FREE;
}
