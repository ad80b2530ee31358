#include "notes_file.h"

#include <richedit.h>

#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core_ids.h"
#include "data_folder.h"
#include "notes_file_commit.h"
#include "notes_file_ids.h"
#include "sent_message_wait.h"
#include "notes_file_io.h"
#include "notes_file_questions.h"
#include "notes_phase_times.h"
#include "rich_text_stream.h"
#include "streamed_rich_text.h"
#include "ui_seams.h"
#include "zettly_slots.h"

int PrepareNotesFiles(NotesFiles *files)
{
    if (files->prepared)
        return 0;
    const char *folder = DataFolder();
    if (!folder || BuildZettlyFileSet(folder, &files->names) != 0)
        return -1;
    char name[64];
    if (MakeSaveMutexName(folder, name, sizeof name) != 0)
        return -1;
    files->saveMutex = CreateMutexA(nullptr, FALSE, name);
    if (!files->saveMutex)
        return -1;
    files->prepared = true;
    return 0;
}

void CloseNotesFiles(NotesFiles *files)
{
    if (files->saveMutex)
        CloseHandle(files->saveMutex);
    files->saveMutex = nullptr;
    files->prepared = false;
    files->currentSetKnownGood = false;
    files->keepPriorSet = false;
    files->knowsSetInPlace = false;
    files->lastSaveWentAside = false;
    for (HeldCheckList &held : files->held) {
        held.owner = nullptr;
        ByteBuffer().swap(held.items);
    }
    for (NoteNotSavedWhole &note : files->notWhole)
        note = NoteNotSavedWhole{};
    ForgetDataFolder();
}

// ---------------------------------------------------------------- saving


// The base name of a notes file whose name a folder has taken, or null. A
// save would fail only at its renames, with its new files half in place.
static const char *FolderInTheWay(const ZettlyFileSet &f)
{
    const char *names[4 * ZETTLY_FILE_KINDS + 2] = {f.marker, f.committing};
    int count = 2;
    for (int kind = 0; kind < ZETTLY_FILE_KINDS; ++kind) {
        names[count++] = f.current[kind];
        names[count++] = f.prior[kind];
        names[count++] = f.saving[kind];
        names[count++] = f.aside[kind];
    }
    for (int i = 0; i < count; ++i)
        if (IsFolder(names[i])) {
            const char *base = std::strrchr(names[i], '\\');
            return base ? base + 1 : names[i];
        }
    return nullptr;
}

// The auto-save runs on its own thread; the note windows belong to the GUI
// thread, which takes their content while this thread waits.
static bool AskNoteWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                          LRESULT *answer = nullptr)
{
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
        LRESULT result = SendMessageA(window, message, wParam, lParam);
        if (answer)
            *answer = result;
        return true;
    }
    // No time limit: a request given up on is still answered later, into the
    // buffers, stream and file of a save that has freed them by then. The GUI
    // thread answers while it waits for a save (WaitForSaveMutex), so only a
    // hung GUI thread keeps an auto-save waiting, and nothing waits for that.
    // A window gone meanwhile still fails the request.
    DWORD_PTR reply = 0;
    bool answered = SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, INFINITE,
                                        &reply) != 0;
    if (answer)
        *answer = (LRESULT)reply;
    return answered;
}

// A note edit control with the program's subclass answers from the text it
// kept when nothing can have changed it since, and with what it kept when
// the control cannot write it out whole; a bare control streams out.
// Returns a NoteTextTaken.
static int TakeNoteContent(HWND edit, MemoryWriter *rtf)
{
    LRESULT taken = 0;
    if (!AskNoteWindow(edit, TakeNoteTextMessage(), 0, (LPARAM)rtf, &taken))
        return NOTE_TEXT_FAILED;
    if (taken != NOTE_TEXT_NOT_ANSWERED)
        return taken >= NOTE_TEXT_CURRENT && taken <= NOTE_TEXT_PLAIN ? (int)taken
                                                                        : NOTE_TEXT_FAILED;
    DWORD start = rtf->used;
    EDITSTREAM stream = {(DWORD_PTR)rtf, 0, StreamOutToMemory};
    if (!AskNoteWindow(edit, EM_STREAMOUT, SF_RTF, (LPARAM)&stream) || stream.dwError != 0 ||
        !rtf->block || !IsWholeStreamedRichText(rtf->block + start, rtf->used - start))
        return NOTE_TEXT_FAILED;
    return NOTE_TEXT_CURRENT;
}

