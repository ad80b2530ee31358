// Slot operations on the note table that need the window system.
#pragma once
#include <windows.h>

#include "zettly_record.h"

inline RECT *AsRECT(ZettlyRect *r)
{
    return reinterpret_cast<RECT *>(r);
}
inline LOGFONTA *AsLOGFONT(ZettlyLogFont *f)
{
    return reinterpret_cast<LOGFONTA *>(f);
}
static_assert(sizeof(RECT) == sizeof(ZettlyRect), "RECT layout");
static_assert(sizeof(LOGFONTA) == sizeof(ZettlyLogFont), "LOGFONTA layout");

// A note or group slot whose window exists: commands aimed at any other do nothing.
bool IsUsedSlot(int slot);
// The window a note was first made with, which stands for the note as long
// as it lives: a window made again with new settings answers with the first
// one, which the old window hands on to it before it goes.
HWND ZettlyFirstWindow(HWND window);
void HandOnZettlyFirstWindow(HWND old, HWND replacement);
int FindZettlyByWindow(HWND window);
int FindZettlyByEdit(HWND edit);
// The record's windowRect is the place the note keeps: its window writes it
// there as it moves (note_window/note_place.h), and nothing asks the window.
// With withText, pendingText takes a copy of the note's plain text (the
// caller frees it).
void CaptureZettly(int slot, BOOL withText);
void ReleaseZettlySlot(HWND window);
void ReleaseAllZettlies(void);
void CloneZettly(int src, int dst);
void ResetDefaultSettings(void);
// Title-strip height: the title font's tmHeight, |lfHeight| when it cannot be measured.
int GetFontCharHeight(HWND window, int slot);
// Its average character width; |lfWidth| when it cannot be measured.
int GetFontCharWidth(HWND window, int slot);
