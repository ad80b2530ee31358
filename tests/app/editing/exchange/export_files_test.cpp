/*
 * Tests writing notes to files and reading files into notes, with real note windows in this
 * process and a fresh temp folder per test on top of NoteTableTest. It covers the .exp record form
 * and the text and rich-text forms, and refusal when the control cannot stream a note whole. It
 * also covers near-miss headers, rich-text files, old-version records, failed imports, a full
 * table, folder export and import, and inserting files into existing notes. MessageBoxRecorder
 * collects the boxes the code shows, so their text and caption can be checked.
 */
#include <algorithm>
#include <cstring>

#include <windows.h>
#include <richedit.h>

#include "editing/exchange/exchange_ids.h"
#include "editing/exchange/export_files.h"
#include "editing/exchange/export_record.h"
#include "core/note_window/group_window.h"
#include "core/note_window/note_commands.h"
#include "core/note_window/window_creation.h"
#include "core/notes_table/rich_text_stream.h"
#include "exchange_fixture.h"
#include "test_support.h"

namespace {

class ExportFiles : public NoteTableTest {
protected:
    ScopedTempFolder folder;
    std::string Path(const std::string &name) { return folder.Path() + "\\" + name; }
};

// EDITSTREAM callback: appends each chunk to the string passed as cookie and reports every byte
// taken. Returning 0 lets the streaming go on.
DWORD CALLBACK AppendStreamed(DWORD_PTR cookie, LPBYTE bytes, LONG count, LONG *done)
{
    ((std::string *)cookie)->append((const char *)bytes, (size_t)count);
    *done = count;
    return 0;
}

// The note's text as the control streams it out.
std::string ZettlyRtf(int slot)
{
    std::string rtf;
    // The fields in order are dwCookie, dwError and pfnCallback.
    EDITSTREAM stream = {(DWORD_PTR)&rtf, 0, AppendStreamed};
    SendMessageA(ZettlyTable[slot].editWindow, EM_STREAMOUT, SF_RTF, (LPARAM)&stream);
    // A non-zero dwError after EM_STREAMOUT gives a marker string in place of partial text.
    return stream.dwError ? "<stream error>" : rtf;
}

} // namespace

TEST_F(ExportFiles, ExpFileRoundTripsRecordAndTextAndDropsGroupMembership)
{
    int slot = NewNote("Round trip", "first line");
    ASSERT_GE(slot, 0);
    // The mask keeps the low three bytes, the colour part of a COLORREF.
    ZettlyTable[slot].backColour = 0x00C0FFEE & 0x00FFFFFF;
    ZettlyTable[slot].isMember = 1;
    ZettlyTable[slot].groupSlot = 3;
    std::string file = Path("note.exp");
    ASSERT_EQ(WriteZettlyFile(file.c_str(), slot, EXPORT_MODE_EXP), 1);
    // Only the written file drops the membership; the table's isMember and groupSlot stay as set.
    EXPECT_EQ(ZettlyTable[slot].isMember, 1) << "the table keeps its own membership";

    std::string bytes = ReadFileBytes(file);
    ASSERT_GT(bytes.size(), 18u + 744u);
    EXPECT_EQ(bytes.substr(0, 18), std::string("ZettlyExport V1.8\x1A"));
    EXPECT_EQ(bytes.substr(18 + 744, 5), "{\\rtf");
    // Record offset 636 holds isMember, which the file stores as 0.
    EXPECT_EQ(bytes[18 + 636], 0) << "isMember written as 0";

    // The import takes a new slot and shows a new window, copying title and colour, with
    // membership 0.
    int back = ImportZettlyFile(file.c_str(), 0);
    ASSERT_GE(back, 0);
    EXPECT_NE(back, slot);
    EXPECT_STREQ(ZettlyTable[back].title, "Round trip");
    EXPECT_EQ(ZettlyTable[back].backColour, ZettlyTable[slot].backColour);
    EXPECT_EQ(ZettlyTable[back].isMember, 0);
    EXPECT_EQ(NoteText(back), "first line");
    EXPECT_TRUE(IsWindowVisible(ZettlyTable[back].window));
}