// A note saved with less than its content is told once, until it is saved whole again.
static void NoteWhatWasTaken(NotesFiles *files, int slot, HWND window, int taken)
{
    NoteNotSavedWhole &note = files->notWhole[slot];
    if (taken == NOTE_TEXT_CURRENT) {
        note = NoteNotSavedWhole{};
    } else if (note.window != window || note.taken != taken) {
        note.window = window;
        note.taken = taken;
        note.told = false;
    }
}

static HWND LiveCheckList(const ZettlyRecord *z)
{
    HWND list = z->checkListWindow;
    return list && IsWindow(list) && GetWindow(list, GW_OWNER) == z->window ? list : nullptr;
}

static int WriteCheckList(const HeldCheckList &held, const ZettlyRecord *z, FILE *out)
{
    HWND list = LiveCheckList(z);
    if (list) {
        if (!AskNoteWindow(list, WM_USER, CHECK_LIST_WRITE, (LPARAM)out))
            return -1;
    } else {
        if (held.owner == z->window && !held.items.empty() &&
            std::fwrite(held.items.data(), 1, held.items.size(), out) != held.items.size())
            return -1;
    }
    return std::fputc(0, out) == EOF ? -1 : 0;
}

struct SaveImages {
    ByteBuffer records;
    ByteBuffer texts;
    FILE *checkLists;
    MemoryWriter rtf; // one block for every note's RTF, grown as needed
};

// -1 when the note's content could not be taken or the note went away while
// it was being taken: a save that misses a note is no save.
static int SaveOneNote(NotesFileWork *w, int slot, const int *storedIndexOfSlot,
                       SaveImages *images)
{
    ZettlyRecord *z = &ZettlyTable[slot];
    HWND window = z->window;
    if (!window)
        return -1;
    MemoryWriter *rtf = &images->rtf;
    rtf->used = 0;
    if (z->editWindow) {
        NotesPhaseMark mark(PHASE_STREAM_OUT);
        int taken = TakeNoteContent(z->editWindow, rtf);
        NoteWhatWasTaken(w->files, slot, window, taken);
        if (taken == NOTE_TEXT_FAILED)
            return -1;
    }
    ZettlyRecord record = *z;
    if (record.window != window)
        return -1;
    record.groupSlot = StoredGroupSlot(&record, storedIndexOfSlot);
    AppendSavedNote(&images->records, &images->texts, &record, (const uint8_t *)rtf->block,
                    rtf->used);
    if (record.checkListWindow && images->checkLists)
        return WriteCheckList(w->files->held[slot], &record, images->checkLists);
    return 0;
}

static int CloseCheckListFile(NotesFileWork *w, FILE *file)
{
    if (!file)
        return 0;
    bool ok = std::fflush(file) == 0 && !std::ferror(file) && _commit(_fileno(file)) == 0;
    if (!ok)
        KeepFailure(w);
    ok = std::fclose(file) == 0 && ok;
    FileStep(w);
    return ok ? 0 : -1;
}

static void Show(void (*call)(void *context), void *context)
{
    NotesPhaseMark mark(PHASE_PROGRESS);
    if (call)
        call(context);
}

