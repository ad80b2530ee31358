/*
 * Tests the main window of a note program by driving it through its window messages: tray clicks,
 * WM_COMMAND menu commands, WM_USER shortcut codes, timers, and the close and session-end paths.
 * Each test starts the window with the fixture's CreateMain and then inspects shared globals: the
 * ZettlyTable note slots, the Companions windows, the ZettlyInfo settings, the stored settings
 * text and the files in the data folder. It also checks the message boxes the fixture records,
 * queuing answers in advance wherever a box asks a question. Work the window posts is only seen
 * after PumpPostedMessages or PumpUntil, so many tests pump before they check. Seams swap
 * companion launchers, force save failures and answer modal dialogs.
 */
#include <cstring>

#include "core/note_window/preferences_dialog.h"
#include "main_window_fixture.h"
#include "core/note_window/dialog_ids.h"
#include "core/main_window/main_window_state.h"
#include "core/main_window/zettlies_files.h"
#include "core/notes_table/notes_file_ids.h"
#include "ui_seams.h"

#include <commctrl.h>

// ---- new notes

TEST_F(MainWindowTest, TrayDoubleClickMakesNotesInTheFirstFreeSlots)
{
    CreateMain();
    // The tray notification carries its mouse event in lParam, so posting WM_LBUTTONDBLCLK there
    // stands in for a double-click on the icon; the result arrives only once the message is
    // pumped.
    PostMessageA(main, WM_TRAY_CALLBACK, 0, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(PumpUntil([] { return ZettlyTable[0].window != nullptr; }));
    PostMessageA(main, WM_TRAY_CALLBACK, 0, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(PumpUntil([] { return ZettlyTable[1].window != nullptr; }));
    EXPECT_TRUE(IsWindowVisible(ZettlyTable[0].window));
    // Each new note is placed 10 pixels to the right of the default slot's stored rectangle: if
    // that left edge is 100, slot 1's is expected at 110.
    EXPECT_EQ(ZettlyTable[1].windowRect.left, ZettlyTable[ZETTLY_DEFAULT_SLOT].windowRect.left + 10);

    DestroyWindow(ZettlyTable[0].window);
    // Destroying the window of slot 0 empties that slot, and the next note takes the lowest free
    // slot rather than slot 2.
    EXPECT_EQ(NewNote(), 0) << "a freed slot is used again first";
    // CMD_NEW_GROUP returns the slot it filled as the SendMessage result; slots 0 and 1 are taken,
    // so the group lands in 2.
    EXPECT_EQ(SendMessageA(main, WM_COMMAND, CMD_NEW_GROUP, 0), 2);
    EXPECT_EQ(ZettlyTable[2].isGroup, 1);
    EXPECT_EQ(UsedSlots(), 3);
}

TEST_F(MainWindowTest, NewNoteIsRefusedOnceSlotsUpTo253AreUsed)
{
    CreateMain();
    // One placeholder handle written into every slot marks them all as used without creating
    // hundreds of windows.
    HWND placeholder = CreateStandInWindow(false);
    for (int slot = 0; slot <= ZETTLY_LAST_NEW_SLOT; ++slot)
        ZettlyTable[slot].window = placeholder;
    EXPECT_EQ(NewNote(), -1);
    EXPECT_EQ(ZettlyTable[ZETTLY_LAST_NOTE_SLOT].window, nullptr) << "slot 254 is never given out";
    ASSERT_EQ(CountBoxes("Out Of Array Space"), 1);
    EXPECT_EQ(boxes.Boxes().back().text, "Can't Create Any More Zettlies");
    EXPECT_EQ(boxes.Boxes().back().type & MB_ICONMASK, (UINT)MB_ICONHAND);
    // The slots are emptied before the placeholder is destroyed, so no table entry is left naming
    // a window that is gone.
    for (int slot = 0; slot <= ZETTLY_LAST_NEW_SLOT; ++slot)
        ZettlyTable[slot].window = nullptr;
    DestroyWindow(placeholder);
}

TEST_F(MainWindowTest, NewNoteReportsFailureWhenItsWindowCannotBeMade)
{
    CreateMain();
    // With the note window class unregistered, creating the note window must fail; this exercises
    // the error path.
    UnregisterClassA(ZETTLY_NOTE_CLASS, GetModuleHandleA(nullptr));
    EXPECT_EQ(NewNote(), -1);
    EXPECT_EQ(CountBoxes("Window Create Error"), 1);
    EXPECT_EQ(FindFreeZettlySlot(), 0) << "the slot stays free";
}

// ---- keyboard shortcut codes

namespace {
// Sends a shortcut code synchronously, with MAIN_SHORTCUT in wParam and the code in lParam, and
// returns the window's answer.
LRESULT Shortcut(HWND main, int code)
{
    return SendMessageA(main, WM_USER, MAIN_SHORTCUT, code);
}
} // namespace

TEST_F(MainWindowTest, ShortcutsWalkAndCloseTheQuickPickList)
{
    CreateMain();
    MainWindowState *state = MainStateOf(main);
    ASSERT_NE(state, nullptr);
    HWND list = CreateStandInWindow();
    state->quickPick = list;
    Shortcut(main, SHORTCUT_OPEN_LIST);
    EXPECT_EQ(state->quickPick, list) << "an open list is not opened again";
    Shortcut(main, SHORTCUT_NEXT);
    Shortcut(main, SHORTCUT_PREVIOUS);
    // The next and previous codes are handed on to the list, and the test pumps before it checks
    // because they can arrive as posted messages.
    ASSERT_TRUE(PumpPostedMessages());
    EXPECT_TRUE(WasSent(list, WM_USER, MAIN_SHORTCUT, SHORTCUT_NEXT));
    EXPECT_TRUE(WasSent(list, WM_USER, MAIN_SHORTCUT, SHORTCUT_PREVIOUS));

    // A quickPickSlot of -1 means no entry is selected, so a jump has no note to show.
    state->quickPickSlot = -1;
    Shortcut(main, SHORTCUT_JUMP);
    EXPECT_FALSE(IsWindow(list)) << "with nothing selected the list only closes";
    EXPECT_EQ(state->quickPick, nullptr);

    list = state->quickPick = CreateStandInWindow();
    Shortcut(main, SHORTCUT_CLOSE_LIST);
    EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(state->quickPick, nullptr);
}

TEST_F(MainWindowTest, ShortcutJumpShowsTheChosenNote)
{
    CreateMain();
    MainWindowState *state = MainStateOf(main);
    ASSERT_NE(state, nullptr);
    int slot = NewNote();
    ASSERT_GE(slot, 0);
    // Slot 1's note is hidden with showCommand set to 0; the jump is expected to set it back to 1
    // and make the window visible.
    ZettlyTable[slot].showCommand = 0;
    ShowWindow(ZettlyTable[slot].window, SW_HIDE);
    state->quickPick = CreateStandInWindow();
    state->quickPickSlot = slot;
    Shortcut(main, SHORTCUT_JUMP);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(ZettlyTable[slot].window) != 0; }));
    EXPECT_EQ(ZettlyTable[slot].showCommand, 1);
    EXPECT_EQ(state->quickPick, nullptr);
}