TEST_F(ExportFiles, TextAndRtfForms)
{
    int titled = NewNote("abc", "body text");
    int bare = NewNote("", "only text");
    ASSERT_EQ(WriteZettlyFile(Path("t.txt").c_str(), titled, EXPORT_MODE_TEXT), 1);
    // Title, one dash per title letter, then the text.
    EXPECT_EQ(ReadFileBytes(Path("t.txt")), "abc\r\n---\r\nbody text");
    ASSERT_EQ(WriteZettlyFile(Path("b.txt").c_str(), bare, 7), 1);
    // An empty title writes no heading, only the text.
    EXPECT_EQ(ReadFileBytes(Path("b.txt")), "only text");
    ASSERT_EQ(WriteZettlyFile(Path("r.rtf").c_str(), titled, EXPORT_MODE_RTF), 1);
    EXPECT_EQ(ReadFileBytes(Path("r.rtf")).substr(0, 5), "{\\rtf");
    // A path into a missing folder makes the write return 0.
    EXPECT_EQ(WriteZettlyFile(Path("no\\such\\folder.exp").c_str(), titled, EXPORT_MODE_EXP), 0);
}

TEST_F(ExportFiles, TextTheControlCannotWriteOutWholeIsNeitherExportedNorCopiedCut)
{
    int slot = NewNote("Pictured", "");
    ASSERT_GE(slot, 0);
    // Wine's writer stops at a bitmap picture and reports no error.
    std::string picture = RichTextWithBitmapPicture("before", "after");
    // StreamInFromBlock returns 0 once the picture's rich text is in the control.
    ASSERT_EQ(StreamInFromBlock(ZettlyTable[slot].editWindow, picture.data(), picture.size(), SF_RTF),
              0);
    MessageBoxRecorder boxes;
    for (int mode : {EXPORT_MODE_EXP, EXPORT_MODE_RTF}) {
        std::string file = Path("cut." + std::to_string(mode));
        // Both the .exp and .rtf forms stream rich text, so both are refused and no partial file
        // is left.
        EXPECT_EQ(WriteZettlyFileChecked(file.c_str(), slot, mode), EXPORT_TEXT_NOT_WHOLE) << mode;
        EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES) << "no cut file left";
    }
    // The text form takes the plain characters, so the words after the picture still arrive.
    ASSERT_EQ(WriteZettlyFile(Path("words.txt").c_str(), slot, EXPORT_MODE_TEXT), 1);
    EXPECT_NE(ReadFileBytes(Path("words.txt")).find("after"), std::string::npos);
    std::vector<std::string> failed;
    // Folder export writes no file; the failure names the file with the reason appended.
    EXPECT_EQ(ExportZettliesToFolderPath(folder.Path().c_str(), -1, &failed), 0);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0], std::string("Pictured.exp") + TEXT_NOT_WRITTEN_WHOLE);

    // A copy takes the control's own writer too: the clipboard gets every
    // character, and no rich text cut off at the picture.
    SendMessageA(ZettlyTable[slot].editWindow, EM_SETSEL, 0, -1);
    SendMessageA(ZettlyTable[slot].editWindow, WM_COPY, 0, 0);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE copied = GetClipboardData(CF_TEXT);
    const char *copiedText = copied ? (const char *)GlobalLock(copied) : nullptr;
    std::string onClipboard = copiedText ? copiedText : "";
    if (copiedText)
        GlobalUnlock(copied);
    // Checks that no rich-text format was put on the clipboard.
    bool richCopy = IsClipboardFormatAvailable(RegisterClipboardFormatA(CF_RTF)) != 0;
    CloseClipboard();
    EXPECT_NE(onClipboard.find("before"), std::string::npos) << onClipboard;
    EXPECT_NE(onClipboard.find("after"), std::string::npos) << onClipboard;
    EXPECT_FALSE(richCopy);

    // Made again with new settings, the note's window would get the cut copy.
    HWND window = ZettlyTable[slot].window;
    // Recreation is refused with -1. The old window and its whole text stay, and one box names the
    // note.
    EXPECT_EQ(RecreateZettlyWindow(slot, ZettlyTable[slot].backColour, ZettlyTable[slot].textColour),
              -1);
    EXPECT_EQ(ZettlyTable[slot].window, window);
    EXPECT_NE(NoteText(slot).find("after"), std::string::npos);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find("Pictured keeps its window"), std::string::npos)
        << boxes.Boxes()[0].text;
}