static int SaveAllNotes(NotesFileWork *w, const SaveShowing *showing)
{
    const ZettlyFileSet &f = w->files->names;
    const char *blocked = FolderInTheWay(f);
    if (blocked) {
        std::snprintf(w->files->folderInTheWay, sizeof w->files->folderInTheWay, "%s", blocked);
        SetLastError(ERROR_DIRECTORY);
        return KeepFailure(w);
    }
    // A commit file left by an earlier save speaks for files that are not
    // these: a start must never take this save's files on its word.
    if (FileExists(f.committing) && !DeleteFileA(f.committing))
        return KeepFailure(w);
    DeleteSavingFiles(f);
    int usedSlots[ZETTLY_LAST_NOTE_SLOT + 1];
    int storedIndexOfSlot[ZETTLY_SLOTS];
    int used = 0;
    for (int slot = 0; slot < ZETTLY_SLOTS; ++slot)
        storedIndexOfSlot[slot] = -1;
    for (int slot = 0; slot <= ZETTLY_LAST_NOTE_SLOT; ++slot)
        if (ZettlyTable[slot].window) {
            storedIndexOfSlot[slot] = used;
            usedSlots[used++] = slot;
        }

    SaveImages images = {};
    images.records.reserve(4 + 12 * ZETTLY_MAX_SCHEMES + (size_t)(used + 1) * ZETTLY_RECORD_BYTES);
    images.texts.reserve((size_t)used * 4096);
    AppendRecordFileHead(&images.records, ZettlySchemes.entries, ZettlySchemes.count,
                         &ZettlyTable[ZETTLY_DEFAULT_SLOT]);
    if (NotesFileWriteFault()) {
        SetLastError(NotesFileWriteFault());
    } else {
        // Not inheritable ("N"): a console started meanwhile would hold it
        // open, and no save could rename it into place while that runs.
        images.checkLists = std::fopen(f.saving[CHECK_LIST_FILE], "wbN");
    }
    int result = images.checkLists ? 0 : KeepFailure(w);
    if (images.checkLists)
        FileStep(w);

    if (showing->started) {
        NotesPhaseMark mark(PHASE_PROGRESS);
        showing->started(showing->context, used);
    }
    for (int i = 0; i < used && result == 0; ++i) {
        result = SaveOneNote(w, usedSlots[i], storedIndexOfSlot, &images);
        if (showing->noteSaved) {
            NotesPhaseMark mark(PHASE_PROGRESS);
            showing->noteSaved(showing->context, i + 1, used);
        }
    }
    std::free(images.rtf.block);
    if (CloseCheckListFile(w, images.checkLists) != 0)
        result = -1;
    Show(showing->notesTaken, showing->context);

    if (result == 0)
        result = WriteWholeFile(w, f.saving[TEXT_FILE], images.texts.data(), images.texts.size());
    if (result == 0)
        result = WriteWholeFile(w, f.saving[RECORD_FILE], images.records.data(),
                                images.records.size());
    CommitRecord commit = {};
    if (result == 0) {
        ByteBuffer lists;
        result = ReadWholeNotesFile(f.saving[CHECK_LIST_FILE], &lists) == 0 ? 0 : KeepFailure(w);
        commit.files[RECORD_FILE] = DescribeBytes(images.records);
        commit.files[TEXT_FILE] = DescribeBytes(images.texts);
        commit.files[CHECK_LIST_FILE] = DescribeBytes(lists);
    }
    NotesFiles *files = w->files;
    files->lastSaveWentAside = false;
    if (result == 0 && AnotherCopySavedOver(files)) {
        result = PutSavedFilesAside(w);
    } else if (result == 0) {
        result = PutSavedFilesInPlace(w, &commit);
        files->setInPlace = commit;
        files->knowsSetInPlace =
            result == 0 || DescribeCurrentSet(files->names, &files->setInPlace);
    }
    // New files named by a commit file that stays are kept for the next start.
    if (!FileExists(f.committing))
        DeleteSavingFiles(f);
    if (showing->ended)
        showing->ended(showing->context);
    return result;
}

// While it waits, the GUI thread answers the messages that a save running on
// the auto-save thread sends to the note windows; posted messages wait.
static bool WaitForSaveMutex(HANDLE mutex, DWORD limitMs)
{
    DWORD now = WaitForSingleObject(mutex, 0);
    if (now == WAIT_OBJECT_0 || now == WAIT_ABANDONED_0)
        return true;
    ReachNotesFileStep(SAVE_STEP_WAITING);
    DWORD got = WaitServingSentMessages(mutex, limitMs);
    // An abandoned mutex is ours: the save that died left only its own new files.
    return got == WAIT_OBJECT_0 || got == WAIT_ABANDONED_0;
}

