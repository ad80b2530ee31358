// The real program's quit with every kind of note whose end does more than
// close a window: a group with a member, a rolled note, a note holding a
// picture object, a console running a command, a check list, and an
// auto-save under way. Everything is saved, and the process is gone soon
// after the save, its console with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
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

// When the marker of a completed save was last written. Its attributes only:
// a file held open, even to read it, keeps the save from renaming over it.
ULONGLONG MarkerOf(const std::string &folder)
{
    WIN32_FILE_ATTRIBUTE_DATA about;
    if (!GetFileAttributesExA((folder + "\\zettly.ok").c_str(), GetFileExInfoStandard, &about))
        return 0;
    return ((ULONGLONG)about.ftLastWriteTime.dwHighDateTime << 32) |
           about.ftLastWriteTime.dwLowDateTime;
}

struct Running {
    std::unique_ptr<ChildProgram> program;
    DWORD id = 0;
    HWND main = nullptr;
    HANDLE interpreter = nullptr;
    ~Running()
    {
        if (interpreter)
            CloseHandle(interpreter);
    }
};

void Start(const std::string &folder, Running *run)
{
    run->program.reset(new ChildProgram(Program, "-multinstances", {"APPDATA=" + folder}));
    ASSERT_TRUE(run->program->Started());
    run->id = run->program->ProcessId();
    ASSERT_TRUE(PumpUntil(
        [&] {
            run->main = FirstOf("Zettlies", run->id);
            return run->main && WaitForInputIdle(run->program->Process(), 0) == 0;
        },
        60000));
}

// Has the console's interpreter run a command that goes on through the quit.
void RunCommand(Running *run, HWND edit)
{
    std::vector<StartedProcess> started;
    ASSERT_TRUE(PumpUntil(
        [&] {
            return !(started = ProcessesStartedBy(run->program->Process(), run->id)).empty();
        },
        20000));
    run->interpreter = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, started[0].id);
    ASSERT_NE(run->interpreter, nullptr);
    for (const char *c = "ping -n 120 127.0.0.1\r"; *c; ++c)
        PostMessageA(edit, WM_CHAR, (WPARAM)(unsigned char)*c, 0);
    EXPECT_TRUE(PumpUntil(
        [&] { return !ProcessesStartedBy(run->interpreter, started[0].id).empty(); }, 20000))
        << "the command runs";
}

// Quits while an auto-save runs: the saved set is whole and the process
// gone, its console with it, soon after the save.
void QuitAndCheck(const std::string &folder, Running *run)
{
    ULONGLONG marker = MarkerOf(folder);
    PostMessageA(run->main, WM_TIMER, TIMER_AUTOSAVE, 0);
    PostMessageA(run->main, WM_CLOSE, 0, 0);
    DWORD savedAt = 0, goneAt = 0, start = GetTickCount();
    while (GetTickCount() - start < ScaledWait(60000)) {
        ULONGLONG now = MarkerOf(folder);
        if (now != marker) {
            marker = now;
            savedAt = GetTickCount();
        }
        if (WaitForSingleObject(run->program->Process(), 5) == WAIT_OBJECT_0) {
            goneAt = GetTickCount();
            break;
        }
    }
    ASSERT_NE(goneAt, 0u) << "the process did not end";
    ASSERT_NE(savedAt, 0u) << "the quit saved nothing";
    std::printf("quit: saved %lu ms after the close, gone %lu ms after the save\n",
                (unsigned long)(savedAt - start), (unsigned long)(goneAt - savedAt));
    EXPECT_LE(goneAt - savedAt, ScaledWait(2000)) << "from the save to the end of the process";
    if (run->interpreter) {
        EXPECT_EQ(WaitForSingleObject(run->interpreter, ScaledWait(2000)), WAIT_OBJECT_0)
            << "the console ended";
    }
    std::string texts = ReadFileBytes(folder + "\\zettly.str");
    for (const char *words :
         {"member words", "rolled words", "picture words", "console words", "listed words"})
        EXPECT_NE(texts.find(words), std::string::npos) << words;
    EXPECT_NE(texts.find("\\pict"), std::string::npos) << "the picture";
    EXPECT_NE(marker, 0u) << "the save completed";
}

HWND EditHolding(DWORD process, const char *words)
{
    std::vector<HWND> notes = TopLevelWindows("Zettly Class", process);
    for (HWND group : TopLevelWindows("ZettliesGroup", process))
        for (HWND w = FindWindowExA(group, nullptr, "Zettly Class", nullptr); w;
             w = FindWindowExA(group, w, "Zettly Class", nullptr))
            notes.push_back(w);
    for (HWND note : notes) {
        HWND edit = FindWindowExA(note, nullptr, "RICHEDIT", nullptr);
        char text[256] = {};
        DWORD_PTR got = 0;
        if (edit && SendMessageTimeoutA(edit, WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_NORMAL,
                                        ScaledWait(10000), &got) &&
            std::strstr(text, words))
            return edit;
    }
    return nullptr;
}

} // namespace

// Made in one run, loaded in the next: each run quits with them all.
TEST(ProgramQuit, EveryKindOfNoteIsSavedAndTheProcessEndsSoonAfterTheSave)
{
    ScopedTempFolder data;
    {
        Running run;
        ASSERT_NO_FATAL_FAILURE(Start(data.Path(), &run));
        HWND main = run.main;
        DWORD id = run.id;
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

        NewNote(main, id, "picture words ", &edit);
        ASSERT_NE(edit, nullptr);
        Ask(edit, EM_SETSEL, 14, 14);
        PutMetafileOnClipboard(nullptr);
        Ask(edit, WM_PASTE, 0);

        HWND console = NewNote(main, id, "console words ", &edit);
        ASSERT_NE(edit, nullptr);
        Ask(console, WM_COMMAND, CMD_CONSOLE_MODE);
        ASSERT_NO_FATAL_FAILURE(RunCommand(&run, edit));

        NewNote(main, id, "listed words", &edit);
        ASSERT_NE(edit, nullptr);
        Ask(edit, WM_COMMAND, CMD_EDIT_CHECK_LIST);
        ASSERT_NO_FATAL_FAILURE(QuitAndCheck(data.Path(), &run));
    }
    Running run;
    ASSERT_NO_FATAL_FAILURE(Start(data.Path(), &run));
    HWND console = EditHolding(run.id, "console words");
    ASSERT_NE(console, nullptr);
    ASSERT_NO_FATAL_FAILURE(RunCommand(&run, console));
    QuitAndCheck(data.Path(), &run);
}
