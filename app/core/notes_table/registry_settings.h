// "Zettly Info", the three sound paths and the mark of an unsaved session
// under software\Kestrova.
#pragma once
#include <windows.h>

#include "registry_text.h"

LONG LoadSettings(int *playerOpen, int *clockOpen, int *changerOpen, int *meterOpen);
int SaveSettings(int playerOpen, int clockOpen, int changerOpen, int meterOpen);

// A session whose notes could not be saved when it ended, marked in the
// registry: the data folder may refuse every write, the program's key takes
// it still. "Zettly Unsaved" holds the system error of the failed save. 0 / -1.
int MarkUnsavedSession(DWORD error);
// Takes the mark away: true when there was one. *causeKnown: the mark held a
// whole number, now in *error (the value may hold anything).
bool TakeUnsavedSessionMark(bool *causeKnown, DWORD *error);