TEST_F(MainWindowTest, ShortcutNewNoteAndDeleteNote)
{
    CreateMain();
    MainWindowState *state = MainStateOf(main);
    ASSERT_NE(state, nullptr);
    HWND list = state->quickPick = CreateStandInWindow();
    // Making a new note from the shortcut also tells an open list to close.
    Shortcut(main, SHORTCUT_NEW_NOTE);
    ASSERT_NE(ZettlyTable[0].window, nullptr);
    EXPECT_TRUE(WasSent(list, WM_USER, MAIN_SHORTCUT, SHORTCUT_CLOSE_LIST));

    HWND note = ZettlyTable[0].window;
    // Records the WM_COMMANDs the note receives, so the delete request can be checked.
    RecordCommandsOf(note);
    state->quickPickSlot = 0;
    Shortcut(main, SHORTCUT_DELETE_NOTE);
    ASSERT_TRUE(PumpPostedMessages());
    EXPECT_TRUE(WasSent(note, WM_COMMAND, CMD_CLOSE_ZETTLY, 0));
    EXPECT_EQ(state->quickPick, nullptr);

    // Without the list on screen the user cannot see which note would go.
    Received.clear();
    Shortcut(main, SHORTCUT_DELETE_NOTE);
    ASSERT_TRUE(PumpPostedMessages());
    EXPECT_FALSE(WasSent(note, WM_COMMAND, CMD_CLOSE_ZETTLY, 0));
}

