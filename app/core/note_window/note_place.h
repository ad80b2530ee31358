// Following a note's or group's window for its record's place: the window
// keeps whether its place is held (place_hold.h holds the rule), watches its
// moves and the input that reaches it, and answers the store's question for
// the place to keep (StoreZettlyRect).
#pragma once
#include <windows.h>

#include "core/notes_table/zettly_record.h"

// A window just made at its record's place: until the user moves or sizes
// it, the record keeps that place, never one a window manager chose as it
// showed the window.
void HoldZettlyPlace(int slot);
// The user moved or sized the note: the strip, a roll, a re-align.
void ReleaseZettlyPlace(HWND window);
// A note or group window's WM_WINDOWPOSCHANGED.
void FollowZettlyPlace(HWND window, const WINDOWPOS *pos);
// Every message the program's loop takes: input that reaches a note tells
// that the note has been placed.
void FollowZettlyInput(const MSG *msg);
// The window goes: its hold with it.
void ForgetZettlyPlace(HWND window);
// The answer to TakeZettlyPlaceMessage: 1 with the place the record takes,
// 0 while the window's place is not the user's.
LRESULT AnswerZettlyPlace(HWND window, ZettlyRect *place);
