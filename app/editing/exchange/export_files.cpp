#include "export_files.h"

#include <commdlg.h>
#include <richedit.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/note_window/dialog_ids.h"
#include "core/note_window/note_window.h"
#include "core/notes_table/notes_file_ids.h"
#include "core/notes_table/rich_text_check.h"
#include "core/notes_table/rich_text_stream.h"
#include "core/notes_table/zettly_slots.h"
#include "disk_file.h"
#include "exchange_ids.h"
#include "exchange_text.h"
#include "export_record.h"
#include "folder_browser.h"
#include "outside_layout.h"
#include "outside_text.h"
#include "outside_text_note.h"
#include "save_dialog.h"
#include "ui_seams.h"

// A drop or an import inserts by the button the user pressed in the drop choice.
static_assert(INSERT_OVERWRITE == IDC_DROP_OVERWRITE && INSERT_APPEND == IDC_DROP_APPEND &&
                  INSERT_CREATE_NEW == IDC_DROP_CREATE_NEW,
              "insert modes are the drop choice's answers");

// Files larger than an export file of the largest outside text are no notes:
// they are refused before they are read, so one bad choice in the open
// dialog or one path poked by another program costs no time.
static const int64_t LARGEST_IMPORT =
    ZETTLY_EXPORT_HEADER_BYTES + ZETTLY_RECORD_BYTES + OUTSIDE_TEXT_BYTES;

static_assert(READ_FILE_TOO_LARGE == DISK_FILE_TOO_LARGE, "one answer for a file too large");

int ReadWholeFile(const char *path, std::vector<uint8_t> *bytes)
{
    return ReadDiskFile(path, LARGEST_IMPORT, bytes);
}

std::string GetZettlyPlainText(int slot)
{
    std::string text;
    if (!IsUsedSlot(slot) || !ZettlyTable[slot].editWindow)
        return text;
    HWND edit = ZettlyTable[slot].editWindow;
    LRESULT length = SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0)
        return text;
    std::vector<char> buffer((size_t)length + 1);
    LRESULT got = SendMessageA(edit, WM_GETTEXT, buffer.size(), (LPARAM)buffer.data());
    if (got > 0 && got <= length)
        text.assign(buffer.data(), (size_t)got);
    return text;
}

// named: the file of a folder being imported, so that the one of many that
// could not be read is told apart.
static void ReportOpenFailure(int read, const char *named = nullptr)
{
    std::string text = named ? std::string(named) + "\r\n\r\n" : std::string();
    text += read == READ_FILE_TOO_LARGE ? TEXT_FILE_TOO_LARGE : TEXT_UNABLE_TO_OPEN_FILE;
    ZtMessageBox(nullptr, text.c_str(), TEXT_FILE_READ_ERROR, MB_ICONHAND);
}

static bool WriteAll(FILE *file, const void *data, size_t bytes)
{
    return bytes == 0 || std::fwrite(data, 1, bytes, file) == bytes;
}

// The control's RTF whole, or nothing: a text cut off at a picture the
// control cannot write, or one its writer faulted on, is no export.
static int WriteRichTextOut(int slot, FILE *file)
{
    // A group window has no text of its own: its file is the record alone.
    if (ZettlyTable[slot].isGroup && !ZettlyTable[slot].editWindow)
        return 1;
    MemoryWriter rtf = {};
    int streamed = StreamRichTextOut(ZettlyTable[slot].editWindow, &rtf);
    bool ok = streamed == STREAM_OUT_WHOLE;
    // The control writes a NUL character of the text as a 0 byte and ends
    // with one more; a reader takes the text up to its first 0 byte.
    for (DWORD i = 0, from = 0; ok && i <= rtf.used; ++i) {
        if (i < rtf.used && rtf.block[i] != 0)
            continue;
        ok = WriteAll(file, rtf.block + from, i - from);
        from = i + 1;
    }
    std::free(rtf.block);
    if (streamed != STREAM_OUT_WHOLE && streamed != STREAM_OUT_FAILED)
        return EXPORT_TEXT_NOT_WHOLE;
    return ok ? 1 : 0;
}

