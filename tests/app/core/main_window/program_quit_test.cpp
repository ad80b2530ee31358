// The real program's quit with every kind of note whose end does more than
// close a window: a group with a member, a rolled note, a note holding a
// picture object, a console running a command, a check list, and an
// auto-save under way. Everything is saved, and the process is gone soon
// after the save, its console with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/core_ids.h"
#include "core/note_editor/editor_ids.h"
#include "test_support.h"

namespace {

const std::string Program = WindowsPath(ZETTLIES_EXE);

LRESULT Ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam = 0)
{
    DWORD_PTR reply = 0;
    SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, ScaledWait(20000), &reply);
    return (LRESULT)reply;
}

HWND FirstOf(const char *windowClass, DWORD process)
{
    std::vector<HWND> found = TopLevelWindows(windowClass, process);
    return found.empty() ? nullptr : found[0];
}

// A new note of the program with the text, and its edit control.
HWND NewNote(HWND main, DWORD process, const char *text, HWND *edit)
{
    std::vector<HWND> before = TopLevelWindows("Zettly Class", process);
    Ask(main, WM_COMMAND, CMD_NEW_ZETTLY);
    HWND note = nullptr;
    PumpUntil(
        [&] {
            for (HWND w : TopLevelWindows("Zettly Class", process))
                if (std::find(before.begin(), before.end(), w) == before.end())
                    note = w;
            return note != nullptr;
        },
        20000);
    *edit = note ? FindWindowExA(note, nullptr, "RICHEDIT", nullptr) : nullptr;
    if (*edit)
        Ask(*edit, WM_SETTEXT, 0, (LPARAM)text);
    return note;
}

void PutPictureOnClipboard(void)
{
    HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    Rectangle(dc, 0, 0, 40, 30);
    HENHMETAFILE picture = CloseEnhMetaFile(dc);
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        SetClipboardData(CF_ENHMETAFILE, picture);
        CloseClipboard();
    }
}

std::string MarkerOf(const std::string &folder)
{
    return ReadFileBytes(folder + "\\zettly.ok");
}

} // namespace

TEST(ProgramQuit, EveryKindOfNoteIsSavedAndTheProcessEndsSoonAfterTheSave)
{
    ScopedTempFolder data;
    ChildProgram program(Program, "-multinstances", {"APPDATA=" + data.Path()});
    ASSERT_TRUE(program.Started());
    const DWORD id = program.ProcessId();
    HWND main = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            main = FirstOf("Zettlies", id);
            return main && WaitForInputIdle(program.Process(), 0) == 0;
        },
        60000));

    int group = (int)Ask(main, WM_COMMAND, CMD_NEW_GROUP);
    ASSERT_GE(group, 0);
    HWND edit = nullptr;
    HWND member = NewNote(main, id, "member words", &edit);
    ASSERT_NE(edit, nullptr);
    Ask(member, WM_COMMAND, CMD_ADD_TO_GROUP_FIRST + group);
    ASSERT_EQ(GetAncestor(member, GA_PARENT), FirstOf("ZettliesGroup", id)) << "in its group";

    HWND rolled = NewNote(main, id, "rolled words", &edit);
    ASSERT_NE(edit, nullptr);
    RECT unrolled;
    GetWindowRect(rolled, &unrolled);
    Ask(rolled, WM_COMMAND, CMD_ROLL_ZETTLY);
    EXPECT_TRUE(PumpUntil(
        [&] {
            RECT now;
            GetWindowRect(rolled, &now);
            return now.bottom - now.top < unrolled.bottom - unrolled.top;
        },
        20000));

    HWND picture = NewNote(main, id, "picture words ", &edit);
    ASSERT_NE(edit, nullptr);
    Ask(edit, EM_SETSEL, 14, 14);
    PutPictureOnClipboard();
    Ask(edit, WM_PASTE, 0);
    (void)picture;

    HWND console = NewNote(main, id, "", &edit);
    ASSERT_NE(edit, nullptr);
    Ask(console, WM_COMMAND, CMD_CONSOLE_MODE);
    std::vector<StartedProcess> interpreter;
    ASSERT_TRUE(PumpUntil(
        [&] { return !(interpreter = ProcessesStartedBy(program.Process(), id)).empty(); },
        20000));
    HANDLE cmd = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, interpreter[0].id);
    ASSERT_NE(cmd, nullptr);
    // A command that runs on through the quit.
    for (const char *c = "ping -n 120 127.0.0.1\r"; *c; ++c)
        PostMessageA(edit, WM_CHAR, (WPARAM)(unsigned char)*c, 0);
    EXPECT_TRUE(PumpUntil([&] { return !ProcessesStartedBy(cmd, interpreter[0].id).empty(); },
                          20000))
        << "the command runs";

    HWND listed = NewNote(main, id, "listed words", &edit);
    ASSERT_NE(edit, nullptr);
    Ask(edit, WM_COMMAND, CMD_EDIT_CHECK_LIST);
    (void)listed;

    std::string marker = MarkerOf(data.Path());
    // An auto-save starts, and the quit comes while it runs.
    PostMessageA(main, WM_TIMER, TIMER_AUTOSAVE, 0);
    PostMessageA(main, WM_CLOSE, 0, 0);
    DWORD savedAt = 0, goneAt = 0, start = GetTickCount();
    while (GetTickCount() - start < ScaledWait(60000)) {
        std::string now = MarkerOf(data.Path());
        if (now != marker) {
            marker = now;
            savedAt = GetTickCount();
        }
        if (WaitForSingleObject(program.Process(), 5) == WAIT_OBJECT_0) {
            goneAt = GetTickCount();
            break;
        }
    }
    ASSERT_NE(goneAt, 0u) << "the process did not end";
    ASSERT_NE(savedAt, 0u) << "the quit saved nothing";
    EXPECT_LE(goneAt - savedAt, ScaledWait(2000)) << "from the save to the end of the process";
    EXPECT_EQ(WaitForSingleObject(cmd, ScaledWait(2000)), WAIT_OBJECT_0) << "the console ended";
    CloseHandle(cmd);

    std::string texts = ReadFileBytes(data.Path() + "\\zettly.str");
    for (const char *words : {"member words", "rolled words", "picture words", "listed words"})
        EXPECT_NE(texts.find(words), std::string::npos) << words;
    EXPECT_NE(texts.find("\\pict"), std::string::npos) << "the picture";
    EXPECT_NE(marker, "<missing>") << "the save completed";
}
