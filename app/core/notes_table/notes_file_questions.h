// What a start asks and tells before it loads the notes: a session lost
// unsaved, a held last good set, a save kept aside, a save that did not
// complete; and the roll-backs the answers ask for. Used by the notes files only.
#pragma once
#include "notes_file_io.h"

void TellUnsavedSession(NotesFileWork *w);
// Returns whether the marker of a completed save was found.
bool CheckLastSave(NotesFileWork *w);
void HoldLastGoodSet(NotesFileWork *w);
// The set a roll-back takes, or null when none is left.
char const (*LastGoodSet(const ZettlyFileSet &f))[ZETTLY_PATH_CHARS];
// Yes: roll back to the held set; Cancel: let it go; No: keep it for later.
// With Yes, *readFrom is the set a load reads when it could not be put in
// place, else null.
bool AnswerHeldSet(NotesFileWork *w, int answer, bool currentKeptAside,
                   char const (**readFrom)[ZETTLY_PATH_CHARS] = nullptr);
