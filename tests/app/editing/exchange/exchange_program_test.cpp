// The real program and the real installer, started as a user would.
#include <gtest/gtest.h>

#include <cstring>

#include "editing/exchange/export_record.h"
#include "editing/exchange/installer_hunk.h"
#include "exchange_fixture.h"
#include "test_support.h"

namespace {

// Both paths are built once, when the test program starts.
const std::string Program = WindowsPath(ZETTLIES_EXE);
const std::string Installer = WindowsPath(INSTALLER_EXE);

// The text of each note window of other processes on this desktop, or of
// one process only: tests of other programs make notes beside these.
std::vector<std::string> NoteTexts(DWORD processId = 0)
{
    std::vector<std::string> texts;
    // Only the first child of each note window is asked for its text; a note with no child adds an
    // empty string.
    for (HWND note : TopLevelWindows("Zettly Class", processId)) {
        HWND edit = FindWindowExA(note, nullptr, nullptr, nullptr);
        char text[512] = {};
        DWORD_PTR got = 0;
        if (edit)
            SendMessageTimeoutA(edit, WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_ABORTIFHUNG, 2000,
                                &got);
        texts.push_back(text);
    }
    return texts;
}

// A handed-over note shows once the running copy's loop comes to the
// transfer, which a machine busy with other programs' tests put off past 10 s.
bool NoteWithTextShows(const std::string &text)
{
    return PumpUntil(
        [&] {
            for (const std::string &t : NoteTexts())
                if (t == text)
                    return true;
            return false;
        },
        30000);
}

// Children started with Environment() see this test's temp folder as APPDATA, and every Zettlies
// window is closed before and after each test.
class Exchange : public ::testing::Test {
protected:
    ScopedTempFolder data;
    std::vector<std::string> Environment() { return {"APPDATA=" + data.Path()}; }
    std::string Path(const std::string &name) { return data.Path() + "\\" + name; }

    void CloseAll()
    {
        HWND w;
        // Closes one window at a time and waits up to 10 s for each to go, until FindWindowA finds
        // none.
        while ((w = FindWindowA("Zettlies", nullptr)) != nullptr) {
            PostMessageA(w, WM_CLOSE, 0, 0);
            PumpUntil([&] { return !IsWindow(w); }, 10000);
        }
    }
    void SetUp() override { CloseAll(); }
    void TearDown() override { CloseAll(); }

    // A copy of the installer program with a note appended, as e-mail carries it.
    std::string InstallerWithNote(const char *title, const char *text)
    {
        // Appends a hunk with a default record under this title to the installer's bytes. Each
        // call overwrites the same gift.exe in the temp folder.
        std::string program = ReadFileBytes(Installer);
        std::vector<uint8_t> file(program.begin(), program.end());
        ZettlyRecord r = TitledRecord(title);
        AppendInstallerHunk(&file, &r, text, std::strlen(text));
        std::string path = Path("gift.exe");
        WriteFileBytes(path, std::string(file.begin(), file.end()));
        return path;
    }
};

} // namespace

TEST_F(Exchange, SecondCopyHandsItsCommandLineFileToTheRunningCopy)
{
    ChildProgram first(Program, "", Environment());
    // The running copy's main window must exist before a second copy starts, or the second would
    // not find it.
    ASSERT_TRUE(PumpUntil([] { return FindWindowA("Zettlies", nullptr) != nullptr; }, 20000));
    std::string file = Path("handed over.exp");
    ASSERT_TRUE(WriteFileBytes(file, ExportBytes(TitledRecord("Handed"), "{\\rtf1 handed over}")));

    // Quoted, since the file name holds a blank.
    ChildProgram second(Program, "\"" + file + "\"", Environment());
    DWORD code = 99;
    ASSERT_TRUE(second.WaitForExit(20000, &code));
    EXPECT_EQ(code, 0u);
    // The rich text "{\rtf1 handed over}" shows as its words alone.
    EXPECT_TRUE(NoteWithTextShows("handed over"));
    EXPECT_TRUE(first.Running());
}