int SaveNotesFiles(NotesFiles *files, DWORD mutexWaitMs, const SaveShowing *showing)
{
    // The same thread entering a save again (through a message it handles in
    // the middle of one) would find the mutex its own: it is turned away instead.
    if (files->savingThread == GetCurrentThreadId())
        return -1;
    files->lastSaveError = 0;
    if (PrepareNotesFiles(files) != 0) {
        files->lastSaveError = GetLastError();
        return -1;
    }
    if (!WaitForSaveMutex(files->saveMutex, mutexWaitMs)) {
        files->lastSaveError = ERROR_TIMEOUT;
        return -1;
    }
    files->savingThread = GetCurrentThreadId();
    NotesFileWork work = {files, 0, 0};
    int result = SaveAllNotes(&work, showing);
    files->lastSaveError = result == 0 ? 0 : work.error;
    files->savingThread = 0;
    ReleaseMutex(files->saveMutex);
    return result;
}

const char *DescribeSaveFailure(DWORD error, char *out, size_t outSize)
{
    const char *cause = nullptr;
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        cause = "the disk is full";
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED:
        cause = "access to the data folder is denied";
        break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        cause = "a zettly file is in use by another program";
        break;
    case ERROR_TIMEOUT:
        cause = "another save did not finish in time";
        break;
    case 0:
        cause = "a zettly could not be read for saving";
        break;
    case ERROR_DIRECTORY:
        cause = "a folder in the data folder has the name of a zettly file";
        break;
    case ERROR_FILENAME_EXCED_RANGE:
        cause = "the data folder's path is too long for the zettly files";
        break;
    }
    if (outSize == 0)
        return out;
    if (cause)
        std::snprintf(out, outSize, "%s", cause);
    else
        std::snprintf(out, outSize, "Windows reported error %lu", (unsigned long)error);
    return out;
}

const char *DescribeLastSaveFailure(const NotesFiles *files, char *out, size_t outSize)
{
    if (files->lastSaveError == ERROR_DIRECTORY && files->folderInTheWay[0] && outSize) {
        std::snprintf(out, outSize, "\"%s\" in the data folder is a folder, not a zettly file",
                      files->folderInTheWay);
        return out;
    }
    return DescribeSaveFailure(files->lastSaveError, out, outSize);
}

int RecordUnsavedSession(NotesFiles *files, DWORD error)
{
    if (PrepareNotesFiles(files) != 0)
        return -1;
    char text[SESSION_NOTE_BYTES + 1];
    if (FormatSessionNote(true, (uint32_t)error, text, sizeof text) < 0)
        return -1;
    NotesFileWork work = {files, 0, 0};
    // The room taken at start-up first: where nothing new can be written,
    // that is the only place left.
    const char *path = files->names.sessionNote;
    if (RewriteInPlace(&work, path, text, SESSION_NOTE_BYTES) == 0)
        return 0;
    return WriteWholeFile(&work, path, text, SESSION_NOTE_BYTES);
}

// ---------------------------------------------------------------- loading

static void StreamTextIn(HWND edit, const uint8_t *text, size_t length, DWORD *error)
{
    NotesPhaseMark mark(PHASE_STREAM_IN);
    *error = StreamRichTextIn(edit, (const char *)text, length) == 0 ? 0 : 1;
}

static void SetPlainText(HWND edit, const uint8_t *text, size_t length)
{
    StreamPlainTextIn(edit, (const char *)text, length);
}

struct LoadState {
    NotesFileWork *work;
    const NotePlacing *placing;
    std::vector<NoteText> texts; // the rich form, split into the notes' texts
    size_t nextText;
    ByteReader plainTexts; // the older plain form, read as it goes
    bool plainForm;
    ByteReader checkLists;
    bool haveCheckLists;
    LoadDamage damage;
};