TEST_F(ExportFiles, NearMissHeadersImportAsPlainTextTitledWithThePath)
{
    // A wrong version, a wrong case, and a header missing its end byte: each must import as plain
    // text.
    const std::string cases[] = {
        std::string("ZettlyExport V1.9\x1A") + "rest",
        std::string("zettlyexport v1.8\x1A") + "rest",
        "ZettlyExport V1.8",
    };
    int n = 0;
    for (const std::string &content : cases) {
        std::string file = Path("case" + std::to_string(n++) + ".txt");
        ASSERT_TRUE(WriteFileBytes(file, content));
        int slot = ImportZettlyFile(file.c_str(), 0);
        ASSERT_GE(slot, 0);
        // The title is the full path of the file.
        EXPECT_STREQ(ZettlyTable[slot].title, file.c_str());
        // All but the end-of-file byte: the control would save a control
        // character raw, and the saved text would not read whole by its shape.
        std::string shown = content;
        shown.erase(std::remove(shown.begin(), shown.end(), '\x1A'), shown.end());
        EXPECT_EQ(NoteText(slot), shown) << "header bytes included";
    }
}

// An .rtf file, written by another program or by our own rich-text export,
// becomes the document it holds, by import and by Create New alike; a text
// file stays the characters it holds, backslashes and braces included.
TEST_F(ExportFiles, RichTextFilesImportAsTheirDocumentsAndTextFilesAsText)
{
    int source = NewNote("Source", "exported words");
    int target = NewNote("Target", "stays");
    ASSERT_GE(target, 0);
    std::string own = Path("own.rtf"), other = Path("other.rtf"), text = Path("plain.txt");
    ASSERT_EQ(WriteZettlyFile(own.c_str(), source, EXPORT_MODE_RTF), 1);
    ASSERT_TRUE(WriteFileBytes(other, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Times;}}\r\n"
                                      "\\pard\\plain\\f0\\fs24 Hello {\\b world}\\par\r\n}"));
    ASSERT_TRUE(WriteFileBytes(text, "C:\\notes {\\b not bold}"));
    // True only when CFM_BOLD is in the mask, meaning bold is the same over the whole selection,
    // and that state is bold.
    auto bold = [](int slot, LONG from, LONG to) {
        HWND edit = ZettlyTable[slot].editWindow;
        SendMessageA(edit, EM_SETSEL, from, to);
        CHARFORMATA format = {};
        format.cbSize = sizeof format;
        SendMessageA(edit, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&format);
        return (format.dwMask & CFM_BOLD) && (format.dwEffects & CFE_BOLD);
    };
    // Each file goes in twice: by import, and by Create New aimed at target, whose own text must
    // stay.
    for (bool createNew : {false, true}) {
        SCOPED_TRACE(createNew ? "Create New" : "import");
        auto import = [&](const std::string &path) {
            // The free slot is read before the call, since the new note is expected to take it; a
            // negative result gives -1.
            int slot = FindFreeZettlySlot();
            int result = createNew ? InsertFileIntoZettly(path.c_str(), INSERT_CREATE_NEW, target)
                                   : ImportZettlyFile(path.c_str(), 0);
            return result < 0 ? -1 : slot;
        };
        int mine = import(own);
        ASSERT_GE(mine, 0);
        EXPECT_EQ(NoteText(mine), "exported words");
        int theirs = import(other);
        ASSERT_GE(theirs, 0);
        // Only the first 11 characters are compared, since a paragraph end may follow.
        EXPECT_EQ(NoteText(theirs).substr(0, 11), "Hello world") << NoteText(theirs);
        // Characters 6 to 11 are "world", bold; 0 to 5 are "Hello", not bold.
        EXPECT_TRUE(bold(theirs, 6, 11));
        EXPECT_FALSE(bold(theirs, 0, 5));
        EXPECT_STREQ(ZettlyTable[theirs].title, other.c_str());
        int plain = import(text);
        ASSERT_GE(plain, 0);
        EXPECT_EQ(NoteText(plain), "C:\\notes {\\b not bold}");
    }
    EXPECT_EQ(NoteText(target), "stays");
}