int WriteZettlyFileChecked(const char *path, int slot, int mode)
{
    if (!IsUsedSlot(slot))
        return 0;
    FILE *file = std::fopen(path, "wb");
    if (!file)
        return 0;
    int written = 1;
    if (mode == EXPORT_MODE_EXP) {
        uint8_t head[ZETTLY_EXPORT_HEADER_BYTES + ZETTLY_RECORD_BYTES];
        WriteExportHeader(head);
        // The receiver has its own groups; the table keeps this note's membership.
        ZettlyRecord record = ZettlyTable[slot];
        record.isMember = 0;
        PackZettlyRecord(&record, head + ZETTLY_EXPORT_HEADER_BYTES);
        written = WriteAll(file, head, sizeof head) ? WriteRichTextOut(slot, file) : 0;
    } else if (mode == EXPORT_MODE_RTF) {
        written = WriteRichTextOut(slot, file);
    } else {
        std::string text;
        AppendTitleHeading(&text, ZettlyTable[slot].title);
        text += GetZettlyPlainText(slot);
        written = WriteAll(file, text.data(), text.size()) ? 1 : 0;
    }
    // A full disk shows only at the close; a half-written file is no export.
    if (std::fclose(file) != 0 && written == 1)
        written = 0;
    if (written != 1)
        DeleteFileA(path);
    return written;
}

int WriteZettlyFile(const char *path, int slot, int mode)
{
    return WriteZettlyFileChecked(path, slot, mode) == 1 ? 1 : 0;
}

void TellZettlyNotWhole(HWND owner, int slot, const char *format)
{
    char text[ZETTLY_TITLE_BYTES + 512];
    std::snprintf(text, sizeof text, format,
                  IsUsedSlot(slot) && ZettlyTable[slot].title[0] ? ZettlyTable[slot].title
                                                                 : NOTE_UNTITLED);
    ZtMessageBox(owner, text, TEXT_FILE_WRITE_ERROR, MB_ICONHAND);
}

static const FullTableWords IMPORT_TABLE_FULL = {TEXT_UNABLE_TO_ALLOCATE,
                                                 TEXT_ZETTLY_CREATE_ERROR};

// named: the file's name when it is one of a folder's, for the boxes.
static int ImportZettlyBytes(const std::vector<uint8_t> &bytes, const char *title, int intoGroup,
                             LayoutSession *session = nullptr, const char *named = nullptr)
{
    if (FreeSlotOrTell(IMPORT_TABLE_FULL) < 0)
        return -1;
    ZettlyRecord record;
    size_t textStart = 0;
    int read = ReadExportRecord(bytes.data(), bytes.size(), &record, &textStart);
    if (read == EXPORT_READ_TRUNCATED) {
        std::string text = named ? std::string(named) + "\r\n\r\n" : std::string();
        text += TEXT_RECORD_INCOMPLETE;
        ZtMessageBox(nullptr, text.c_str(), TEXT_FILE_READ_ERROR, MB_ICONHAND);
        return -1;
    }
    const char *text = (const char *)bytes.data() + textStart;
    size_t textBytes = bytes.size() - textStart;
    OutsideTextPlan plan;
    // A file without a record that begins as rich text (an .rtf, our own
    // rich-text export) is read as the control reads such a text: as a
    // document, through the door, never shown as its source.
    PlanOutsideText(text, textBytes, true, &plan);
    if (read == EXPORT_READ_NO_HEADER) {
        record = OutsideRecordTitled(title, IMPORT_TITLE_CHARS);
    } else {
        int32_t storedLength = record.textLength;
        if (plan.richVerdict != RICH_TEXT_OK && textBytes) {
            // Older writers left the plain text here instead; its length is
            // the record's, but never more than the file holds. A record that
            // never counted its text (length 0) must not lose the text there.
            size_t plain = storedLength > 0 ? (size_t)storedLength : textBytes;
            textBytes = plain < textBytes ? plain : textBytes;
            PlanOutsideText(text, textBytes, false, &plan);
        }
    }
    int refusal;
    int slot = CreateOutsideNote(record, text, textBytes, &plan, intoGroup == 0, IMPORT_TABLE_FULL,
                                 session, &refusal);
    if (refusal != RICH_TEXT_OK)
        TellRefusedText(refusal, named);
    return slot;
}

int ImportZettlyFile(const char *path, int intoGroup)
{
    std::vector<uint8_t> bytes;
    int read = path ? ReadWholeFile(path, &bytes) : -1;
    if (read != 0) {
        ReportOpenFailure(read);
        return -1;
    }
    return ImportZettlyBytes(bytes, path, intoGroup);
}