TEST_F(MainWindowTest, HookInstalledBySettingTurnsKeysIntoNotes)
{
    // The settings line is read when CreateMain runs; under this line, real key input is expected
    // to produce a note.
    StoreSettings("1 10 1 0 1 3 1 1 0 1 1 0 0 137 0 0 600000 0 1 1 0 0 16777215 0");
    CreateMain();
    INPUT keys[6] = {};
    const WORD vks[3] = {VK_MENU, VK_SHIFT, VK_INSERT};
    for (int i = 0; i < 3; ++i) {
        // The six inputs press Alt, Shift and Insert in that order and release them in reverse:
        // for i = 0, keys[0] is Alt down and keys[5] is Alt up.
        keys[i].type = keys[5 - i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = keys[5 - i].ki.wVk = vks[i];
        keys[5 - i].ki.dwFlags = KEYEVENTF_KEYUP;
    }
    // SendInput injects real input that passes through the system before it reaches the program,
    // so the wait below is given an explicit bound.
    SendInput(6, keys, sizeof keys[0]);
    EXPECT_TRUE(PumpUntil([] { return ZettlyTable[0].window != nullptr; }, 3000));
}

// ---- companions

TEST_F(MainWindowTest, CompanionCommandsToggleTheirCheckMarks)
{
    CreateMain();
    const int commands[] = {CMD_PLAYER, CMD_CLOCK, CMD_CHANGER, CMD_METER};
    for (int command : commands) {
        SCOPED_TRACE(command);
        // Each companion command maps to one Companions entry, and the same command opens it when
        // closed and closes it when open.
        Companion which = (Companion)CompanionOfCommand(command);
        SendMessageA(main, WM_COMMAND, command, 0);
        HWND window = Companions[which].window;
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(IsChecked(command));
        SendMessageA(main, WM_COMMAND, command, 0);
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(Companions[which].window, nullptr);
        EXPECT_FALSE(IsChecked(command));
        if (which == COMPANION_PLAYER) {
            EXPECT_TRUE(WasSent(window, WM_USER, COMPANION_SAVE_STATE, 1))
                << "the player saves its state before it goes";
        }
    }
    // With the clock's launcher replaced, the open command yields no window, which tests the
    // failure branch of the toggle.
    SetCompanionLauncher(COMPANION_CLOCK, LaunchNothing);
    SendMessageA(main, WM_COMMAND, CMD_CLOCK, 0);
    EXPECT_FALSE(IsChecked(CMD_CLOCK)) << "a companion that failed to open is not checked";
}

TEST_F(MainWindowTest, CompanionsOpenAtTheLastExitOpenAgain)
{
    // settings 12 (player) and 24 (load meter) as a session end writes them
    StoreSettings("1 10 1 0 1 3 1 1 0 1 1 65636 0 137 0 0 600000 0 0 1 0 0 16777215 1");
    CreateMain();
    // The commands come posted; under load the player alone may take longer
    // than any fixed pause. The clock's absence counts once every command
    // posted at the start has been handled.
    EXPECT_TRUE(PumpUntil(
        [] { return Companions[COMPANION_PLAYER].window && Companions[COMPANION_METER].window; }));
    // Pumping the rest of the start-up queue makes sure that a missing clock is a real result and
    // not an unhandled command.
    ASSERT_TRUE(PumpPostedMessages());
    EXPECT_NE(Companions[COMPANION_PLAYER].window, nullptr);
    EXPECT_NE(Companions[COMPANION_METER].window, nullptr);
    EXPECT_EQ(Companions[COMPANION_CLOCK].window, nullptr);
    EXPECT_TRUE(IsChecked(CMD_PLAYER));
    EXPECT_TRUE(IsChecked(CMD_METER));
}

TEST_F(MainWindowTest, VanishedOrHiddenCompanionsAreDroppedBeforeTheMenuShows)
{
    CreateMain();
    SendMessageA(main, WM_COMMAND, CMD_CLOCK, 0);
    SendMessageA(main, WM_COMMAND, CMD_CHANGER, 0);
    SendMessageA(main, WM_COMMAND, CMD_PLAYER, 0);
    HWND clock = Companions[COMPANION_CLOCK].window;
    HWND player = Companions[COMPANION_PLAYER].window;
    ShowWindow(clock, SW_HIDE);
    ShowWindow(player, SW_HIDE);
    DestroyWindow(Companions[COMPANION_CHANGER].window);
    // Hidden companions are closed, with the player first asked to save its state, and a destroyed
    // one only has its entry cleared; in every case the menu check is removed.
    DropStaleCompanions();
    EXPECT_FALSE(IsWindow(clock));
    EXPECT_TRUE(WasSent(player, WM_USER, COMPANION_SAVE_STATE, 1));
    for (int i = 0; i < COMPANION_COUNT; ++i)
        EXPECT_EQ(Companions[i].window, nullptr) << i;
    EXPECT_FALSE(IsChecked(CMD_CHANGER));
    EXPECT_FALSE(IsChecked(CMD_CLOCK));

    // A handle whose window is gone is never handed to DestroyWindow: it may
    // already name some other window.
    SendMessageA(main, WM_COMMAND, CMD_METER, 0);
    DestroyWindow(Companions[COMPANION_METER].window);
    // The toggle treats a dead handle as closed, so this second command opens a fresh meter
    // instead of trying to close the old one.
    SendMessageA(main, WM_COMMAND, CMD_METER, 0);
    EXPECT_NE(Companions[COMPANION_METER].window, nullptr) << "the command opens a new meter";
    EXPECT_TRUE(IsChecked(CMD_METER));
}

namespace {
// Probes for a key by opening it read-only; any failure counts as absent.
bool KeyExists(HKEY root, const char *path)
{
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Makes a key holding a value and a subkey. A key with subkeys can't be removed by a plain
// RegDeleteKey, so each reset must delete the whole tree.
void MakeKeyWithContent(HKEY root, const char *path)
{
    HKEY key, sub;
    ASSERT_EQ(RegCreateKeyA(root, path, &key), ERROR_SUCCESS);
    RegSetValueExA(key, "Pos", 0, REG_SZ, (const BYTE *)"1 2 3", 5);
    RegCreateKeyA(key, "Inner", &sub);
    RegCloseKey(sub);
    RegCloseKey(key);
}
} // namespace

TEST_F(MainWindowTest, ResetCommandsDeleteTheCompanionKeys)
{
    CreateMain();
    const struct {
        int command, companion;
        const char *key;
    } resets[] = {
        {CMD_RESET_PLAYER, COMPANION_PLAYER, PLAYER_REGISTRY_KEY},
        {CMD_RESET_CLOCK, COMPANION_CLOCK, CLOCK_REGISTRY_KEY},
        {CMD_RESET_METER, COMPANION_METER, METER_REGISTRY_KEY},
    };
    for (const auto &r : resets) {
        SCOPED_TRACE(r.key);
        // root.Key() is the fixture's registry root; every key is created and checked beneath it.
        MakeKeyWithContent(root.Key(), r.key);
        SendMessageA(main, WM_COMMAND, r.command, 0);
        EXPECT_FALSE(KeyExists(root.Key(), r.key));
        EXPECT_EQ(Companions[r.companion].window, nullptr) << "a closed companion stays closed";
        EXPECT_TRUE(KeyExists(root.Key(), ZETTLIES_REGISTRY_KEY)) << "only the companion's key";
    }
    // This time the clock is open during the reset, so the reset must close it, delete its key and
    // open it again.
    SendMessageA(main, WM_COMMAND, CMD_CLOCK, 0);
    HWND before = Companions[COMPANION_CLOCK].window;
    MakeKeyWithContent(root.Key(), CLOCK_REGISTRY_KEY);
    SendMessageA(main, WM_COMMAND, CMD_RESET_CLOCK, 0);
    EXPECT_FALSE(KeyExists(root.Key(), CLOCK_REGISTRY_KEY));
    EXPECT_FALSE(IsWindow(before));
    EXPECT_NE(Companions[COMPANION_CLOCK].window, nullptr) << "an open clock opens again";
    EXPECT_TRUE(IsChecked(CMD_CLOCK));
}

// ---- closing

TEST_F(MainWindowTest, CancelledShutdownLeavesTheSettingsToClose)
{
    CreateMain();
    // WM_ENDSESSION with FALSE means the shutdown was cancelled, so nothing may be written yet.
    SendMessageA(main, WM_ENDSESSION, FALSE, 0);
    EXPECT_EQ(StoredInfo(), "");
    ZettlyInfo.latchDistance = 77;
    SendMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(main));
    // The stored line must begin with "1 77 ", which shows that the close wrote the latchDistance
    // changed after the cancelled end.
    EXPECT_EQ(StoredInfo().rfind("1 77 ", 0), 0u) << StoredInfo();
}

TEST_F(MainWindowTest, SessionEndWritesTheSettingsOnce)
{
    CreateMain();
    SendMessageA(main, WM_COMMAND, CMD_CLOCK, 0);
    SendMessageA(main, WM_ENDSESSION, TRUE, 0);
    std::string written = StoredInfo();
    ASSERT_NE(written, "");
    ZettlyInfoSettings read;
    // Parsing over defaults means any field missing from the written text still reads as its
    // default.
    SetDefaultInfoSettings(&read);
    ParseZettlyInfo(written.c_str(), written.size(), &read);
    EXPECT_NE(read.clockOpen, 0);
    EXPECT_EQ(read.playerOpen, 0);

    // A sentinel text proves that the close after a completed session end writes nothing a second
    // time.
    StoreSettings("untouched");
    SendMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(StoredInfo(), "untouched");
    EXPECT_EQ(Companions[COMPANION_CLOCK].window, nullptr) << "close still closes the companions";
}

TEST_F(MainWindowTest, CloseRecordsOpenCompanionsThenClosesThem)
{
    CreateMain();
    int slot = NewNote();
    HWND note = ZettlyTable[slot].window;
    SendMessageA(main, WM_COMMAND, CMD_PLAYER, 0);
    SendMessageA(main, WM_COMMAND, CMD_METER, 0);
    HWND player = Companions[COMPANION_PLAYER].window;
    SendMessageA(main, WM_CLOSE, 0, 0);
    ZettlyInfoSettings read;
    SetDefaultInfoSettings(&read);
    std::string written = StoredInfo();
    ParseZettlyInfo(written.c_str(), written.size(), &read);
    EXPECT_EQ(read.playerOpen, 1);
    EXPECT_EQ(read.meterOpen, 1);
    EXPECT_EQ(read.clockOpen, 0);
    EXPECT_TRUE(WasSent(player, WM_USER, COMPANION_SAVE_STATE, 1));
    EXPECT_FALSE(IsWindow(player));
    EXPECT_FALSE(IsWindow(note)) << "the main window takes the notes with it";
    EXPECT_EQ(ZettlyTable[slot].window, nullptr);
    EXPECT_EQ(MainWindow, nullptr);
}

namespace {
// Every file a save makes fails with the error while this lives.
struct FailingSaves {
    // Turns the fault on for the object's lifetime, and the destructor turns it off, so a failed
    // ASSERT that leaves the test early can't carry the fault into later tests.
    explicit FailingSaves(DWORD error) { SetNotesFileWriteFault(error); }
    ~FailingSaves() { SetNotesFileWriteFault(0); }
};

std::string FileBytes(const char *name)
{
    char folder[MAX_PATH];
    GetCurrentDirectoryA(sizeof folder, folder);
    return ReadFileBytes(std::string(folder) + "\\" + name);
}

// The user frees space when the question comes and tries again.
int SpaceFreedTryAgain(HWND, const char *, const char *, UINT)
{
    // Clearing the fault while the box is up means the retry that follows succeeds.
    SetNotesFileWriteFault(0);
    return IDTRYAGAIN;
}
} // namespace

TEST_F(MainWindowTest, FailedSaveAtQuitAsksAndKeepsEverythingUntilTheUserChooses)
{
    CreateMain();
    HWND edit = ZettlyTable[NewNote()].editWindow;
    SetWindowTextA(edit, "saved words");
    // A save returning 0 is expected here to mean success; the bytes of these files become the
    // last good set.
    ASSERT_EQ(SaveZettlies(nullptr), 0);
    const char *names[] = {"zettly.rec", "zettly.str", "zettly_chklist.str", "zettly.ok"};
    std::string good[4];
    for (int i = 0; i < 4; ++i)
        good[i] = FileBytes(names[i]);
    SetWindowTextA(edit, "words typed since");
    {
        FailingSaves full(ERROR_DISK_FULL);
        // Cancel keeps the program running, so the main window and the note must survive the
        // close.
        boxes.QueueAnswer(IDCANCEL); // stay
        SendMessageA(main, WM_CLOSE, 0, 0);
        ASSERT_TRUE(IsWindow(main));
        EXPECT_TRUE(IsWindow(edit));
        ASSERT_EQ(CountBoxes(SAVE_FAILED_CAPTION), 1);
        const MessageBoxRecorder::Box &box = boxes.Boxes().back();
        // The failure box offers Cancel, Try Again and Continue, with the first button as the
        // default.
        EXPECT_EQ(box.type, (UINT)(MB_CANCELTRYCONTINUE | MB_ICONHAND | MB_DEFBUTTON1));
        EXPECT_NE(box.text.find("the disk is full"), std::string::npos) << box.text;
        EXPECT_NE(box.text.find("last good save is intact"), std::string::npos) << box.text;
    }
    {
        // Tried again while the folder is still closed to us, then given up.
        FailingSaves denied(ERROR_ACCESS_DENIED);
        boxes.QueueAnswer(IDTRYAGAIN);
        // Try Again fails again because the fault is still active, which brings up a second box;
        // Continue then quits without saving.
        boxes.QueueAnswer(IDCONTINUE);
        SendMessageA(main, WM_CLOSE, 0, 0);
        EXPECT_FALSE(IsWindow(main));
        // One box from the first block plus two here gives 3, so the window's destruction after
        // Continue asks nothing further.
        ASSERT_EQ(CountBoxes(SAVE_FAILED_CAPTION), 3) << "no further box at the destruction";
        EXPECT_NE(boxes.Boxes().back().text.find("access to the data folder is denied"),
                  std::string::npos);
    }
    // Neither failed quit may change any file of the last good save.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(FileBytes(names[i]), good[i]) << names[i] << ": the last good set stays";
    EXPECT_NE(StoredInfo(), "") << "the settings were written by the quit";
}

TEST_F(MainWindowTest, TryAgainAtQuitSavesOnceTheCauseIsGone)
{
    CreateMain();
    SetWindowTextA(ZettlyTable[NewNote()].editWindow, "kept after all");
    FailingSaves full(ERROR_DISK_FULL);
    // SetMessageBoxHook returns the hook it replaces, which is put back straight after the close.
    MessageBoxHook recorder = SetMessageBoxHook(SpaceFreedTryAgain);
    SendMessageA(main, WM_CLOSE, 0, 0);
    SetMessageBoxHook(recorder);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_NE(FileBytes("zettly.str").find("kept after all"), std::string::npos);
}

// A full disk or a folder that refuses every write (a read-only mount): the
// notes files and the note beside them stay as they were, yet the next start
// must say, once, why the session's changes are gone.
TEST_F(MainWindowTest, FailedSaveAtSessionEndKeepsTheLastGoodSetAndTheNextStartSaysWhy)
{
    // Each cause is run through the whole cycle, and the expected box text must name it.
    const std::pair<DWORD, const char *> causes[] = {
        {ERROR_DISK_FULL, "the disk is full"},
        {ERROR_ACCESS_DENIED, "access to the data folder is denied"}};
    for (const auto &cause : causes) {
        CreateMain();
        HWND edit = ZettlyTable[NewNote()].editWindow;
        SetWindowTextA(edit, "saved words");
        ASSERT_EQ(SaveZettlies(nullptr), 0);
        const char *names[] = {"zettly.rec", "zettly.str", "zettly.ok", "zettly.session"};
        std::string good[4];
        for (int i = 0; i < 4; ++i)
            good[i] = FileBytes(names[i]);
        SetWindowTextA(edit, "words typed since");
        // Boxes from earlier rounds are skipped when the notices are counted below.
        size_t before = boxes.Boxes().size();
        FailingSaves failing(cause.first);
        // Returning TRUE lets the session end go ahead despite the failing save.
        EXPECT_TRUE(SendMessageA(main, WM_QUERYENDSESSION, 0, 0));
        SendMessageA(main, WM_ENDSESSION, TRUE, 0);
        EXPECT_EQ(boxes.Boxes().size(), before) << "nobody is there to answer";
        // The fault object is still alive here and stays so through both restarts below, because
        // it is scoped to the round.
        DestroyWindow(main); // the end of the session's process: no second save
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(FileBytes(names[i]), good[i]) << names[i];

        // The folder stays as it was: the next starts cannot write there either.
        for (int start = 0; start < 2; ++start) {
            // Each restart must load the last good save, so the first note shows the text saved
            // before the failure.
            CreateMain();
            ASSERT_NE(ZettlyTable[0].window, nullptr);
            char text[64] = {};
            GetWindowTextA(ZettlyTable[0].editWindow, text, sizeof text);
            EXPECT_STREQ(text, "saved words");
            // On the second restart every note is destroyed, so the next cause begins with an
            // empty table.
            for (int slot = 0; start == 1 && ZettlyTable[slot].window; ++slot)
                DestroyWindow(ZettlyTable[slot].window); // the next round starts empty
            DestroyWindow(main);
        }
        std::vector<std::string> told;
        for (size_t i = before; i < boxes.Boxes().size(); ++i)
            if (boxes.Boxes()[i].caption == UNSAVED_SESSION_CAPTION)
                told.push_back(boxes.Boxes()[i].text);
        // Two restarts but a single notice: the cause is reported on the first start only, even
        // though the second cannot save either.
        ASSERT_EQ(told.size(), 1u) << cause.second << ": told once";
        EXPECT_NE(told[0].find(cause.second), std::string::npos) << told[0];
    }
}

// ---- timers

TEST_F(MainWindowTest, AutoSaveWritesTheSettings)
{
    CreateMain();
    // The timer message is sent directly so the test doesn't wait out the auto-save period.
    SendMessageA(main, WM_TIMER, TIMER_AUTOSAVE, 0);
    EXPECT_NE(StoredInfo(), "");
}

TEST_F(MainWindowTest, SavePeriodChangeRestartsTheTimer)
{
    CreateMain();
    ZettlyInfo.autoSavePeriod = 0;
    SendMessageA(main, WM_USER, MAIN_SAVE_PERIOD_CHANGED, 0);
    // KillTimer returns FALSE when no timer with that id exists, so it works as a probe here, and
    // it also stops the timer it finds.
    EXPECT_FALSE(KillTimer(main, TIMER_AUTOSAVE)) << "no auto-save at period 0";
    ZettlyInfo.autoSavePeriod = 120000;
    SendMessageA(main, WM_USER, MAIN_SAVE_PERIOD_CHANGED, 0);
    EXPECT_TRUE(KillTimer(main, TIMER_AUTOSAVE));
    // Restarting the save timer leaves the alarms timer running.
    EXPECT_TRUE(KillTimer(main, TIMER_ALARMS));
}

TEST_F(MainWindowTest, NoAutoSaveTimerAtPeriodZero)
{
    StoreSettings("1 10 1 0 1 3 1 1 0 1 1 0 0 137 0 0 0 0 0 1 0 0 16777215 0");
    CreateMain();
    EXPECT_FALSE(KillTimer(main, TIMER_AUTOSAVE));
    SendMessageA(main, WM_COMMAND, CMD_INFO, 0);
    ASSERT_EQ(CountBoxes("Zettly Information"), 1);
    // The information box reports the auto-save period in minutes and marks 0 as not active.
    EXPECT_NE(boxes.Boxes().back().text.find(": 0 minutes (Not Active)\r\n"), std::string::npos);
}

// ---- utilities

TEST_F(MainWindowTest, InformationBoxNamesTheDataFolderAndLastSave)
{
    // The record file is created before CreateMain, so the information box reads its write time at
    // start.
    std::string record = data.Path() + "\\zettly.rec";
    HANDLE file = CreateFileA(record.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SYSTEMTIME when = {2025, 2, 0, 14, 8, 30, 15, 0};
    FILETIME local, utc;
    SystemTimeToFileTime(&when, &local);
    // SetFileTime takes UTC, so the local time is converted first; the box is expected to show it
    // back as local time.
    LocalFileTimeToFileTime(&local, &utc);
    SetFileTime(file, nullptr, nullptr, &utc);
    CloseHandle(file);

    CreateMain();
    NewNote();
    NewNote();
    SendMessageA(main, WM_COMMAND, CMD_INFO, 0);
    ASSERT_EQ(CountBoxes("Zettly Information"), 1);
    const std::string &text = boxes.Boxes().back().text;
    EXPECT_NE(text.find("\\zettly.rec\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("08:30.15\t14/(02)February/2025"), std::string::npos) << text;
    // Two of 255 slots are used, which is under one percent, so the box shows 0%.
    EXPECT_NE(text.find("(2/255)\t0%"), std::string::npos) << text;
}

TEST_F(MainWindowTest, NukeDestroysEveryNoteOnlyOnYes)
{
    CreateMain();
    NewNote();
    NewNote();
    boxes.QueueAnswer(IDNO);
    SendMessageA(main, WM_COMMAND, CMD_NUKE, 0);
    // Answering No to the confirmation leaves both notes in place; both asks show the same
    // caption, giving the count of 2.
    EXPECT_EQ(UsedSlots(), 2);
    boxes.QueueAnswer(IDYES);
    SendMessageA(main, WM_COMMAND, CMD_NUKE, 0);
    EXPECT_EQ(UsedSlots(), 0);
    EXPECT_EQ(CountBoxes("Nuke'em all"), 2);
}

TEST_F(MainWindowTest, HideAllAsksShownNotesShowAllShowsHiddenOnes)
{
    CreateMain();
    for (int i = 0; i < 3; ++i)
        NewNote();
    // Slot 1 is hidden and marked with showCommand 0, so hide-all must skip it and show-all must
    // bring it back.
    ZettlyTable[1].showCommand = 0;
    ShowWindow(ZettlyTable[1].window, SW_HIDE);
    for (int i = 0; i < 3; ++i)
        RecordCommandsOf(ZettlyTable[i].window);
    SendMessageA(main, WM_COMMAND, CMD_HIDE_ALL, 0);
    ASSERT_TRUE(PumpPostedMessages());
    EXPECT_TRUE(WasSent(ZettlyTable[0].window, WM_COMMAND, CMD_HIDE_ZETTLY, 0));
    EXPECT_FALSE(WasSent(ZettlyTable[1].window, WM_COMMAND, CMD_HIDE_ZETTLY, 0));
    EXPECT_TRUE(WasSent(ZettlyTable[2].window, WM_COMMAND, CMD_HIDE_ZETTLY, 0));

    SendMessageA(main, WM_COMMAND, CMD_SHOW_ALL, 0);
    EXPECT_EQ(ZettlyTable[1].showCommand, 1);
    EXPECT_TRUE(IsWindowVisible(ZettlyTable[1].window));
}

TEST_F(MainWindowTest, JumpUnrollsARolledNoteAndItsGroup)
{
    CreateMain();
    int group = (int)SendMessageA(main, WM_COMMAND, CMD_NEW_GROUP, 0);
    int slot = NewNote();
    ASSERT_GE(group, 0);
    ASSERT_GE(slot, 0);
    // A rolled-up member of a rolled-up group: the jump has to unroll the note itself.
    ZettlyTable[slot].rolledUp = 1;
    ZettlyTable[slot].isMember = 1;
    ZettlyTable[slot].groupSlot = group;
    ZettlyTable[group].rolledUp = 1;
    RecordCommandsOf(ZettlyTable[slot].window);
    SendMessageA(main, WM_COMMAND, CMD_JUMP_FIRST + slot, 0);
    EXPECT_TRUE(WasSent(ZettlyTable[slot].window, WM_COMMAND, CMD_ROLL_ZETTLY, 0));
    // Slot 200 is empty, so this jump must do nothing and must not crash.
    SendMessageA(main, WM_COMMAND, CMD_JUMP_FIRST + 200, 0); // no note there: nothing happens
}

TEST_F(MainWindowTest, RealignStacksNotesAsTitleStripsKeepingTheirSize)
{
    CreateMain();
    // The rectangles put notes far off-screen on each side, and the realign has to bring them all
    // back.
    const RECT places[] = {{-500, -400, -300, -300}, {3000, 100, 3150, 400}, {50, 2000, 250, 2100}};
    int heights[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(NewNote(), i);
        const RECT &p = places[i];
        MoveWindow(ZettlyTable[i].window, p.left, p.top, p.right - p.left, p.bottom - p.top, FALSE);
        heights[i] = p.bottom - p.top;
    }
    boxes.QueueAnswer(IDNO);
    SendMessageA(main, WM_COMMAND, CMD_REALIGN, 0);
    RECT r;
    GetWindowRect(ZettlyTable[0].window, &r);
    // No leaves every note at its old place; the first one is checked.
    EXPECT_EQ(r.left, -500) << "No leaves the notes where they are";

    boxes.QueueAnswer(IDYES);
    SendMessageA(main, WM_COMMAND, CMD_REALIGN, 0);
    // Starting at -1 lets the first note's top of 0 pass the check; each later strip must sit
    // lower than the one before.
    int lastTop = -1;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ZettlyRecord &z = ZettlyTable[i];
        GetWindowRect(z.window, &r);
        EXPECT_EQ(r.left, 0);
        EXPECT_GT(r.top, lastTop);
        lastTop = r.top;
        EXPECT_EQ(z.rolledUp, 1);
        EXPECT_EQ(z.windowRect.top, r.top);
        // The window is rolled to a strip, but the stored rectangles move with it and keep the
        // full height: a note 100 high at top 40 is stored as top 40, bottom 140.
        EXPECT_EQ(z.windowRect.bottom - z.windowRect.top, heights[i])
            << "the stored rectangle keeps the unrolled height at the new place";
        EXPECT_EQ(z.unrolledRect.top, r.top);
        EXPECT_EQ(z.unrolledRect.bottom - z.unrolledRect.top, heights[i]);
        EXPECT_TRUE(IsWindowVisible(z.window));
    }
}

TEST_F(MainWindowTest, FixUnlinkedFreesMembersWhoseGroupIsGone)
{
    CreateMain();
    int group = (int)SendMessageA(main, WM_COMMAND, CMD_NEW_GROUP, 0);
    int linked = NewNote();
    int lost = NewNote();
    int orphan = NewNote();
    ZettlyTable[linked].isMember = 1;
    ZettlyTable[linked].groupSlot = group;
    ZettlyTable[lost].isMember = 1;
    // 300 lies beyond the 255 slots the information box counts, so this member points at no group.
    ZettlyTable[lost].groupSlot = 300;
    ZettlyTable[orphan].isMember = 1;
    ZettlyTable[orphan].groupSlot = 120; // a free slot: no group there
    // Only the note with the out-of-range group is checked for its place; the fix moves it to 0,0.
    MoveWindow(ZettlyTable[lost].window, 900, 700, 200, 50, FALSE);
    boxes.QueueAnswer(IDYES);
    SendMessageA(main, WM_COMMAND, CMD_FIX_UNLINKED, 0);
    EXPECT_EQ(CountBoxes("Fix Unlinked Zettly Windows"), 1);
    EXPECT_EQ(ZettlyTable[linked].isMember, 1);
    EXPECT_EQ(ZettlyTable[linked].groupSlot, group);
    for (int slot : {lost, orphan}) {
        EXPECT_EQ(ZettlyTable[slot].isMember, 0);
        EXPECT_EQ(ZettlyTable[slot].groupSlot, 0);
    }
    RECT r;
    GetWindowRect(ZettlyTable[lost].window, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
}

TEST_F(MainWindowTest, OnlyOnePreferencesDialogAndCommandsOutsideTheTableAreIgnored)
{
    CreateMain();
    // Forcing the open flag makes the command see a dialog already up, so it reports an error
    // instead of opening a second one.
    PrefsDialog.open = 1;
    SendMessageA(main, WM_COMMAND, CMD_DEFAULT_PREFS, 0);
    PrefsDialog.open = 0;
    EXPECT_EQ(CountBoxes("Preference Open Error"), 1);
    // A command id matching no menu entry, shortcut code 8 and alarm sound 9999 all return without
    // effect, and no note is made by any of them.
    EXPECT_EQ(SendMessageA(main, WM_COMMAND, 20999, 0), 0);
    EXPECT_EQ(SendMessageA(main, WM_USER, MAIN_SHORTCUT, 8), 0);
    SendMessageA(main, WM_USER, MAIN_START_ALARM_SOUND, 9999); // out of range: ignored
    EXPECT_EQ(UsedSlots(), 0);
}

TEST_F(MainWindowTest, DefaultPreferencesBringTheGlobalTransparencyToEveryOpenNote)
{
    // The preferences dialog holds trackbar and up-down controls, whose classes must be registered
    // before the dialog can be created.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    CreateMain();
    int a = NewNote(), b = NewNote();
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // The answerer runs inside the modal dialog: it turns on transparency for all notes, sets the
    // trackbar to 150 and presses OK.
    ModalDialogAnswerer answer([](HWND dialog) {
        CheckDlgButton(dialog, IDC_PREFS_ALL_TRANSPARENT, BST_CHECKED);
        SendDlgItemMessageA(dialog, IDC_PREFS_ALL_ALPHA, TBM_SETPOS, TRUE, 150);
        SendMessageA(dialog, WM_COMMAND, IDC_PREFS_OK, 0);
    });
    SendMessageA(main, WM_COMMAND, CMD_DEFAULT_PREFS, 0);
    ASSERT_EQ(answer.Count(), 1);
    for (int slot : {a, b}) {
        HWND note = ZettlyTable[slot].window;
        BYTE alpha = 0;
        // Transparency needs the layered style; the alpha read back must equal the trackbar value.
        ASSERT_TRUE(GetWindowLongPtrA(note, GWL_EXSTYLE) & WS_EX_LAYERED) << "slot " << slot;
        ASSERT_TRUE(GetLayeredWindowAttributes(note, nullptr, &alpha, nullptr));
        EXPECT_EQ(alpha, 150) << "slot " << slot;
    }
}
