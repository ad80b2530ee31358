// Putting a save's new files in place: the backups, the commit file, the
// renames and the way back when one fails; the set kept aside when another
// copy of the program saved over this one's files; and the finish of a save
// that was stopped in the middle of its renames. Used by the notes files only.
#pragma once
#include "notes_file_io.h"

// The size and checksum of bytes, as a commit record names a file.
CommitFile DescribeBytes(const ByteBuffer &bytes);
// What the current files hold; false when one is present but unreadable.
bool DescribeCurrentSet(const ZettlyFileSet &f, CommitRecord *holds);
// The new files, complete beside the current ones, become the set in place. 0 / -1.
int PutSavedFilesInPlace(NotesFileWork *w, const CommitRecord *commit);
bool AnotherCopySavedOver(NotesFiles *files);
// The new files go beside the files in place, to be offered at the next start. 0 / -1.
int PutSavedFilesAside(NotesFileWork *w);
// True when the load is to read the stopped save's new files where they lie.
bool FinishInterruptedSave(NotesFileWork *w);
