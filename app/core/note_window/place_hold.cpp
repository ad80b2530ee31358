#include "place_hold.h"

PlaceHold NextPlaceHold(PlaceHold now, PlaceEvent event, bool childWindow)
{
    if (childWindow || event == PLACE_MOVED_BY_USER || event == PLACE_SHOWN_IN_VIEW)
        return PLACE_FREE;
    if (event == PLACE_SHOWN)
        return PLACE_SHOWING;
    switch (now) {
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
