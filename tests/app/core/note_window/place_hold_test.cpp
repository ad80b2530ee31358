// When a note's record stops keeping the place the note was given and
// follows its window: never for a place the system chose as it showed the
// note, always once the user has moved or sized it, however.
#include <gtest/gtest.h>

#include <vector>

#include "core/note_window/place_hold.h"

namespace {

struct Story {
    const char *what;
    std::vector<PlaceEvent> events;
    bool childWindow;
    bool followsWindow; // after the last event
};

const Story Stories[] = {
    {"shown wholly in view, then moved or sized by another X program",
     {PLACE_SHOWN_IN_VIEW, PLACE_MOVED_BY_SYSTEM}, false, true},
    {"shown wholly in view, never touched", {PLACE_SHOWN_IN_VIEW}, false, true},
    {"shown in view, hidden, shown partly off the screen: placed anew",
     {PLACE_SHOWN_IN_VIEW, PLACE_SHOWN, PLACE_MOVED_BY_SYSTEM}, false, false},
    {"placed by a window manager as it was shown, never touched",
     {PLACE_SHOWN, PLACE_MOVED_BY_SYSTEM}, false, false},
    {"placed, then moved by the user through the window manager",
     {PLACE_SHOWN, PLACE_MOVED_BY_SYSTEM, PLACE_MOVED_BY_SYSTEM}, false, true},
    {"left where it was made, pointed at, moved through the window manager",
     {PLACE_SHOWN, PLACE_INPUT, PLACE_MOVED_BY_SYSTEM}, false, true},
    {"left where it was made, pointed at only", {PLACE_SHOWN, PLACE_INPUT}, false, false},
    {"moved by another program before anything else", {PLACE_SHOWN, PLACE_MOVED_BY_USER},
     false, true},
    {"dragged by its strip while still hidden", {PLACE_MOVED_BY_USER}, false, true},
    {"moved by the program while hidden, then shown",
     {PLACE_MOVED_BY_SYSTEM, PLACE_MOVED_BY_SYSTEM, PLACE_SHOWN}, false, false},
    {"moved by the user, hidden and shown again: placed anew",
     {PLACE_SHOWN, PLACE_MOVED_BY_USER, PLACE_SHOWN, PLACE_MOVED_BY_SYSTEM}, false, false},
    {"a group's member, moved by its group's layout", {PLACE_SHOWN, PLACE_MOVED_BY_SYSTEM},
     true, true},
};

} // namespace

TEST(PlaceHold, TheRecordFollowsTheWindowOnlyOnceTheUserPlacedIt)
{
    for (const Story &story : Stories) {
        PlaceHold hold = PLACE_ASKED;
        for (PlaceEvent event : story.events)
            hold = NextPlaceHold(hold, event, story.childWindow);
        EXPECT_EQ(PlaceFollowsWindow(hold), story.followsWindow) << story.what;
    }
}
