// The Windows side of load_stacking_test.sh: notes titled "stack 0",
// "stack 1", ... are saved without ever being shown, loaded as the program
// loads them, and left on the screen until the script has read the window
// manager's stacking and makes the stop file.
// Arguments: number of notes, data folder, stop file (Windows paths).
#include <cstdio>
#include <cstdlib>

#include "core/note_editor/tooltip_window.h"
#include "core/notes_table/zettly_settings.h"
#include "notes_file_fixture.h"
#include "test_support.h"

using namespace notes_test;

int main(int argc, char **argv)
{
    int count = argc == 4 ? std::atoi(argv[1]) : 0;
    if (count < 2 || count > ZETTLY_LAST_NOTE_SLOT || !SetCurrentDirectoryA(argv[2])) {
        std::printf("usage: load_stacking_helper notes data-folder stop-file\n");
        return 2;
    }
    PrepareNoteWindows();
    RegisterToolTipClass(GetModuleHandleA(nullptr));
    SetDefaultInfoSettings(&ZettlyInfo);
    ZettlyInfo.soundEffects = 0;
    ZettlyInfo.lineColumnInfo = 1; // each note with its line/column window, as users have them
    ResetDefaultSettings();
    if (PrepareZettlyFileSet() != 0) {
        std::printf("no notes files in %s\n", argv[2]);
        return 1;
    }
    for (int slot = 0; slot < count; ++slot) {
        if (MakeNote(slot, slot) != 0)
            return 1;
        std::snprintf(ZettlyTable[slot].title, sizeof ZettlyTable[slot].title, "stack %d", slot);
    }
    // An owner: the save shows no progress dialog.
    if (SaveZettlies(GetDesktopWindow()) != 0)
        return 1;
    DestroyAllNotes();
    int loaded = LoadZettlies();
    HWND active = GetActiveWindow();
    char title[64] = "";
    GetWindowTextA(active, title, sizeof title);
    std::printf("loaded %d notes; the program's own active window: \"%s\"\n", loaded, title);
    std::fflush(stdout);
    PumpUntil([&] { return GetFileAttributesA(argv[3]) != INVALID_FILE_ATTRIBUTES; }, 600000);
    DestroyAllNotes();
    CloseZettlyFileSet();
    return loaded == count ? 0 : 1;
}