// Takes the note's text from the file whether or not its window exists, so
// that every later note still gets its own text.
static void LoadNoteText(LoadState *s, ZettlyRecord *z)
{
    HWND edit = z ? z->editWindow : nullptr;
    if (s->plainForm) {
        if (!BytesLeft(&s->plainTexts)) {
            ++s->damage.missingTexts;
            return;
        }
        const uint8_t *text;
        size_t length;
        if (TakePlainNoteText(&s->plainTexts, &text, &length) != NOTE_TEXT_WHOLE)
            ++s->damage.damagedTexts;
        if (edit && text)
            SetPlainText(edit, text, length);
        if (z) {
            z->textLength = (int32_t)length;
            z->pendingText = nullptr;
        }
        return;
    }
    if (s->nextText >= s->texts.size()) {
        ++s->damage.missingTexts;
        return;
    }
    const NoteText &text = s->texts[s->nextText++];
    if (text.unplaced) {
        ++s->damage.unplacedTexts;
        return;
    }
    if (text.missing) {
        ++s->damage.lostTexts;
        return;
    }
    bool damaged = text.damaged;
    if (edit && !text.rtf.empty()) {
        DWORD error = 0;
        if (text.startLost) {
            // The rest of a text whose header is gone: under a header of its
            // own it shows its words as it can.
            static const char Header[] = "{\\rtf1\\ansi ";
            ByteBuffer whole(Header, Header + sizeof Header - 1);
            whole.insert(whole.end(), text.rtf.begin(), text.rtf.end());
            StreamTextIn(edit, whole.data(), whole.size(), &error);
        } else {
            StreamTextIn(edit, text.rtf.data(), text.rtf.size(), &error);
        }
        if (error != 0) {
            // Unreadable as RTF: the note keeps the bytes as its text.
            SetPlainText(edit, text.rtf.data(), text.rtf.size());
            damaged = true;
        } else if (!damaged && s->placing->holdText) {
            s->placing->holdText(s->placing->context, edit, text.rtf.data(), text.rtf.size());
        }
    }
    if (damaged)
        ++s->damage.damagedTexts;
}

static void LoadCheckList(LoadState *s, int slot, bool hasCheckList, bool created)
{
    if (!hasCheckList)
        return;
    if (!s->haveCheckLists) {
        // The list's items are gone with their file: the held last good set
        // still has them, so this is damage, not an empty list.
        ++s->damage.missingCheckLists;
        return;
    }
    size_t start = s->checkLists.position;
    std::vector<CheckListItem> items;
    if (TakeCheckList(&s->checkLists, &items) != NOTE_TEXT_WHOLE)
        ++s->damage.cutCheckLists;
    if (!created)
        return;
    ZettlyRecord *z = &ZettlyTable[slot];
    HWND list = LiveCheckList(z);
    if (list) {
        // Exactly this note's bytes of the image already read: a list that
        // reads badly cannot reach into the next one.
        if (s->placing->readCheckList)
            s->placing->readCheckList(s->placing->context, list, s->checkLists.data + start,
                                      s->checkLists.position - start);
        return;
    }
    HeldCheckList &held = s->work->files->held[slot];
    held.owner = z->window;
    held.items.clear();
    for (const CheckListItem &item : items)
        AppendCheckListItem(&held.items, item.checked, (const char *)item.text, item.length);
}

// Returns the user's answer: IDYES asks for the roll-back to the held set.
static int TellDamage(const LoadDamage *damage, bool canRollBack)
{
    char text[1200];
    if (DescribeLoadDamage(damage, canRollBack, text, sizeof text) <= 0)
        return IDOK;
    return ZtMessageBox(nullptr, text, ROLL_BACK_CAPTION,
                        canRollBack ? MB_YESNOCANCEL | MB_ICONHAND : MB_ICONEXCLAMATION);
}