TEST_F(ExportFiles, OldVersionFileBecomesANoteWithItsRecord)
{
    // A zero-filled V1.5 record of 304 bytes, with only the bytes below set.
    std::string v15(304, '\0');
    v15[8] = (char)200;  // right
    v15[12] = 60;        // height
    std::memcpy(&v15[204], "Old one", 7);
    std::memset(&v15[264], 0xFF, 4); // every day
    std::string file = Path("old.exp");
    ASSERT_TRUE(WriteFileBytes(file, std::string("ZettlyExport V1.5\x1A") + v15 + "old text"));
    int slot = ImportZettlyFile(file.c_str(), 0);
    ASSERT_GE(slot, 0);
    EXPECT_STREQ(ZettlyTable[slot].title, "Old one");
    // Four 0xFF bytes read as a signed int give -1.
    EXPECT_EQ(ZettlyTable[slot].alarmDays, -1);
    // No byte of the old record set alphaValue, yet it arrives as 255.
    EXPECT_EQ(ZettlyTable[slot].alphaValue, 255);
    EXPECT_EQ(NoteText(slot), "old text") << "an uncounted plain text is kept whole";

    // A counted plain text is taken at its length, never beyond the file's end.
    v15[60] = 3;
    // A count of 3 takes "old". A count of 100 exceeds the 8 bytes left, so all 8 are taken.
    ASSERT_TRUE(WriteFileBytes(file, std::string("ZettlyExport V1.5\x1A") + v15 + "old text"));
    EXPECT_EQ(NoteText(ImportZettlyFile(file.c_str(), 0)), "old");
    v15[60] = 100;
    ASSERT_TRUE(WriteFileBytes(file, std::string("ZettlyExport V1.5\x1A") + v15 + "old text"));
    EXPECT_EQ(NoteText(ImportZettlyFile(file.c_str(), 0)), "old text");
}

TEST_F(ExportFiles, CutRecordUnreadableFileAndFullTableTakeNoSlot)
{
    MessageBoxRecorder boxes;
    std::string cut = Path("cut.exp");
    // 500 bytes after the header, fewer than a 744-byte record.
    ASSERT_TRUE(WriteFileBytes(cut, std::string("ZettlyExport V1.8\x1A") + std::string(500, 'x')));
    EXPECT_EQ(ImportZettlyFile(cut.c_str(), 0), -1);
    EXPECT_EQ(ImportZettlyFile(Path("missing.exp").c_str(), 0), -1);
    // Neither failed import left a note behind.
    EXPECT_EQ(CountNotes(), 0);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "File Read Error");
    EXPECT_EQ(boxes.Boxes()[1].text, "Unable to open file");

    std::string fine = Path("fine.txt");
    ASSERT_TRUE(WriteFileBytes(fine, "words"));
    // Fills every slot a new note could take, so the next import finds none.
    FillAllFreeSlots();
    EXPECT_EQ(ImportZettlyFile(fine.c_str(), 0), -1);
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    EXPECT_EQ(boxes.Boxes()[2].text, "Unable to allocate a zettly window");
    EXPECT_EQ(boxes.Boxes()[2].caption, "Zettly Create Error");
    EXPECT_EQ(ZettlyTable[254].window, nullptr) << "slot 254 is never handed out";
}

