/*
 * Gives each test an empty note table with real note windows. SetUp loads the rich-edit library
 * once, zeroes ZettlyTable, registers the note window class and resets the default settings.
 * NewNote clones the default slot into a free slot and opens a shown window there, and TearDown
 * destroys whatever windows the table still holds. The free helpers build a default record and its
 * export bytes: header, packed record, then the text.
 */
#include "exchange_fixture.h"

#include <cstdio>
#include <cstring>

#include "core/core_ids.h"
#include "core/note_window/note_window.h"
#include "editing/exchange/export_record.h"
#include "core/note_window/window_creation.h"

// Loaded at most once per process and never freed, so later SetUp calls reuse it.
static HMODULE RichEdit;

void NoteTableTest::SetUp()
{
    if (!RichEdit)
        RichEdit = LoadLibraryA(RICH_EDIT_LIBRARY);
    // Wipes every slot, including fake handles left by FillAllFreeSlots, so no test sees an
    // earlier test's notes.
    std::memset(ZettlyTable, 0, sizeof ZettlyTable);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ZettlyWndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = ZETTLY_NOTE_CLASS;
    // The result is ignored: from the second test on the class already exists and the earlier
    // registration stays in use.
    RegisterClassA(&wc);
    ResetDefaultSettings();
}

void NoteTableTest::TearDown()
{
    // IsWindow skips the fake handles FillAllFreeSlots writes; each slot's handle is nulled either
    // way, so CountNoteWindows then reads zero.
    for (int slot = 0; slot <= ZETTLY_LAST_NOTE_SLOT; ++slot) {
        HWND window = ZettlyTable[slot].window;
        if (window && IsWindow(window))
            DestroyWindow(window);
        ZettlyTable[slot].window = nullptr;
    }
}

int NoteTableTest::NewNote(const char *title, const char *text)
{
    // Gives -1 when no slot is free and also when the window cannot be made, which a non-zero
    // CreateZettlyWindow result means.
    int slot = FindFreeZettlySlot();
    if (slot < 0)
        return -1;
    CloneZettly(ZETTLY_DEFAULT_SLOT, slot);
    lstrcpynA(ZettlyTable[slot].title, title, ZETTLY_TITLE_BYTES);
    if (CreateZettlyWindow(nullptr, slot, TRUE, TRUE) != 0)
        return -1;
    // The text goes in only after the window exists, through the edit control, as plain text.
    SendMessageA(ZettlyTable[slot].editWindow, WM_SETTEXT, 0, (LPARAM)text);
    return slot;
}

std::string NoteTableTest::NoteText(int slot)
{
    // A marker instead of an empty string, so a missing note never matches an expected empty text.
    if (slot < 0 || !ZettlyTable[slot].editWindow)
        return "<no note>";
    // GetWindowTextA cuts anything past 4095 characters.
    char text[4096] = {};
    GetWindowTextA(ZettlyTable[slot].editWindow, text, sizeof text);
    return text;
}

int NoteTableTest::CountNotes()
{
    return CountNoteWindows();
}

int CountNoteWindows()
{
    int count = 0;
    // Any non-null handle counts, real window or fake.
    for (int slot = 0; slot <= ZETTLY_LAST_NOTE_SLOT; ++slot)
        count += ZettlyTable[slot].window != nullptr;
    return count;
}

void NoteTableTest::FillAllFreeSlots()
{
    // A window handle that is no window: the slot counts as taken.
    for (int slot = 0; slot <= ZETTLY_LAST_NEW_SLOT; ++slot)
        if (!ZettlyTable[slot].window)
            ZettlyTable[slot].window = (HWND)(UINT_PTR)(0x7000 + slot * 4);
}

ZettlyRecord TitledRecord(const char *title)
{
    ZettlyRecord r;
    FillDefaultRecord(&r, 1280, 1024);
    // lstrcpynA keeps the terminator inside ZETTLY_TITLE_BYTES, so a longer title is cut.
    lstrcpynA(r.title, title, ZETTLY_TITLE_BYTES);
    return r;
}

std::string ExportBytes(const ZettlyRecord &record, const std::string &text)
{
    uint8_t head[ZETTLY_EXPORT_HEADER_BYTES + ZETTLY_RECORD_BYTES];
    WriteExportHeader(head);
    PackZettlyRecord(&record, head + ZETTLY_EXPORT_HEADER_BYTES);
    // The text is appended as given, with no NUL added after it.
    return std::string((const char *)head, sizeof head) + text;
}
