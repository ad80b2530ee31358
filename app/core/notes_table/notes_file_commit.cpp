#include "notes_file_commit.h"

#include "notes_file_ids.h"
#include "ui_seams.h"

CommitFile DescribeBytes(const ByteBuffer &bytes)
{
    return CommitFile{(uint32_t)bytes.size(), ChecksumBytes(0, bytes.data(), bytes.size())};
}

// A missing file holds nothing.
bool DescribeCurrentSet(const ZettlyFileSet &f, CommitRecord *holds)
{
    for (int kind = 0; kind < ZETTLY_FILE_KINDS; ++kind) {
        ByteBuffer bytes;
        if (ReadWholeNotesFile(f.current[kind], &bytes) == -2)
            return false;
        holds->files[kind] = DescribeBytes(bytes);
    }
    return true;
}

static bool FileHolds(const char *path, const CommitFile &expected)
{
    ByteBuffer bytes;
    if (ReadWholeNotesFile(path, &bytes) != 0)
        return false;
    CommitFile found = DescribeBytes(bytes);
    return found.size == expected.size && found.checksum == expected.checksum;
}

// The record file last: it decides how many notes a load reads.
static const int RenameOrder[ZETTLY_FILE_KINDS] = {CHECK_LIST_FILE, TEXT_FILE, RECORD_FILE};

static bool RestoreFromPrior(NotesFileWork *w, int kind)
{
    const ZettlyFileSet &f = w->files->names;
    if (FileExists(f.prior[kind]))
        return CopyWhole(w, f.prior[kind], f.current[kind]) == 0;
    return DeleteFileA(f.current[kind]) || IsMissing(GetLastError());
}