int InsertFileIntoZettly(const char *path, int mode, int slot)
{
    std::vector<uint8_t> bytes;
    int read = path ? ReadWholeFile(path, &bytes) : -1;
    if (read != 0) {
        ReportOpenFailure(read);
        return -1;
    }
    if (!IsUsedSlot(slot)) {
        ZtMessageBox(nullptr, TEXT_BAD_WINDOW, TEXT_UNKNOWN_ERROR, MB_ICONHAND);
        return -1;
    }
    if (mode == INSERT_CREATE_NEW) {
        int created = ImportZettlyBytes(bytes, path, ZettlyTable[slot].isGroup);
        if (created >= 0 && ZettlyTable[slot].isGroup)
            ShowWindow(ZettlyTable[created].window, ZettlyTable[created].showCommand);
        if (created >= 0 && ZettlyTable[created].editWindow)
            SetFocus(ZettlyTable[created].editWindow);
        return 0;
    }
    // For an export file the content is what follows its record.
    size_t start = 0;
    int version = IdentifyExportHeader(bytes.data(), bytes.size());
    if (version != EXPORT_NO_HEADER)
        start = ZETTLY_EXPORT_HEADER_BYTES + ExportRecordBytes(version);
    if (start >= bytes.size())
        return -1;
    std::string content((const char *)bytes.data() + start, bytes.size() - start);
    if (mode != INSERT_OVERWRITE && mode != INSERT_APPEND) {
        ZtMessageBox(nullptr, TEXT_BAD_INSERT_MODE, TEXT_UNKNOWN_ERROR, MB_ICONHAND);
        return 0;
    }
    int refusal;
    if (InsertOutsideText(slot, content.data(), content.size(), mode == INSERT_APPEND,
                          &refusal) == 0)
        return 0;
    if (refusal != RICH_TEXT_OK)
        TellRefusedText(refusal);
    return -1;
}

int BrowseForExportFolder(HWND owner, char *buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    std::memset(buffer, 0, (size_t)size);
    FolderBrowserLook look = {nullptr, nullptr, false, nullptr};
    return BrowseForFolder(owner, look, buffer, size) == 0 ? 1 : 0;
}

static bool BelongsToExport(int slot, int group)
{
    const ZettlyRecord &z = ZettlyTable[slot];
    if (!z.window)
        return false;
    return group == -1 || (z.isMember && z.groupSlot == group);
}

static std::string JoinPath(const char *folder, const std::string &name)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/')
        path += '\\';
    return path + name;
}

int ExportZettliesToFolderPath(const char *folder, int group, std::vector<std::string> *failedNames)
{
    std::vector<std::string> used;
    int written = 0;
    for (int slot = 0; slot <= ZETTLY_LAST_NOTE_SLOT; ++slot) {
        if (!BelongsToExport(slot, group))
            continue;
        std::string name = ExportFileNameFor(ZettlyTable[slot].title, slot, &used);
        int result = WriteZettlyFileChecked(JoinPath(folder, name).c_str(), slot, EXPORT_MODE_EXP);
        if (result == 1)
            ++written;
        else if (failedNames)
            failedNames->push_back(result == EXPORT_TEXT_NOT_WHOLE ? name + TEXT_NOT_WRITTEN_WHOLE
                                                                   : name);
    }
    return written;
}

int ExportZettliesToFolder(HWND owner, int group)
{
    char folder[FOLDER_PATH_CHARS];
    if (!BrowseForExportFolder(owner, folder, sizeof folder))
        return 0;
    std::vector<std::string> failed;
    ExportZettliesToFolderPath(folder, group, &failed);
    if (!failed.empty()) {
        std::string text = "Unable to write these zettly export files:\r\n";
        for (const std::string &name : failed)
            text += "\r\n" + name;
        ZtMessageBox(owner, text.c_str(), TEXT_FILE_WRITE_ERROR, MB_ICONHAND);
    }
    return 1;
}

