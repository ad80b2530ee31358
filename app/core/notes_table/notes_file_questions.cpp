#include "notes_file_questions.h"

#include <cstdio>

#include "notes_file_commit.h"
#include "notes_file_ids.h"
#include "registry_settings.h"
#include "ui_seams.h"

static bool AnyNotesFileExists(const ZettlyFileSet &f)
{
    for (int kind = 0; kind < ZETTLY_FILE_KINDS; ++kind)
        if (FileExists(f.current[kind]) || FileExists(f.prior[kind]))
            return true;
    return false;
}

static bool SetExists(char const (*names)[ZETTLY_PATH_CHARS])
{
    return CanOpenForReading(names[RECORD_FILE]) && CanOpenForReading(names[TEXT_FILE]);
}

// The backups are copied, not moved, into place: they stay the last good
// copy until a later save is known to be complete. The files they replace are
// kept under free "_damaged" names.
// False when a file could not be put in place (a folder closed to new
// files): the load then reads the set where it lies.
static bool RollBackTo(NotesFileWork *w, char const (*names)[ZETTLY_PATH_CHARS],
                       bool currentKeptAside)
{
    if (!currentKeptAside)
        SetCurrentFilesAside(w, true);
    bool inPlace = true, copied = false;
    for (int kind = 0; kind < ZETTLY_FILE_KINDS; ++kind) {
        if (!FileExists(names[kind]))
            continue;
        if (CopyWhole(w, names[kind], w->files->names.current[kind]) == 0) {
            copied = true;
        } else {
            w->files->keepPriorSet = true;
            inPlace = false;
        }
    }
    // A marker that stays speaks for the set in place now, not the one it
    // was written with.
    CommitRecord holds;
    if ((copied || !currentKeptAside) && FileExists(w->files->names.marker) &&
        (!DescribeCurrentSet(w->files->names, &holds) || WriteSaveMarker(w, &holds) != 0))
        DeleteFileA(w->files->names.marker);
    return inPlace;
}

static void LetSetGo(char const (*names)[ZETTLY_PATH_CHARS])
{
    for (int kind = 0; kind < ZETTLY_FILE_KINDS; ++kind)
        DeleteFileA(names[kind]);
}

static void LetHeldSetGo(const ZettlyFileSet &f)
{
    LetSetGo(f.held);
}

// The last good set goes aside under its own names when a load finds damage,
// unless one is held already: that one is older and whole.
void HoldLastGoodSet(NotesFileWork *w)
{
    const ZettlyFileSet &f = w->files->names;
    if (SetExists(f.held) || !SetExists(f.prior))
        return;
    for (int kind = 0; kind < ZETTLY_FILE_KINDS; ++kind)
        if (FileExists(f.prior[kind]) && CopyWhole(w, f.prior[kind], f.held[kind]) != 0) {
            LetHeldSetGo(f);
            return;
        }
}

// The set a roll-back takes: the held one, or where none could be made
// (the folder takes no new files) the backups it would have been made of.
char const (*LastGoodSet(const ZettlyFileSet &f))[ZETTLY_PATH_CHARS]
{
    return SetExists(f.held) ? f.held : SetExists(f.prior) ? f.prior : nullptr;
}

bool AnswerHeldSet(NotesFileWork *w, int answer, bool currentKeptAside,
                   char const (**readFrom)[ZETTLY_PATH_CHARS])
{
    const ZettlyFileSet &f = w->files->names;
    if (answer == IDYES) {
        char const (*source)[ZETTLY_PATH_CHARS] = LastGoodSet(f);
        if (!source)
            return false;
        bool inPlace = RollBackTo(w, source, currentKeptAside);
        if (readFrom)
            *readFrom = inPlace ? nullptr : source;
        if (inPlace && source == f.held)
            LetHeldSetGo(f);
        return true;
    }
    if (answer == IDCANCEL)
        LetHeldSetGo(f);
    return false;
}

