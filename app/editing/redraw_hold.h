// Painting held off while a loop edits a note's control step by step.
// Whenever an edit or a selection takes the caret out of view, the rich-edit
// control scrolls, and Wine's control paints itself at once after each
// scroll: along a long line that paint costs as much as the edit or more.
// Held, the control is painted once, when the loop is done.
#pragma once
#include <windows.h>

// Stops the control painting; true when it did. A control that is not shown
// is left as it is, so that letting it paint again does not show it.
bool HoldRedraw(HWND control);
// Lets the control paint again and has it painted whole, scroll bars
// included, when it was held.
void ReleaseRedraw(HWND control, bool held);
