// The note window: title strip and rich-edit child.
#pragma once
#include <windows.h>

#include "core/notes_table/zettly_record.h"

void RegisterNoteClass(HINSTANCE instance);
void UnregisterNoteClass(HINSTANCE instance);
LRESULT CALLBACK ZettlyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The hidden main window, which notes and groups ask for what concerns the
// whole program; set by its creation, null before and after it.
extern HWND MainWindow;

// A note's rich-edit child, made at its place in the note for record z (in
// slot, whose title font sets the strip above it) and set up as every note's
// is. The layout helper makes its control with these too, so that it lays a
// text out as the note will.
HWND CreateNoteEditor(HWND note, int slot, const ZettlyRecord *z);
void PrepareNoteEditor(HWND edit, const ZettlyRecord *z, HFONT font);
