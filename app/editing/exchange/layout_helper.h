// The program started for one thing only: to lay notes' texts from outside
// out apart, each under its budget, and tell the program that started it what
// each cost (see layout_request.h). Every program that can take notes from
// outside can be its own helper: the real program from WinMain, the test
// programs before their tests start.
#pragma once
#include <windows.h>

#include "core/notes_table/zettly_record.h"

// True when a process's whole command line (GetCommandLineA) asks for the
// helper rather than the program.
bool IsLayoutHelperCommandLine(const char *commandLine);
// Serves the session the command line names; returns the process's exit code.
int RunLayoutHelper(const char *commandLine);

// A window with a note's frame where a note made from record would stand,
// holding an editor made as the note makes its own, and the editor's font,
// to be deleted after the window. Slot 0 of this process's own table holds
// the record, since the editor's place follows the record's title font.
HWND MakeNoteFrame(const ZettlyRecord &record, HWND *edit, HFONT *font);