TEST_F(ExportFiles, FolderExportKeepsNotesOfTheSameTitleApartAndReportsFailures)
{
    int a = NewNote("Todo", "one");
    int b = NewNote("todo", "two");
    int c = NewNote("", "three");
    // "x:y" cleans to x_y.exp, where a folder already stands.
    int d = NewNote("x:y", "four");
    ASSERT_TRUE(a >= 0 && b >= 0 && c >= 0 && d >= 0);
    // A folder in the way of one file name makes that file fail.
    ASSERT_TRUE(CreateDirectoryA(Path("x_y.exp").c_str(), nullptr));
    std::vector<std::string> failed;
    // Three of the four notes are written; only x_y.exp fails.
    EXPECT_EQ(ExportZettliesToFolderPath(folder.Path().c_str(), -1, &failed), 3);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0], "x_y.exp");
    RemoveDirectoryA(Path("x_y.exp").c_str());
    EXPECT_EQ(ReadFileBytes(Path("Todo.exp")).substr(0, 12), "ZettlyExport");
    EXPECT_EQ(ReadFileBytes(Path("todo [1].exp")).substr(0, 12), "ZettlyExport");
    EXPECT_EQ(ReadFileBytes(Path("[2].exp")).substr(0, 12), "ZettlyExport");

    // Three .exp files come back into slots 4 to 6. Texts are sorted, since folder order need not
    // match.
    EXPECT_EQ(ImportZettliesFromFolderPath(folder.Path().c_str()), 3);
    std::vector<std::string> texts;
    for (int slot = 4; slot < 7; ++slot)
        texts.push_back(NoteText(slot));
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"one", "three", "two"}));
}

// Of a folder's many files, each box of Import All names the file it could
// not take, whatever the reason.
TEST_F(ExportFiles, ImportAllNamesEachFileItCouldNotTake)
{
    MessageBoxRecorder boxes;
    // New notes now wrap, so laying out dear.txt's long paragraph is refused.
    ZettlyTable[ZETTLY_DEFAULT_SLOT].wordWrap = 1;
    ASSERT_TRUE(WriteFileBytes(Path("fine.txt"), "taken"));
    ASSERT_TRUE(WriteFileBytes(Path("cut.exp"), std::string("ZettlyExport V1.8\x1A") +
                                                    std::string(100, 'x')));
    // One wrapped paragraph of 20,000 letters and blanks costs the control
    // seconds to lay out.
    std::string words;
    while (words.size() < 20000)
        words += "word ";
    ASSERT_TRUE(WriteFileBytes(Path("dear.txt"), words));
    // Only fine.txt is taken.
    EXPECT_EQ(ImportZettliesFromFolderPath(folder.Path().c_str()), 1);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    std::vector<std::string> named;
    for (const auto &box : boxes.Boxes()) {
        EXPECT_EQ(box.caption, TEXT_FILE_READ_ERROR);
        // Each box's text starts with the file name, then a blank line, then the reason.
        named.push_back(box.text.substr(0, box.text.find("\r\n\r\n")));
        EXPECT_GT(box.text.size(), named.back().size() + 4) << "and why: " << box.text;
    }
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, (std::vector<std::string>{"cut.exp", "dear.txt"}));
}

