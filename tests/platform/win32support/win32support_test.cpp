/*
 * Tests the Win32 support helpers against the real system: registry text reading and writing,
 * settings-key creation with an optional error box, top-down memory bitmaps, the folder browser,
 * window class registration, the export save dialog and splitting a program path.
 * ScopedRegistryRoot gives each test a throwaway registry root. ModalDialogAnswerer presses
 * buttons in the modal dialogs these helpers run. MessageBoxRecorder captures any message box
 * shown instead of letting it block.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "folder_browser.h"
#include "memory_bitmap.h"
#include "program_folder.h"
#include "registry_text.h"
#include "save_dialog.h"
#include "ui_seams.h"
#include "test_support.h"
#include "window_class.h"

namespace {

// One table row: the bytes and type stored under "Value", the buffer size handed to
// ReadRegistryString, the fit mode, and the result and text expected back.
struct StoredText {
    const char *why;
    std::string bytes;
    DWORD type;
    DWORD outSize;
    RegistryTextFit fit;
    LONG result;
    const char *text;
};

// Worked rows: "cut to fit" stores 6 bytes into a 4-byte buffer and gets "abc" plus a terminator.
// With REGISTRY_TEXT_WHOLE the same value fails with ERROR_MORE_DATA and an empty buffer. The
// "ends at the first NUL" row expects success because only the 2 characters before the embedded
// NUL have to fit.
TEST(RegistryText, ReadsOnlyWhatIsThereAndFitsTheBuffer)
{
    ScopedRegistryRoot root;
    const StoredText cases[] = {
        {"no terminator", "abc", REG_SZ, 16, REGISTRY_TEXT_CUT, ERROR_SUCCESS, "abc"},
        {"expandable", "abc", REG_EXPAND_SZ, 16, REGISTRY_TEXT_CUT, ERROR_SUCCESS, "abc"},
        {"cut to fit", "abcdef", REG_SZ, 4, REGISTRY_TEXT_CUT, ERROR_SUCCESS, "abc"},
        {"too long to cut", "abcdef", REG_SZ, 4, REGISTRY_TEXT_WHOLE, ERROR_MORE_DATA, ""},
        {"fits without its terminator", "abc", REG_SZ, 4, REGISTRY_TEXT_WHOLE, ERROR_SUCCESS,
         "abc"},
        {"fits with it", std::string("abc\0", 4), REG_SZ, 4, REGISTRY_TEXT_WHOLE, ERROR_SUCCESS,
         "abc"},
        {"ends at the first NUL", std::string("ab\0cdefgh", 9), REG_SZ, 4, REGISTRY_TEXT_WHOLE,
         ERROR_SUCCESS, "ab"},
        {"room for the terminator only", "abc", REG_SZ, 1, REGISTRY_TEXT_CUT, ERROR_SUCCESS, ""},
        {"no text", "abc", REG_BINARY, 16, REGISTRY_TEXT_CUT, ERROR_INVALID_DATA, ""},
    };
    HKEY key = root.OpenProgramKey();
    for (const StoredText &c : cases) {
        ASSERT_EQ(RegSetValueExA(key, "Value", 0, c.type, (const BYTE *)c.bytes.data(),
                                 (DWORD)c.bytes.size()),
                  ERROR_SUCCESS);
        char out[16];
        // The 'X' fill makes a missing terminator or an untouched buffer show up in the
        // EXPECT_STREQ below.
        memset(out, 'X', sizeof out);
        EXPECT_EQ(ReadRegistryString(key, "Value", out, c.outSize, c.fit), c.result) << c.why;
        EXPECT_STREQ(out, c.text) << c.why;
    }

    // The call without a fit argument uses the default mode; a missing value must still empty the
    // buffer, so "X" is cleared.
    char out[16] = "X";
    EXPECT_EQ(ReadRegistryString(key, "Missing", out, sizeof out), ERROR_FILE_NOT_FOUND);
    EXPECT_STREQ(out, "");
}

TEST(RegistryText, AValueOfHostileLengthIsRefused)
{
    ScopedRegistryRoot root;
    HKEY key = root.OpenProgramKey();
    // 200000 bytes is far beyond the 16-byte buffer; the reader must fail and still leave the
    // buffer empty.
    std::string huge(200000, 'a');
    ASSERT_EQ(RegSetValueExA(key, "Huge", 0, REG_SZ, (const BYTE *)huge.data(), (DWORD)huge.size()),
              ERROR_SUCCESS);
    char out[16] = "X";
    EXPECT_NE(ReadRegistryString(key, "Huge", out, sizeof out), ERROR_SUCCESS);
    EXPECT_STREQ(out, "");
}

std::string StoredBytes(HKEY key, const char *name)
{
    char bytes[64];
    DWORD type = 0, size = sizeof bytes;
    if (RegQueryValueExA(key, name, nullptr, &type, (BYTE *)bytes, &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return "<none>";
    return std::string(bytes, size);
}

TEST(RegistryText, AWrittenTextEndsAsAskedAndNeverReadsPastItsBuffer)
{
    ScopedRegistryRoot root;
    HKEY key = root.OpenProgramKey();
    // No terminator within 4 bytes, so the limit decides where the text stops: with limit 4, BARE
    // stores "abc" (3 bytes) and WITH_NUL stores "abc\0", keeping room for the terminator.
    const char unterminated[4] = {'a', 'b', 'c', 'd'};
    struct Case {
        const char *why;
        const char *text;
        size_t limit;
        RegistryTextEnd end;
        std::string stored;
    } cases[] = {
        // The system stores the terminator that follows a text in its buffer
        // even when the length given leaves it out, as NT does.
        {"bare, terminated in its buffer", "1 2 3", 16, REGISTRY_TEXT_BARE,
         std::string("1 2 3\0", 6)},
        {"with its terminator", "1 2 3", 16, REGISTRY_TEXT_WITH_NUL, std::string("1 2 3\0", 6)},
        {"empty", "", 16, REGISTRY_TEXT_BARE, ""},
        {"cut at the buffer", unterminated, sizeof unterminated, REGISTRY_TEXT_BARE, "abc"},
        {"cut, then terminated", unterminated, sizeof unterminated, REGISTRY_TEXT_WITH_NUL,
         std::string("abc\0", 4)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WriteRegistryString(key, "Value", c.text, c.limit, c.end), ERROR_SUCCESS) << c.why;
        EXPECT_EQ(StoredBytes(key, "Value"), c.stored) << c.why;
    }

    // A second, read-only handle to the same key, so a write through it must fail without storing
    // anything.
    HKEY readOnly = nullptr;
    ASSERT_EQ(RegOpenKeyExA(key, nullptr, 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    EXPECT_NE(WriteRegistryString(readOnly, "Refused", "x", 2), ERROR_SUCCESS)
        << "a write that fails says so";
    EXPECT_EQ(StoredBytes(key, "Refused"), "<none>");

    // The recorder has to exist before CreateSettingsKey runs so that any error box is captured
    // rather than shown.
    MessageBoxRecorder boxes;
    RegCloseKey(readOnly);
    SetRegistryRoot((HKEY)(ULONG_PTR)0x7654321);
    // With a root it cannot create under, the call passing false must stay silent, and only the
    // call passing true shows exactly one box with the registry error caption and text.
    EXPECT_EQ(CreateSettingsKey("Quiet", false), nullptr);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(CreateSettingsKey("Told", true), nullptr);
    // The working root is restored first so that the "Made" key below can be created.
    SetRegistryRoot(root.Key());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, REGISTRY_ERROR_CAPTION);
    EXPECT_EQ(boxes.Boxes()[0].text, REGISTRY_ERROR_TEXT);
    HKEY made = CreateSettingsKey("Made", true);
    EXPECT_NE(made, nullptr);
    if (made)
        RegCloseKey(made);
}

TEST(MemoryBitmap, RowZeroIsTheTopAndAFreedBitmapLeavesNoHandles)
{
    void *bits = nullptr;
    // A 3 x 2 bitmap read as 32-bit pixels: pixel (x, y) sits at index y * 3 + x, so (2, 1) is
    // index 5. Because the bitmap is top-down, row 0 comes first in memory.
    HBITMAP bitmap = CreateTopDownBitmap(nullptr, 3, 2, &bits);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);
    HGDIOBJ kept = nullptr;
    HDC dc = SelectIntoMemoryDc(nullptr, bitmap, &kept);
    ASSERT_NE(dc, nullptr);
    EXPECT_NE(kept, nullptr);
    SetPixel(dc, 0, 0, RGB(255, 0, 0));
    SetPixel(dc, 2, 1, RGB(0, 0, 255));
    // GDI may batch drawing calls; flushing makes the two pixels reach the bits before they are
    // read.
    GdiFlush();
    const uint32_t *pixels = (const uint32_t *)bits;
    // Red reads as 0x00FF0000 because each 32-bit pixel holds blue in its low byte and red in its
    // third byte.
    EXPECT_EQ(pixels[0], 0x00FF0000u) << "the top-left pixel, red, first";
    EXPECT_EQ(pixels[5], 0x000000FFu) << "the bottom-right pixel, blue, last";

    // Freeing must null all three handles, which lets the second call find nothing to free.
    FreeMemoryBitmap(&dc, &bitmap, &kept);
    EXPECT_EQ(dc, nullptr);
    EXPECT_EQ(bitmap, nullptr);
    EXPECT_EQ(kept, nullptr);
    FreeMemoryBitmap(&dc, &bitmap, &kept); // a second free finds nothing to free

    // A zero width fails and also resets the bits pointer to null.
    EXPECT_EQ(CreateTopDownBitmap(nullptr, 0, 2, &bits), nullptr);
    EXPECT_EQ(bits, nullptr);
    EXPECT_EQ(SelectIntoMemoryDc(nullptr, nullptr, &kept), nullptr);
}

// Counts calls of the look's placement callback; the browser must call it once per showing.
static int PlacedBrowsers;

// Another program changing a folder on the way while the browser walks its
// tree there: each step of the walk gives the folder another date.
static std::string *ChangingFolder;
static int FolderChanges;

// Thread hook that sees each message sent to this thread's windows. On each TVM_EXPAND sent to the
// browser's tree it opens the changing folder and sets its last-write time to another day, cycling
// through 28 days, so the folder changes during every step of the walk.
static LRESULT CALLBACK ChangeFolderAtEachStep(int code, WPARAM wParam, LPARAM lParam)
{
    const CWPSTRUCT *message = (const CWPSTRUCT *)lParam;
    if (code == HC_ACTION && message->message == TVM_EXPAND && ChangingFolder &&
        GetDlgCtrlID(message->hwnd) == FolderBrowserTree) {
        HANDLE folder = CreateFileA(ChangingFolder->c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (folder != INVALID_HANDLE_VALUE) {
            SYSTEMTIME day = {2001, 1, 0, (WORD)(1 + FolderChanges++ % 28), 12, 0, 0, 0};
            FILETIME written;
            SystemTimeToFileTime(&day, &written);
            SetFileTime(folder, nullptr, nullptr, &written);
            CloseHandle(folder);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(FolderBrowser, StartsAtItsFolderWhileAFolderOnTheWayChanges)
{
    ScopedTempFolder folder;
    std::string changing = folder.Path() + "\\changing", start = changing + "\\music";
    ASSERT_TRUE(CreateDirectoryA(changing.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(start.c_str(), nullptr));
    PlacedBrowsers = 0;
    // The lambda only counts how often the browser is placed.
    FolderBrowserLook look = {"Current folder is:", start.c_str(), true, [](HWND) { ++PlacedBrowsers; }};
    char out[MAX_PATH];
    // The 'X' fill lets the check on the last byte confirm that the result was terminated inside
    // the buffer.
    memset(out, 'X', sizeof out);
    ChangingFolder = &changing;
    FolderChanges = 0;
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, ChangeFolderAtEachStep, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    {
        ModalDialogAnswerer answer([](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDOK, 0); });
        // OK is posted once the dialog is up; 0 means a folder was taken, and it must be the start
        // folder even though a folder on its path kept changing.
        EXPECT_EQ(BrowseForFolder(nullptr, look, out, sizeof out), 0);
    }
    UnhookWindowsHookEx(hook);
    ChangingFolder = nullptr;
    EXPECT_GT(FolderChanges, 1) << "the browser walked no tree";
    EXPECT_STREQ(out, start.c_str()) << "OK took the folder the browser started at";
    EXPECT_EQ(out[sizeof out - 1], 0);
    EXPECT_EQ(PlacedBrowsers, 1);

    // A cancel returns -1 and must leave the caller's buffer as it was.
    strcpy(out, "kept");
    {
        ModalDialogAnswerer answer([](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
        EXPECT_EQ(BrowseForFolder(nullptr, look, out, sizeof out), -1);
    }
    EXPECT_STREQ(out, "kept");
}

TEST(WindowClass, ASecondRegistrationCountsAsRegistered)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WindowClassLook look = {CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), nullptr};
    // Both the first registration and a duplicate report 0. The window's class style then shows
    // that the registered class carries the look's style.
    ASSERT_EQ(RegisterWindowClass(instance, "ZtSupportTestClass", DefWindowProcA, look), 0);
    EXPECT_EQ(RegisterWindowClass(instance, "ZtSupportTestClass", DefWindowProcA, look), 0);
    HWND window = CreateWindowExA(0, "ZtSupportTestClass", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, instance, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetClassLongA(window, GCL_STYLE), (DWORD)CS_DBLCLKS);
    DestroyWindow(window);
    UnregisterClassA("ZtSupportTestClass", instance);
}

// Types a name into the save dialog and saves, as a person would.
void SaveAs(HWND dialog, const std::string &name)
{
    // The file-name field: an edit in the old dialog, a combo box in the explorer one.
    HWND field = GetDlgItem(dialog, 0x480);
    if (!field)
        field = GetDlgItem(dialog, 0x47c);
    SendMessageA(field, WM_SETTEXT, 0, (LPARAM)name.c_str());
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

TEST(SaveDialog, TheChosenFileComesBackAndACancelIsNoFailure)
{
    ScopedTempFolder folder;
    MessageBoxRecorder boxes;
    std::string chosen = folder.Path() + "\\Chosen.txt";
    // The common-dialog filter format: pairs of description and pattern, each NUL-terminated, with
    // the list ending in an extra NUL.
    static const char filter[] = "Records\0*.exp\0Texts\0*.txt\0";
    char path[MAX_PATH] = "Proposed";
    {
        ModalDialogAnswerer answer([&](HWND dialog) { SaveAs(dialog, chosen); });
        // 1 means a file was chosen; the path comes back in the same buffer, and the answerer must
        // have run exactly once.
        EXPECT_EQ(AskExportFileName(nullptr, filter, path, sizeof path), 1);
        EXPECT_EQ(answer.Count(), 1);
    }
    EXPECT_STREQ(path, chosen.c_str());

    {
        ModalDialogAnswerer answer([](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
        // Cancel returns -1 and, as the message below says, must show no message box.
        EXPECT_EQ(AskExportFileName(nullptr, filter, path, sizeof path), -1);
    }
    EXPECT_TRUE(boxes.Boxes().empty()) << "a cancel is no failure to report";
}

} // namespace

// Cases: the folder keeps its trailing backslash; a bare file name has no folder and fails; and
// "C:\a long folder\" needs 18 bytes, so it cannot fit in 8 and fails.
TEST(ProgramFolder, FolderOfPathKeepsTheLastSeparator)
{
    char out[32];
    ASSERT_TRUE(FolderOfPath("C:\\Program Files\\Zettlies\\zettlies.exe", out, sizeof out));
    EXPECT_STREQ(out, "C:\\Program Files\\Zettlies\\");
    EXPECT_FALSE(FolderOfPath("zettlies.exe", out, sizeof out));
    char small[8];
    EXPECT_FALSE(FolderOfPath("C:\\a long folder\\x.exe", small, sizeof small));
}