static int LoadRecords(const ByteBuffer &recordBytes, LoadState *s)
{
    ByteReader records = {recordBytes.data(), recordBytes.size(), 0};
    RecordFileHead head;
    if (ReadRecordFileHead(&records, &head) != 0) {
        s->damage.shortHead = true;
        return 0;
    }
    ZettlySchemes.count = head.schemeCount;
    std::memcpy(ZettlySchemes.entries, head.schemes, sizeof ZettlySchemes.entries);
    SanitiseZettlyRecord(&head.defaults, ZETTLY_SANITISE_KEEP_GROUP);
    head.defaults.title[0] = 0;
    // New notes are copied from it and start outside any group.
    head.defaults.isMember = 0;
    ZettlyTable[ZETTLY_DEFAULT_SLOT] = head.defaults;

    const NotePlacing *placing = s->placing;
    int count = 0;
    ZettlyRecord record;
    while (ReadNextRecord(&records, &record) == 0) {
        bool hasCheckList = record.checkListWindow != nullptr;
        if (count > ZETTLY_LAST_NOTE_SLOT) {
            ++s->damage.recordsBeyondTable;
            LoadNoteText(s, nullptr);
            LoadCheckList(s, ZETTLY_LAST_NOTE_SLOT, hasCheckList, false);
            continue;
        }
        SanitiseZettlyRecord(&record, ZETTLY_SANITISE_KEEP_GROUP);
        record.consoleRunning = 0;
        record.pendingText = nullptr;
        record.textLength = 0;
        ZettlyTable[count] = record;
        bool created;
        {
            NotesPhaseMark mark(PHASE_WINDOWS);
            created = placing->createNote && placing->createNote(placing->context, count) == 0;
        }
        if (!created)
            ++s->damage.notesNotCreated;
        LoadNoteText(s, created ? &ZettlyTable[count] : nullptr);
        LoadCheckList(s, count, hasCheckList, created);
        ++count;
    }
    if (BytesLeft(&records))
        s->damage.partialRecord = true;
    while (s->plainForm && BytesLeft(&s->plainTexts)) {
        const uint8_t *text;
        size_t length;
        TakePlainNoteText(&s->plainTexts, &text, &length);
        ++s->damage.extraTexts;
    }
    if (s->nextText < s->texts.size())
        s->damage.extraTexts += (int)(s->texts.size() - s->nextText);
    return count;
}

static void DestroyLoadedNotes(NotesFiles *files)
{
    for (int slot = 0; slot <= ZETTLY_LAST_NOTE_SLOT; ++slot)
        if (ZettlyTable[slot].window && IsWindow(ZettlyTable[slot].window))
            DestroyWindow(ZettlyTable[slot].window);
    std::memset(ZettlyTable, 0, sizeof(ZettlyRecord) * (ZETTLY_LAST_NOTE_SLOT + 1));
    for (HeldCheckList &held : files->held) {
        held.owner = nullptr;
        held.items.clear();
    }
}

// What the marker says the set holds; false for a marker without it.
static bool ReadMarkerRecord(const ZettlyFileSet &f, CommitRecord *holds)
{
    WIN32_FILE_ATTRIBUTE_DATA about;
    ByteBuffer bytes;
    return GetFileAttributesExA(f.marker, GetFileExInfoStandard, &about) &&
           about.nFileSizeHigh == 0 && about.nFileSizeLow <= 1024 &&
           ReadWholeNotesFile(f.marker, &bytes) == 0 &&
           ParseSaveMarkerRecord(bytes.data(), bytes.size(), holds) == 0;
}

// The file a load reads: while an interrupted save cannot be put in place,
// its new file where one is left beside the current one.
// Or the set a roll-back could not put in place, where it lies.
static const char *LoadPath(const ZettlyFileSet &f, int kind, bool fromCommit,
                            char const (*rolledFrom)[ZETTLY_PATH_CHARS])
{
    if (rolledFrom)
        return rolledFrom[kind];
    return fromCommit && FileExists(f.saving[kind]) ? f.saving[kind] : f.current[kind];
}