// Export All takes every window, a group's own (which has no text: its file
// is its record alone) as well as its members'; a group's export takes only
// its members.
TEST_F(ExportFiles, ExportAllWritesEveryWindowsFileAndAGroupExportItsMembers)
{
    // The group window class must be registered before a group window can be made.
    RegisterGroupClass(GetModuleHandleA(nullptr));
    int group = FindFreeZettlySlot();
    ASSERT_GE(group, 0);
    CloneZettly(ZETTLY_DEFAULT_SLOT, group);
    ZettlyTable[group].isGroup = 1;
    ASSERT_EQ(CreateZettlyWindow(nullptr, group, TRUE, TRUE), 0);
    // A group window has no edit control.
    ASSERT_EQ(ZettlyTable[group].editWindow, nullptr);
    int member = NewNote("In", "in group");
    ASSERT_GE(NewNote("Out", "not in group"), 0);
    ASSERT_EQ(AttachToGroup(group, member), 0);

    std::vector<std::string> failed;
    // Three files: the group's own, In and Out.
    EXPECT_EQ(ExportZettliesToFolderPath(folder.Path().c_str(), -1, &failed), 3);
    EXPECT_TRUE(failed.empty()) << failed[0];
    std::string groupFile = ReadFileBytes(Path("[" + std::to_string(group) + "].exp"));
    // The group's file is header and record only, with no text.
    ASSERT_EQ(groupFile.size(), 18u + 744u);
    EXPECT_EQ(groupFile.substr(0, 18), std::string("ZettlyExport V1.8\x1A"));
    EXPECT_EQ(groupFile[18 + 624], 1) << "the record of a group";
    EXPECT_EQ(ReadFileBytes(Path("In.exp")).substr(18 + 744, 5), "{\\rtf");
    EXPECT_EQ(ReadFileBytes(Path("Out.exp")).substr(18 + 744, 5), "{\\rtf");

    ScopedTempFolder groupFolder;
    // Given the group's slot, only its one member is written.
    EXPECT_EQ(ExportZettliesToFolderPath(groupFolder.Path().c_str(), group, nullptr), 1);
    EXPECT_NE(ReadFileBytes(groupFolder.Path() + "\\In.exp"), "<missing>");
    EXPECT_EQ(ReadFileBytes(groupFolder.Path() + "\\Out.exp"), "<missing>");
}

