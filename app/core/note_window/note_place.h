// Following a note's or group's window for its record's place: the window
// keeps whether its place is held (place_hold.h holds the rule), watches its
// moves and the input that reaches it, and writes the place the record keeps
// into the record as it changes. The store and whoever reads a record (the
// save, export, mail, a copy of the note) read that place; nothing asks the
// window for it.
#pragma once
#include <windows.h>

// A window just made at its record's place: until the user moves or sizes
// it, the record keeps that place, never one a window manager chose as it
// showed the window.
void HoldZettlyPlace(int slot);
// The user moved or sized the note: the strip, a roll, a re-align.
void ReleaseZettlyPlace(HWND window);
// The record's rolled-up flag or group changed: the place it keeps is taken
// again (a rolled-up note keeps its unrolled height).
void KeepZettlyPlace(HWND window);
// A note or group window's WM_WINDOWPOSCHANGING: a move that the window
// refuses is taken out.
void SteadyZettlyPlace(HWND window, WINDOWPOS *pos);
// A note or group window's WM_WINDOWPOSCHANGED.
void FollowZettlyPlace(HWND window, const WINDOWPOS *pos);
// Every message the program's loop takes: input that reaches a note tells
// that the note has been placed.
void FollowZettlyInput(const MSG *msg);
// The window goes: its hold with it.
void ForgetZettlyPlace(HWND window);