static int LoadFileSet(NotesFileWork *w, const NotePlacing *placing, bool marked,
                       bool fromCommit, LoadDamage *damage,
                       char const (*rolledFrom)[ZETTLY_PATH_CHARS] = nullptr)
{
    const ZettlyFileSet &f = w->files->names;
    ByteBuffer recordBytes, textBytes, checkBytes;
    LoadState s = {};
    s.work = w;
    s.placing = placing;
    int gotRecords, gotTexts, gotCheckLists;
    {
        NotesPhaseMark mark(PHASE_READING);
        gotRecords = ReadWholeNotesFile(LoadPath(f, RECORD_FILE, fromCommit, rolledFrom), &recordBytes);
        gotTexts = ReadWholeNotesFile(LoadPath(f, TEXT_FILE, fromCommit, rolledFrom), &textBytes);
        gotCheckLists = ReadWholeNotesFile(LoadPath(f, CHECK_LIST_FILE, fromCommit, rolledFrom), &checkBytes);
        // Nothing saved yet; with the marker of a completed save, both files lost.
        if (gotRecords == -1 && gotTexts == -1 && !marked)
            return 0;
        s.plainTexts = ByteReader{textBytes.data(), textBytes.size(), 0};
        s.plainForm = LooksLikePlainNoteText(&s.plainTexts);
        if (!s.plainForm) {
            std::vector<TextStamp> stamps;
            long stored = ReadTextStamps(recordBytes.data(), recordBytes.size(), &stamps);
            s.damage.garbagePieces = SplitRichNoteTexts(textBytes.data(), textBytes.size(),
                                                     &s.texts, stored, stamps.data());
        }
    }
    s.checkLists = ByteReader{checkBytes.data(), checkBytes.size(), 0};
    s.haveCheckLists = gotCheckLists == 0;
    CommitRecord holds;
    if (marked && ReadMarkerRecord(f, &holds)) {
        const ByteBuffer *read[ZETTLY_FILE_KINDS] = {&recordBytes, &textBytes, &checkBytes};
        for (int kind = 0; kind < ZETTLY_FILE_KINDS; ++kind) {
            CommitFile found = DescribeBytes(*read[kind]);
            if (found.size != holds.files[kind].size ||
                found.checksum != holds.files[kind].checksum)
                s.damage.changedFiles |= 1u << kind;
        }
    }
    for (int kind = 0; kind < ZETTLY_FILE_KINDS; ++kind)
        if (IsFolder(LoadPath(f, kind, fromCommit, rolledFrom)))
            s.damage.folderFiles |= 1u << kind;
    if (gotTexts != 0)
        s.damage.missingTextFile = true;
    int count = 0;
    if (gotRecords != 0)
        s.damage.missingRecordFile = true;
    else
        count = LoadRecords(recordBytes, &s);
    *damage = s.damage;
    return count;
}

int LoadNotesFiles(NotesFiles *files, const NotePlacing *placing)
{
    if (PrepareNotesFiles(files) != 0)
        return 0;
    NotesFileWork work = {files, 0, 0};
    TellUnsavedSession(&work);
    // An unfinished save's set matched what it wrote: no roll-back question,
    // but not a set to make backups from either.
    bool unfinished = FinishInterruptedSave(&work);
    bool marked = !unfinished && CheckLastSave(&work);
    LoadDamage damage = {};
    int count = LoadFileSet(&work, placing, marked, unfinished, &damage);
    bool damaged = HasDamage(&damage);
    if (damaged) {
        files->keepPriorSet = true;
        damage.notKeptAside = !SetCurrentFilesAside(&work, false);
        HoldLastGoodSet(&work);
        int answer = TellDamage(&damage, LastGoodSet(files->names) != nullptr);
        if (answer == IDCANCEL)
            AnswerHeldSet(&work, IDCANCEL, true);
        char const (*readFrom)[ZETTLY_PATH_CHARS] = nullptr;
        if (answer == IDYES && AnswerHeldSet(&work, IDYES, true, &readFrom)) {
            DestroyLoadedNotes(files);
            marked = false;
            count = LoadFileSet(&work, placing, false, false, &damage, readFrom);
            damaged = HasDamage(&damage);
            if (damaged)
                TellDamage(&damage, false);
        }
    }
    if (placing->linkGroups)
        placing->linkGroups(placing->context);
    files->currentSetKnownGood = marked && !damaged;
    files->knowsSetInPlace = DescribeCurrentSet(files->names, &files->setInPlace);
    return count;
}
