// The program's own entry, run in this process: its quit with every kind of
// note whose end does more than close a window (a group with a member, a
// rolled note, a picture object, a console running a command, a check list)
// while an auto-save runs. Every note is destroyed, the table released, the
// rich-edit library freed, the set saved whole, soon after the save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_ids.h"
#include "core/main_window/startup.h"
#include "core/note_editor/editor_ids.h"
#include "core/note_window/note_window.h"
#include "core/notes_table/zettly_slots.h"
#include "test_support.h"

namespace {

// Records what the timer callback built, for the checks after ZettliesMain returns: every note's
// window, a handle on the console's command interpreter, and done, which turns true only once the
// group membership, the rolled state and the check list were all seen.
struct Made {
    std::vector<HWND> notes;
    HANDLE interpreter = nullptr;
    bool done = false;
};
// The timer callback takes no context, so the test hands it its Made through this global; it is
// set before ZettliesMain runs and cleared once it returns.
Made *Making;

// The handler's result comes back as an int; for the new-note commands it is read as the table
// slot, negative when no note was made.
int Command(HWND window, UINT id)
{
    return (int)SendMessageA(window, WM_COMMAND, id, 0);
}

// A negative slot records nothing, so only notes that exist are checked for destruction later.
int NewNote(const char *text)
{
    int slot = Command(MainWindow, CMD_NEW_ZETTLY);
    if (slot >= 0) {
        SetWindowTextA(ZettlyTable[slot].editWindow, text);
        Making->notes.push_back(ZettlyTable[slot].window);
    }
    return slot;
}

void PastePicture(HWND edit)
{
    PutMetafileOnClipboard(edit);
    // Drops any selection first, so the pasted picture is added after the words instead of
    // replacing them.
    SendMessageA(edit, EM_SETSEL, (WPARAM)-1, -1);
    SendMessageA(edit, WM_PASTE, 0, 0);
}

// Runs in the program's loop: makes the notes, then quits while an
// auto-save runs.
void CALLBACK MakeNotesAndQuit(HWND, UINT, UINT_PTR timer, DWORD)
{
    // The thread timer repeats every 10 ms; without this it would fire again and make a second set
    // of notes.
    KillTimer(nullptr, timer);
    Made *m = Making;
    // The group comes first because the member joins it through CMD_ADD_TO_GROUP_FIRST plus the
    // group's slot: a group in slot 2 is joined with CMD_ADD_TO_GROUP_FIRST + 2.
    int group = Command(MainWindow, CMD_NEW_GROUP);
    // Returning early leaves done false, which fails the test's assertion on made.done.
    if (group < 0)
        return;
    m->notes.push_back(ZettlyTable[group].window);
    int member = NewNote("member words");
    Command(ZettlyTable[member].window, CMD_ADD_TO_GROUP_FIRST + group);
    int rolled = NewNote("rolled words");
    Command(ZettlyTable[rolled].window, CMD_ROLL_ZETTLY);
    PastePicture(ZettlyTable[NewNote("picture words ")].editWindow);
    int listed = NewNote("listed words");
    Command(ZettlyTable[listed].editWindow, CMD_EDIT_CHECK_LIST);

    int console = NewNote("console words ");
    Command(ZettlyTable[console].window, CMD_CONSOLE_MODE);
    DWORD cmd = 0;
    // Polls for up to 20000 ms until a process started by this one is named cmd.exe, the name
    // compared without regard to case.
    if (!PumpUntil(
            [&] {
                for (const StartedProcess &p :
                     ProcessesStartedBy(GetCurrentProcess(), GetCurrentProcessId()))
                    if (_stricmp(p.name.c_str(), "cmd.exe") == 0)
                        cmd = p.id;
                return cmd != 0;
            },
            20000))
        return;
    // Opened with SYNCHRONIZE so that the test can wait for the interpreter to end after the quit.
    m->interpreter = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, cmd);
    HWND edit = ZettlyTable[console].editWindow;
    // A command that runs on through the quit.
    for (const char *c = "ping -n 120 127.0.0.1\r"; *c; ++c)
        SendMessageA(edit, WM_CHAR, (WPARAM)(unsigned char)*c, 0);
    // The interpreter has started a child, so the command is running when the quit comes.
    if (!PumpUntil([&] { return !ProcessesStartedBy(m->interpreter, cmd).empty(); }, 20000))
        return;

