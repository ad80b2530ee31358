// Puts a note's text from outside into a rich-edit control, by one of the
// ways of layout_request.h. The note and the layout helper both go through
// here, so the helper's measurement is of the very steps the note takes.
#pragma once
#include <windows.h>

#include <cstddef>

// 0, or -1 when the control reported an error reading the text.
int PutTextIntoEditor(HWND edit, int way, const char *text, size_t bytes);
// Draws the control's client area once, into a bitmap, as the note's first
// showing of the text does: along some runs Wine's control spends longer
// drawing the text than laying it out, and the helper counts that too.
void DrawEditorOnce(HWND edit);
// Scrolls the control down by one screen, as Page Down on its scroll bar
// does; false when it was at the end already.
bool ScrollEditorOneScreen(HWND edit);