// A short file's bytes; false when it is missing, a folder or longer than limit.
static bool ReadShortFile(const char *path, size_t limit, ByteBuffer *bytes)
{
    WIN32_FILE_ATTRIBUTE_DATA about;
    return GetFileAttributesExA(path, GetFileExInfoStandard, &about) &&
           !(about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && about.nFileSizeHigh == 0 &&
           about.nFileSizeLow <= limit && ReadWholeNotesFile(path, bytes) == 0;
}

static void TellLostSession(bool causeKnown, uint32_t error)
{
    char cause[160] = "the reason was not recorded";
    if (causeKnown)
        DescribeSaveFailure(error, cause, sizeof cause);
    char text[512];
    std::snprintf(text, sizeof text, UNSAVED_SESSION, cause);
    ZtMessageBox(nullptr, text, UNSAVED_SESSION_CAPTION, MB_ICONEXCLAMATION);
}

// Said once, whichever marks hold it: the registry's mark (written where the
// data folder refused the notes) goes, the note goes or its room is cleared,
// when it has been told. Its bytes come from a file anyone can write: only a
// whole note names a cause. Afterwards the room is taken for this session's note.
void TellUnsavedSession(NotesFileWork *w)
{
    const ZettlyFileSet &f = w->files->names;
    bool told = false, known = false;
    DWORD marked = 0;
    if (TakeUnsavedSessionMark(&known, &marked)) {
        TellLostSession(known, marked);
        told = true;
    }
    ByteBuffer bytes;
    uint32_t error = 0;
    if (FileExists(f.unsaved) && !IsFolder(f.unsaved)) {
        known = ReadShortFile(f.unsaved, 63, &bytes) &&
                ParseUnsavedNote(bytes.data(), bytes.size(), &error) == 0;
        DeleteFileA(f.unsaved);
        if (!told)
            TellLostSession(known, error);
        told = true;
    }
    char open[SESSION_NOTE_BYTES + 1];
    WIN32_FILE_ATTRIBUTE_DATA about;
    bool present = GetFileAttributesExA(f.sessionNote, GetFileExInfoStandard, &about) != 0;
    if (FormatSessionNote(false, 0, open, sizeof open) < 0 ||
        (present && (about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)))
        return;
    bool lost = false;
    bool whole = present && ReadShortFile(f.sessionNote, SESSION_NOTE_BYTES, &bytes) &&
                 ParseSessionNote(bytes.data(), bytes.size(), &lost, &error) == 0;
    if (whole && !lost)
        return;
    // An empty room is a start stopped while it took it; anything else that
    // is not a whole note still says that a session was lost.
    bool tell = lost || (present && (about.nFileSizeLow != 0 || about.nFileSizeHigh != 0));
    if ((whole ? RewriteInPlace(w, f.sessionNote, open, SESSION_NOTE_BYTES)
               : WriteWholeFile(w, f.sessionNote, open, SESSION_NOTE_BYTES)) != 0 &&
        tell)
        DeleteFileA(f.sessionNote);
    if (tell && !told)
        TellLostSession(whole, error);
}

bool CheckLastSave(NotesFileWork *w)
{
    const ZettlyFileSet &f = w->files->names;
    if (SetExists(f.held) &&
        AnswerHeldSet(w,
                      ZtMessageBox(nullptr, ROLL_BACK_HELD, ROLL_BACK_CAPTION,
                                   MB_YESNOCANCEL | MB_ICONHAND),
                      false))
        return false;
    if (SetExists(f.aside)) {
        int answer = ZtMessageBox(nullptr, ASIDE_CHOICES, ROLL_BACK_CAPTION,
                                  MB_YESNOCANCEL | MB_ICONEXCLAMATION);
        if (answer == IDYES)
            RollBackTo(w, f.aside, false);
        if (answer == IDYES || answer == IDCANCEL)
            LetSetGo(f.aside);
    }
    if (CanOpenForReading(f.marker))
        return true;
    if (SetExists(f.prior)) {
        if (ZtMessageBox(nullptr, ROLL_BACK_QUESTION, ROLL_BACK_CAPTION,
                         MB_YESNO | MB_ICONHAND) == IDYES)
            RollBackTo(w, f.prior, false);
    } else if (AnyNotesFileExists(f)) {
        // The very first start has no files at all and nothing to warn about.
        ZtMessageBox(nullptr, ROLL_BACK_IMPOSSIBLE, ROLL_BACK_CAPTION, MB_ICONEXCLAMATION);
    }
    return false;
}