TEST_F(Exchange, SecondCopyGivenAFileItCannotTakeExitsAndTheRunningCopySaysWhy)
{
    ChildProgram first(Program, "", Environment());
    ASSERT_TRUE(PumpUntil([] { return FindWindowA("Zettlies", nullptr) != nullptr; }, 20000));
    std::string large = Path("large.txt");
    // 2 << 20 is 2097152 bytes of x.
    ASSERT_TRUE(WriteFileBytes(large, std::string(2 << 20, 'x')));
    // For each file the second copy must exit, and the running copy must show a File Read Error
    // box, which is closed before the next file.
    for (const std::string &file : {large, std::string("Z:\\dev\\zero")}) {
        ChildProgram second(Program, "\"" + file + "\"", Environment());
        DWORD code = 99;
        EXPECT_TRUE(second.WaitForExit(ScaledWait(10000), &code)) << file << " waits on someone";
        HWND box = WaitForDialog(first, "File Read Error", 20000);
        ASSERT_NE(box, nullptr) << file;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(PumpUntil([&] { return !IsWindow(box); }, 10000));
    }
    // Neither file made a note in the running copy.
    EXPECT_TRUE(NoteTexts(first.ProcessId()).empty());
    EXPECT_TRUE(first.Running());
}

TEST_F(Exchange, LoneCopyStartedWithAFileEndsUpShowingIt)
{
    std::string file = Path("plain.txt");
    ASSERT_TRUE(WriteFileBytes(file, "a plain text file"));
    // With no copy running, this one opens the file itself.
    ChildProgram only(Program, "\"" + file + "\"", Environment());
    EXPECT_TRUE(NoteWithTextShows("a plain text file"));
}

TEST_F(Exchange, InstallerHandsItsNoteToTheRunningCopy)
{
    ChildProgram running(Program, "", Environment());
    ASSERT_TRUE(PumpUntil([] { return FindWindowA("Zettlies", nullptr) != nullptr; }, 20000));
    ChildProgram installer(InstallerWithNote("Gift", "from afar"), "");
    // The installer sends its note and reports success in a box, which stays open until the note
    // has been checked.
    HWND box = WaitForDialog(installer, "Zettly upload o.k", 20000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DialogMessageText(box), "Zettly note transfer completed without errors.");
    EXPECT_TRUE(NoteWithTextShows("from afar"));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    DWORD code = 99;
    EXPECT_TRUE(installer.WaitForExit(10000, &code));
}

TEST_F(Exchange, InstallerWithNoRunningCopyOffersToSaveAndNoEndsWithoutSuccess)
{
    ChildProgram installer(InstallerWithNote("Gift", "nobody home"), "");
    HWND question = WaitForDialog(installer, "Zettlies Server Connection Error", 20000);
    ASSERT_NE(question, nullptr);
    EXPECT_NE(DialogMessageText(question).find("Do you wish to export zettly record"), std::string::npos);
    // No refuses the save, so the installer must end without its success box.
    PostMessageA(question, WM_COMMAND, IDNO, 0);
    bool success = false;
    PumpUntil(
        [&] {
            // Latched, since the success box could appear and vanish between two polls.
            success = success || FindWindowA("#32770", "Zettly upload o.k") != nullptr;
            return !installer.Running();
        },
        10000);
    EXPECT_FALSE(installer.Running());
    EXPECT_FALSE(success);
}

TEST_F(Exchange, InstallerWithoutANoteSaysSo)
{
    std::string copy = Path("plain-installer.exe");
    // A plain copy of the installer, with no hunk appended.
    ASSERT_TRUE(CopyFileA(Installer.c_str(), copy.c_str(), FALSE));
    ChildProgram installer(copy, "");
    HWND box = WaitForDialog(installer, "Zettly Installer File Search ERROR!", 20000);
    ASSERT_NE(box, nullptr);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    DWORD code = 99;
    EXPECT_TRUE(installer.WaitForExit(10000, &code));
}