// The new files are complete beside the current ones. The backups take the
// current files only when those are known good. The commit file then says
// that the new files are whole: from there on a start that finds it finishes
// the renaming, so neither a crash nor the roll-back question can leave a set
// of mixed files in place. The marker goes, the new files are renamed into
// place and the marker comes back.
int PutSavedFilesInPlace(NotesFileWork *w, const CommitRecord *commit)
{
    NotesFiles *files = w->files;
    const ZettlyFileSet &f = files->names;
    bool marked = FileExists(f.marker);
    bool backedUp = false;
    if (marked && files->currentSetKnownGood && !files->keepPriorSet) {
        for (int kind = 0; kind < ZETTLY_FILE_KINDS; ++kind) {
            bool ok = FileExists(f.current[kind]) ? CopyWhole(w, f.current[kind], f.prior[kind]) == 0
                                                  : (DeleteFileA(f.prior[kind]) ||
                                                     IsMissing(GetLastError()));
            if (!ok)
                return -1;
        }
        backedUp = true;
    }
    char described[128];
    int length = FormatCommitRecord(commit, described, sizeof described);
    if (length < 0 || WriteWholeFile(w, f.committing, described, (size_t)length) != 0)
        return -1;
    if (marked) {
        if (!DeleteFileA(f.marker)) {
            KeepFailure(w);
            DeleteFileA(f.committing);
            return -1;
        }
        FileStep(w);
    }
    for (int i = 0; i < ZETTLY_FILE_KINDS; ++i) {
        int kind = RenameOrder[i];
        if (!MoveFileExA(f.saving[kind], f.current[kind],
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            // A file held open by another program. Without a whole backup
            // to put back, the commit file and the new files still beside
            // stay: with those already renamed they are this save's whole
            // set, which the next start puts in place or loads, never a mix
            // of two saves.
            KeepFailure(w);
            files->currentSetKnownGood = false;
            if (!backedUp)
                return -1;
            // Put back the files already replaced, so that the set that was
            // in place stays the one the next start loads without asking.
            DeleteFileA(f.committing);
            bool restored = true;
            for (int k = 0; k < i; ++k)
                restored = RestoreFromPrior(w, RenameOrder[k]) && restored;
            CommitRecord holds;
            if (restored && DescribeCurrentSet(f, &holds) && WriteSaveMarker(w, &holds) == 0)
                files->currentSetKnownGood = true;
            return -1;
        }
        FileStep(w);
    }
    int marker = WriteSaveMarker(w, commit);
    // Without a marker the commit file stays: the next start writes it.
    if (marker == 0 && DeleteFileA(f.committing))
        FileStep(w);
    files->currentSetKnownGood = marker == 0;
    return marker;
}

// Another copy of the program on this folder saved since this run last read
// or wrote the files in place: they are not this run's to replace.
bool AnotherCopySavedOver(NotesFiles *files)
{
    CommitRecord now;
    if (!files->knowsSetInPlace || !DescribeCurrentSet(files->names, &now))
        return false;
    for (int kind = 0; kind < ZETTLY_FILE_KINDS; ++kind)
        if (now.files[kind].size != files->setInPlace.files[kind].size ||
            now.files[kind].checksum != files->setInPlace.files[kind].checksum)
            return true;
    return false;
}

// The earlier set kept aside goes first, and the record file comes last: a
// stop half-way leaves no record file there, so no mix of two saves is ever
// offered.
int PutSavedFilesAside(NotesFileWork *w)
{
    const ZettlyFileSet &f = w->files->names;
    for (int kind = 0; kind < ZETTLY_FILE_KINDS; ++kind)
        if (!DeleteFileA(f.aside[kind]) && !IsMissing(GetLastError()))
            return KeepFailure(w);
    for (int kind : RenameOrder) {
        if (!MoveFileExA(f.saving[kind], f.aside[kind],
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return KeepFailure(w);
        FileStep(w);
    }
    w->files->lastSaveWentAside = true;
    return 0;
}

// A save that was stopped while it renamed its new files into place. Its
// commit file names the size and checksum of each new file: only files that
// match are put in place, so a commit file that outlived its own save never
// lets another save's half-written files in. Returns true when the matching
// files could not all be renamed into place (one is held open elsewhere): the
// load then reads them where they are.
bool FinishInterruptedSave(NotesFileWork *w)
{
    const ZettlyFileSet &f = w->files->names;
    if (!FileExists(f.committing))
        return false;
    ByteBuffer bytes;
    CommitRecord commit;
    if (ReadWholeNotesFile(f.committing, &bytes) != 0 ||
        ParseCommitRecord(bytes.data(), bytes.size(), &commit) != 0) {
        // The commit file is written whole and flushed before the first file
        // is moved: one that is empty or cut off means the save stopped before
        // its renames, and the set in place is the one it left untouched.
        DeleteSavingFiles(f);
        DeleteFileA(f.committing);
        return false;
    }
    bool match = true;
    for (int kind = 0; kind < ZETTLY_FILE_KINDS && match; ++kind) {
        // Gone: renamed into place before the stop.
        const char *file = FileExists(f.saving[kind]) ? f.saving[kind] : f.current[kind];
        match = FileHolds(file, commit.files[kind]);
    }
    if (!match) {
        DeleteSavingFiles(f);
        DeleteFileA(f.committing);
        ZtMessageBox(nullptr, COMMIT_REFUSED, ROLL_BACK_CAPTION, MB_ICONEXCLAMATION);
        return false;
    }
    bool done = true;
    for (int kind : RenameOrder)
        if (FileExists(f.saving[kind]))
            done = MoveFileExA(f.saving[kind], f.current[kind],
                               MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) &&
                   done;
    // The marker left from before the stop describes the files just replaced:
    // it is written again for the set now in place, before the commit file
    // goes, so that a stop in between only repeats this.
    if (done && WriteSaveMarker(w, &commit) == 0)
        DeleteFileA(f.committing);
    if (done)
        return false;
    ZtMessageBox(nullptr, COMMIT_UNFINISHED, ROLL_BACK_CAPTION, MB_ICONEXCLAMATION);
    return true;
}