    // The roll is not seen at once, so it is waited for before done is judged.
    PumpUntil([&] { return ZettlyTable[rolled].rolledUp != 0; }, 20000);
    m->done = ZettlyTable[member].isMember && ZettlyTable[listed].checkListWindow &&
              ZettlyTable[rolled].rolledUp;
    // An auto-save starts, and its next tick comes while the quit saves.
    PostMessageA(MainWindow, WM_TIMER, TIMER_AUTOSAVE, 0);
    // Posted rather than sent: the program's loop handles the tick, the close and the second tick
    // in that order once this callback returns.
    PostMessageA(MainWindow, WM_CLOSE, 0, 0);
    PostMessageA(MainWindow, WM_TIMER, TIMER_AUTOSAVE, 0);
}

// Joins the two halves into one count of 100-ns units, the same units as a file's write time, so
// the two can be subtracted.
ULONGLONG FileTimeNow(void)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return ((ULONGLONG)now.dwHighDateTime << 32) | now.dwLowDateTime;
}

} // namespace

TEST(ProgramQuit, EveryNoteIsDestroyedTheTableReleasedAndTheLibraryFreedSoonAfterTheSave)
{
    ScopedRegistryRoot root;
    ScopedTempFolder data;
    MessageBoxRecorder boxes;
    char folder[MAX_PATH];
    GetCurrentDirectoryA(sizeof folder, folder);
    // APPDATA points into the temporary folder, which is where the save files checked below are
    // read from.
    SetEnvironmentVariableA("APPDATA", data.Path().c_str());
    // riched32.dll is not loaded before the run, so its absence afterwards shows that the program
    // freed what it loaded.
    ASSERT_EQ(GetModuleHandleA("riched32.dll"), nullptr);

    Made made;
    Making = &made;
    // A thread timer with no window: its callback runs from the program's own message loop about
    // 10 ms after ZettliesMain starts.
    SetTimer(nullptr, 0, 10, MakeNotesAndQuit);
    int code = ZettliesMain(GetModuleHandleA(nullptr), nullptr, "-multinstances", SW_SHOW);
    ULONGLONG returned = FileTimeNow();
    Making = nullptr;
    SetCurrentDirectoryA(folder);
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(made.done) << "every kind of note was made";

    for (HWND note : made.notes)
        EXPECT_FALSE(IsWindow(note)) << "destroyed by the quit";
    for (int slot = 0; slot < ZETTLY_SLOTS; ++slot)
        EXPECT_EQ(ZettlyTable[slot].window, nullptr) << "slot " << slot << " released";
    EXPECT_EQ(GetModuleHandleA("riched32.dll"), nullptr) << "the rich-edit library freed";
    EXPECT_EQ(MainWindow, nullptr);
    ASSERT_NE(made.interpreter, nullptr);
    EXPECT_EQ(WaitForSingleObject(made.interpreter, ScaledWait(2000)), WAIT_OBJECT_0)
        << "the console ended with its note";
    CloseHandle(made.interpreter);

    WIN32_FILE_ATTRIBUTE_DATA marker;
    ASSERT_TRUE(GetFileAttributesExA((data.Path() + "\\zettly.ok").c_str(),
                                     GetFileExInfoStandard, &marker))
        << "the save completed";
    ULONGLONG savedAt = ((ULONGLONG)marker.ftLastWriteTime.dwHighDateTime << 32) |
                        marker.ftLastWriteTime.dwLowDateTime;
    // The difference is in 100-ns units, and dividing by 10000 gives milliseconds: 15,000,000
    // units is 1500 ms, within a scaled 2000.
    EXPECT_LE((returned - savedAt) / 10000, ScaledWait(2000)) << "ms from the save to the end";
    std::string texts = ReadFileBytes(data.Path() + "\\zettly.str");
    for (const char *words :
         {"member words", "rolled words", "picture words", "listed words", "console words"})
        EXPECT_NE(texts.find(words), std::string::npos) << words;
    // \pict is the RTF control word for a picture, so the picture was saved along with the text.
    EXPECT_NE(texts.find("\\pict"), std::string::npos) << "the picture";
    for (const MessageBoxRecorder::Box &box : boxes.Boxes())
        ADD_FAILURE() << "a box at quit: " << box.caption << ": " << box.text;
}