namespace {

// Answers the installer's offer with Yes and types the name into its save dialog.
bool SaveThroughInstaller(const ChildProgram &installer, const std::string &path)
{
    HWND question = WaitForDialog(installer, "Zettlies Server Connection Error", 20000);
    if (!question)
        return false;
    // Yes leads to the save dialog.
    PostMessageA(question, WM_COMMAND, IDYES, 0);
    HWND save = WaitForDialog(installer, "Select File Type To Export", 20000);
    if (!save)
        return false;
    // The file-name field: an edit in the old dialog, a combo box in the explorer one.
    HWND name = GetDlgItem(save, 0x480);
    if (!name)
        name = GetDlgItem(save, 0x47c);
    if (!name)
        return false;
    // The full path goes into the name field, then OK is posted.
    SendMessageA(name, WM_SETTEXT, 0, (LPARAM)path.c_str());
    PostMessageA(save, WM_COMMAND, IDOK, 0);
    // A successful save also ends in the success box, which is closed here.
    HWND done = WaitForDialog(installer, "Zettly upload o.k", 20000);
    if (!done)
        return false;
    PostMessageA(done, WM_COMMAND, IDOK, 0);
    return true;
}

std::string StoredName(const std::string &path)
{
    WIN32_FIND_DATAA found;
    // FindFirstFileA gives the name as stored, so its case is checked too.
    HANDLE search = FindFirstFileA(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return "<missing>";
    FindClose(search);
    return found.cFileName;
}

} // namespace

TEST_F(Exchange, InstallerSavesTheExportFormByNameAndKeepsTheChosenName)
{
    std::string gift = InstallerWithNote("Gift", "kept safe");
    {
        ChildProgram installer(gift, "");
        ASSERT_TRUE(SaveThroughInstaller(installer, Path("SAVED.EXP")));
        DWORD code;
        // The installer's object ends with these braces before the file is read.
        EXPECT_TRUE(installer.WaitForExit(10000, &code));
    }
    EXPECT_EQ(StoredName(Path("SAVED.EXP")), "SAVED.EXP");
    std::string saved = ReadFileBytes(Path("SAVED.EXP"));
    // 18 header bytes, 744 record bytes, then "kept safe" (9 bytes) and its NUL: 10.
    ASSERT_EQ(saved.size(), 18u + 744u + 10u);
    EXPECT_EQ(saved.substr(0, 18), std::string("ZettlyExport V1.8\x1A"));
    EXPECT_EQ(saved.substr(18 + 744), std::string("kept safe\0", 10));

    {
        ChildProgram installer(gift, "");
        ASSERT_TRUE(SaveThroughInstaller(installer, Path("Saved.txt")));
        DWORD code;
        EXPECT_TRUE(installer.WaitForExit(10000, &code));
    }
    // A .txt name gives the titled text form: Gift, four dashes, the text, and no NUL.
    EXPECT_EQ(ReadFileBytes(Path("Saved.txt")), "Gift\r\n----\r\nkept safe");
}

TEST_F(Exchange, LongFontNamesReachTheControlCutBySecondCopyOrInstaller)
{
    // Font names of these lengths once took the program's instruction
    // pointer inside the system's rich-text reader: the notes arrive, their
    // names cut to what a font takes.
    ChildProgram running(Program, "", Environment());
    ASSERT_TRUE(PumpUntil([] { return FindWindowA("Zettlies", nullptr) != nullptr; }, 20000));
    auto handOver = [&](const std::string &name, const std::string &text) {
        std::string file = Path(name);
        WriteFileBytes(file, ExportBytes(TitledRecord(name.c_str()), text));
        ChildProgram second(Program, "\"" + file + "\"", Environment());
        DWORD code = 99;
        EXPECT_TRUE(second.WaitForExit(20000, &code)) << name;
    };
    for (size_t letters : {1100, 5000}) {
        // Each text ends in "hostile" and its letter count, so each note can be found by its own
        // text.
        std::string hostile = "{\\rtf1{\\fonttbl{\\f0\\fswiss " + std::string(letters, 'N') +
                              ";}}\\f0 hostile " + std::to_string(letters) + "}";
        handOver("font " + std::to_string(letters) + ".exp", hostile);
        ASSERT_TRUE(NoteWithTextShows("hostile " + std::to_string(letters))) << letters;

        // The same rich text is sent again, this time through the installer.
        ChildProgram installer(InstallerWithNote("font", hostile.c_str()), "");
        HWND box = WaitForDialog(installer, "Zettly upload o.k", 20000);
        ASSERT_NE(box, nullptr) << letters;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        DWORD code;
        EXPECT_TRUE(installer.WaitForExit(10000, &code));
        // The running copy must survive each size before the next is sent.
        ASSERT_TRUE(running.Running()) << letters;
    }
    // Taken as plain text a note would show its codes.
    for (const std::string &text : NoteTexts(running.ProcessId()))
        EXPECT_EQ(text.find("fonttbl"), std::string::npos) << text;
    EXPECT_TRUE(running.Running());
}
