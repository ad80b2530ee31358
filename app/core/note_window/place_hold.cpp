#include "place_hold.h"

// Under openbox a window being mapped is put into a new frame that openbox
// makes at the screen's top left corner and moves into place a moment later;
// when Wine reads where the window stands in between, it reports the window
// moved to 0,0 with its size kept (seen in 1 to 25 of 50 notes at each Show
// All). No window manager places a window shown wholly in view, so such a
// move of one is that report, and the window stays where it stands.
bool PlaceRefusesMove(PlaceHold now, PlaceEvent event, bool childWindow)
{
    return !childWindow && now == PLACE_IN_VIEW && event == PLACE_MOVED_TO_CORNER;
}

PlaceHold NextPlaceHold(PlaceHold now, PlaceEvent event, bool childWindow)
{
    if (childWindow || event == PLACE_MOVED_BY_USER)
        return PLACE_FREE;
    if (event == PLACE_SHOWN_IN_VIEW)
        return PLACE_IN_VIEW;
    if (event == PLACE_SHOWN)
        return PLACE_SHOWING;
    if (PlaceRefusesMove(now, event, childWindow))
        return now;
    if (event == PLACE_MOVED_TO_CORNER)
        event = PLACE_MOVED_BY_SYSTEM;
    switch (now) {
    case PLACE_IN_VIEW:
        // Another X program's move (a pager, a script) or the user's pointer:
        // from now on the window stands where someone chose.
        return event == PLACE_MOVED_BY_SYSTEM || event == PLACE_INPUT ? PLACE_FREE
                                                                      : PLACE_IN_VIEW;
    case PLACE_SHOWING:
        // The first move after showing is the window manager's placement:
        // the user cannot reach a window before it is mapped and placed.
        return event == PLACE_MOVED_BY_SYSTEM || event == PLACE_INPUT ? PLACE_SETTLED
                                                                      : PLACE_SHOWING;
    case PLACE_SETTLED:
        return event == PLACE_MOVED_BY_SYSTEM ? PLACE_FREE : PLACE_SETTLED;
    case PLACE_ASKED:
        // Moves of a window not yet shown are the program's own.
        return PLACE_ASKED;
    case PLACE_FREE:
    default:
        return PLACE_FREE;
    }
}