// Full paths throughout: the data folder stays current, so an auto-save that
// runs meanwhile still writes the notes files where they belong.
int ImportZettliesFromFolderPath(const char *folder)
{
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(JoinPath(folder, "*.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    std::vector<std::string> names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    int imported = 0;
    // One helper lays the files' texts out in turn.
    LayoutSession session = {};
    for (const std::string &name : names) {
        std::vector<uint8_t> bytes;
        int read = ReadWholeFile(JoinPath(folder, name).c_str(), &bytes);
        if (read != 0) {
            ReportOpenFailure(read, name.c_str());
            continue;
        }
        if (ImportZettlyBytes(bytes, name.c_str(), 0, &session, name.c_str()) >= 0)
            ++imported;
    }
    EndLayoutSession(&session);
    return imported;
}

int ImportZettliesFromFolder(HWND owner)
{
    char folder[FOLDER_PATH_CHARS];
    if (!BrowseForExportFolder(owner, folder, sizeof folder))
        return 0;
    ImportZettliesFromFolderPath(folder);
    return 1;
}

static const char IMPORT_FILTER[] = "Zettly Record Files\0*.exp\0"
                                    "Text Files\0*.txt;*.doc;*.text;*.diz\0"
                                    "Rich Text Files\0*.rtf\0"
                                    "All Files\0*.*\0";
static const char EXPORT_FILTER[] = "Save As Zettly Record File\0*.exp\0"
                                    "Save As Text File\0*.txt\0"
                                    "Save As Rich Text File\0*.rtf\0";

static void PrepareOpenDialog(OPENFILENAMEA *ofn, HWND owner, char *path)
{
    std::memset(ofn, 0, sizeof *ofn);
    ofn->lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    ofn->hwndOwner = owner;
    ofn->lpstrFilter = IMPORT_FILTER;
    ofn->nFilterIndex = 1;
    ofn->lpstrFile = path;
    ofn->nMaxFile = EXCHANGE_PATH_CHARS;
    ofn->lpstrInitialDir = ".\\";
    ofn->lpstrTitle = "Select Text File To Import";
    ofn->lpstrDefExt = "*.txt";
}

// A hidden owner near the screen's centre puts the dialog there.
static HWND CreateCentredOwner(void)
{
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    int x = (desktop.right - desktop.left) / 2 - 200;
    int y = (desktop.bottom - desktop.top) / 2 - 230;
    return CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_BORDER | WS_SYSMENU, x, y, 1, 1,
                           GetDesktopWindow(), nullptr, GetModuleHandleA(nullptr), nullptr);
}

int ImportZettlyDialog(int slot)
{
    char path[EXCHANGE_PATH_CHARS] = {};
    HWND owner = CreateCentredOwner();
    OPENFILENAMEA ofn;
    PrepareOpenDialog(&ofn, owner, path);
    ofn.Flags = OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR |
                OFN_HIDEREADONLY;
    BOOL chosen = GetOpenFileNameA(&ofn);
    if (!chosen)
        ReportCommonDialogFailure(owner, "GetOpenFileName");
    if (owner)
        DestroyWindow(owner);
    if (!chosen)
        return -1;
    bool fromGroup = IsUsedSlot(slot) && ZettlyTable[slot].isGroup;
    int created = ImportZettlyFile(path, fromGroup);
    if (created >= 0 && fromGroup)
        ShowWindow(ZettlyTable[created].window, ZettlyTable[created].showCommand);
    return created;
}

int ExportZettlyDialog(int slot)
{
    if (!IsUsedSlot(slot))
        return -1;
    char path[EXCHANGE_PATH_CHARS] = {};
    lstrcpynA(path, ZettlyTable[slot].title, sizeof path);
    MakeValidFileName(path);
    int filter = AskExportFileName(ZettlyTable[slot].window, EXPORT_FILTER, path, sizeof path);
    if (filter < 0)
        return -1;
    int written = WriteZettlyFileChecked(path, slot, filter);
    if (written == EXPORT_TEXT_NOT_WHOLE)
        TellZettlyNotWhole(ZettlyTable[slot].window, slot, TEXT_EXPORT_NOT_WHOLE);
    return written == 1 ? 0 : -1;
}

int InsertFileDialog(int mode, int slot)
{
    if (!IsUsedSlot(slot))
        return -1;
    char path[EXCHANGE_PATH_CHARS] = {};
    OPENFILENAMEA ofn;
    PrepareOpenDialog(&ofn, ZettlyTable[slot].window, path);
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    if (!GetOpenFileNameA(&ofn)) {
        ReportCommonDialogFailure(ofn.hwndOwner, "GetOpenFileName");
        return -1;
    }
    return InsertFileIntoZettly(path, mode, slot);
}