TEST_F(ExportFiles, InsertOverwritesAppendsOrCreatesAndRefusesEmptyContent)
{
    MessageBoxRecorder boxes;
    int slot = NewNote("Target", "start");
    std::string text = Path("more.txt");
    ASSERT_TRUE(WriteFileBytes(text, " more"));
    // Append and overwrite both return 0 and change the text as shown.
    EXPECT_EQ(InsertFileIntoZettly(text.c_str(), INSERT_APPEND, slot), 0);
    EXPECT_EQ(NoteText(slot), "start more");
    EXPECT_EQ(InsertFileIntoZettly(text.c_str(), INSERT_OVERWRITE, slot), 0);
    EXPECT_EQ(NoteText(slot), " more");

    ZettlyRecord r = ZettlyTable[slot];
    std::string exp = Path("bare.exp");
    ASSERT_TRUE(WriteFileBytes(exp, ExportBytes(r, "")));
    // An .exp with empty text and an empty .txt are both refused, and the note keeps its text.
    EXPECT_EQ(InsertFileIntoZettly(exp.c_str(), INSERT_OVERWRITE, slot), -1);
    std::string empty = Path("empty.txt");
    ASSERT_TRUE(WriteFileBytes(empty, ""));
    EXPECT_EQ(InsertFileIntoZettly(empty.c_str(), INSERT_APPEND, slot), -1);
    EXPECT_EQ(NoteText(slot), " more");

    // The note where the user left it, away from where new notes go.
    ZettlyRecord moved = r;
    int width = r.windowRect.right - r.windowRect.left, height = r.windowRect.bottom - r.windowRect.top;
    // All three rectangles move to 333,222 with the note's size unchanged.
    moved.windowRect = moved.unrolledRect = moved.restoreRect = ZettlyRect{333, 222, 333 + width, 222 + height};
    MoveWindow(ZettlyTable[slot].window, 333, 222, width, height, TRUE);
    ASSERT_TRUE(WriteFileBytes(exp, ExportBytes(moved, "{\\rtf1 from exp}")));
    EXPECT_EQ(InsertFileIntoZettly(exp.c_str(), INSERT_CREATE_NEW, slot), 0);
    // The new note takes the next slot, slot + 1.
    EXPECT_EQ(NoteText(slot + 1), "from exp");
    // The file's record is taken as read: the new note stands where the
    // exported one stood, with its size.
    RECT made;
    GetWindowRect(ZettlyTable[slot + 1].window, &made);
    EXPECT_EQ(made.left, 333);
    EXPECT_EQ(made.top, 222);
    EXPECT_EQ(made.right - made.left, width);

    // Rich text nested past what the control survives arrives with its text;
    // a negative tab stop, which would stop every later save, does not arrive.
    std::string deep = "{\\rtf1\\tx-1 " + std::string(40, '{') + "x\\tab y" + std::string(40, '}') + "}";
    std::string hostile = Path("deep.rtf");
    ASSERT_TRUE(WriteFileBytes(hostile, deep));
    EXPECT_EQ(InsertFileIntoZettly(hostile.c_str(), INSERT_OVERWRITE, slot), 0);
    EXPECT_EQ(NoteText(slot), "x\ty");
    EXPECT_EQ(InsertFileIntoZettly(hostile.c_str(), INSERT_APPEND, slot), 0);
    // Appending adds the same text again after the existing text.
    EXPECT_EQ(NoteText(slot), "x\tyx\ty");
    // A tab stop left of the margin stopped the control's writer at the next
    // paragraph end, and with it every later save.
    ASSERT_TRUE(WriteFileBytes(hostile, "{\\rtf1\\tx-1\\tx720 a\\tab b\\par c}"));
    EXPECT_EQ(InsertFileIntoZettly(hostile.c_str(), INSERT_OVERWRITE, slot), 0);
    std::string rtf = ZettlyRtf(slot);
    EXPECT_NE(rtf.find("a\\tab b\\par"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\tx720"), std::string::npos) << rtf;

    // Slot -1 is refused, and the code shows one error box.
    EXPECT_EQ(InsertFileIntoZettly(text.c_str(), INSERT_APPEND, -1), -1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Bad zettly window error");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Unkown Error?");
}

TEST_F(ExportFiles, InsertIntoANoteMadeNarrowIsBoundAtItsWidthNow)
{
    MessageBoxRecorder boxes;
    ZettlyTable[ZETTLY_DEFAULT_SLOT].wordWrap = 1;
    int slot = NewNote("Narrow", "");
    ASSERT_GE(slot, 0);
    // One paragraph of 4,500 characters: about a quarter of a second wrapped
    // in a new note 200 pixels wide, seconds in lines of a few characters.
    std::string words;
    // 900 repeats of "word " make 4500 characters in one paragraph.
    while (words.size() < 4500)
        words += "word ";
    std::string path = Path("paragraph.txt");
    ASSERT_TRUE(WriteFileBytes(path, words));
    HWND edit = ZettlyTable[slot].editWindow;
    EXPECT_EQ(InsertFileIntoZettly(path.c_str(), INSERT_OVERWRITE, slot), 0);
    EXPECT_EQ(GetWindowTextLengthA(edit), (int)words.size());
    // The user narrows the note; nothing has stored its size since.
    HWND note = ZettlyTable[slot].window;
    RECT r;
    GetWindowRect(note, &r);
    // A width of 60 is asked; the bound of 120 allows for a minimum window width.
    MoveWindow(note, r.left, r.top, 60, r.bottom - r.top, TRUE);
    GetWindowRect(note, &r);
    ASSERT_LE(r.right - r.left, 120);
    // Appending is refused, the text keeps its length, and one box gives either the layout or the
    // memory reason.
    EXPECT_EQ(InsertFileIntoZettly(path.c_str(), INSERT_APPEND, slot), -1);
    EXPECT_EQ(GetWindowTextLengthA(edit), (int)words.size());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(boxes.Boxes()[0].text == TEXT_TOO_MUCH_LAYOUT ||
                boxes.Boxes()[0].text == TEXT_TOO_MUCH_MEMORY)
        << boxes.Boxes()[0].text;
}
