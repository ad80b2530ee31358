// Where the notes are saved when a window manager places them as they are
// shown, and when the user moves them afterwards in every way there is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "core/main_window/main_commands.h"
#include "core/main_window/startup.h"
#include "notes_file_case.h"
#include "test_support.h"

using namespace notes_test;

using NotesFile = NotesFileCase;

namespace {
// A window manager as Wine reports it (seen under openbox): a note or group
// it places as it is shown (one not wholly on the screen) is moved when the
// program next takes its messages, by a move in the window's own thread with
// no size, z-order or activation, here to the top left corner; the user's
// later move through it, or another X program's move, comes the same way,
// without WM_ENTERSIZEMOVE. Notes it lets stand where they were made get no
// move at all, but for the corner again: Wine now and then reports a note it
// maps, wholly on the screen or not, moved there as openbox makes the note's
// new frame at the corner before it puts the frame in place.
struct WindowManagerSeam {
    std::vector<int> standing; // slots left where they were made
    std::vector<HWND> placing;
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROCRET, Shown, nullptr, GetCurrentThreadId());
    static WindowManagerSeam *current;
    explicit WindowManagerSeam(std::vector<int> standingSlots) : standing(std::move(standingSlots))
    {
        current = this;
    }
    ~WindowManagerSeam()
    {
        UnhookWindowsHookEx(hook);
        current = nullptr;
    }
    static void Move(HWND window, int x, int y)
    {
        SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    static void Size(HWND window, int width, int height)
    {
        SetWindowPos(window, nullptr, 0, 0, width, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    static void CALLBACK Place(HWND, UINT, UINT_PTR timer, DWORD)
    {
        KillTimer(nullptr, timer);
        if (!current)
            return;
        for (HWND window : current->placing)
            Move(window, 0, 0);
        current->placing.clear();
    }
    static LRESULT CALLBACK Shown(int code, WPARAM wParam, LPARAM lParam)
    {
        const CWPRETSTRUCT *m = (const CWPRETSTRUCT *)lParam;
        int slot = FindZettlyByWindow(m->hwnd);
        if (code == HC_ACTION && current && m->message == WM_WINDOWPOSCHANGED &&
            (((const WINDOWPOS *)m->lParam)->flags & SWP_SHOWWINDOW) && slot >= 0 &&
            GetAncestor(m->hwnd, GA_PARENT) == GetDesktopWindow() &&
            std::find(current->standing.begin(), current->standing.end(), slot) ==
                current->standing.end()) {
            current->placing.push_back(m->hwnd);
            SetTimer(nullptr, 0, 0, Place);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
};
WindowManagerSeam *WindowManagerSeam::current;

bool StandsAt(HWND window, int x, int y)
{
    RECT r;
    return GetWindowRect(window, &r) && r.left == x && r.top == y;
}

// Left, top, width and height of the i-th record of a record file.
std::vector<int> StoredPlace(const std::string &file, int i)
{
    ZettlyRect r;
    std::memcpy(&r, file.data() + 4 + ZETTLY_RECORD_BYTES * (i + 1), sizeof r);
    return std::vector<int>{r.left, r.top, r.right - r.left, r.bottom - r.top};
}
} // namespace

// The save after a load writes the places the notes were given, never those a
// window manager chose as it showed them, and every place the user gave them
// since, however the note was moved.
TEST_F(NotesFile, PlacesAWindowManagerChoseAreNeverSaved)
{
    ASSERT_EQ(MakeNote(0, 0, true), 0);
    for (int slot = 1; slot <= 5; ++slot)
        ASSERT_EQ(MakeNote(slot, slot), 0);
    // The group and notes 2 and 3 reach over the screen's left edge.
    for (int slot : {0, 2, 3}) {
        ZettlyRect &r = ZettlyTable[slot].windowRect;
        r.right -= r.left + 60;
        r.left = -60;
    }
    ASSERT_EQ(AttachToGroup(0, 1), 0);
    ASSERT_EQ(SaveZettlies(nullptr), 0);
    std::string given = Bytes("zettly.rec");
    {
        WindowManagerSeam manager({4, 5});
        ASSERT_EQ(Reload(), 6);
        ASSERT_TRUE(PumpUntil([] { return StandsAt(ZettlyTable[3].window, 0, 0); }));
        EXPECT_TRUE(StandsAt(ZettlyTable[0].window, 0, 0)) << "the group too";
        // The user moves note 3 and note 4 through the window manager; the
        // pointer that grabs note 4 reaches it through the program's loop.
        WindowManagerSeam::Move(ZettlyTable[3].window, 310, 320);
        PostMessageA(ZettlyTable[4].editWindow, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        PostQuitMessage(0);
        RunMessageLoop();
        WindowManagerSeam::Move(ZettlyTable[4].window, 500, 400);
        // Another program moves note 5.
        HWND moved = ZettlyTable[5].window;
        std::thread outside([moved] { WindowManagerSeam::Move(moved, 600, 500); });
        ASSERT_TRUE(PumpUntil([moved] { return StandsAt(moved, 600, 500); }));
        outside.join();
        ASSERT_EQ(SaveZettlies(nullptr), 0);
    }
    std::string saved = Bytes("zettly.rec");
    ASSERT_EQ(saved.size(), given.size());
    for (int i : {0, 1, 2})
        EXPECT_EQ(StoredPlace(saved, i), StoredPlace(given, i)) << "note " << i;
    const int moved[][3] = {{3, 310, 320}, {4, 500, 400}, {5, 600, 500}};
    for (const auto &m : moved) {
        std::vector<int> size = StoredPlace(given, m[0]);
        EXPECT_EQ(StoredPlace(saved, m[0]), (std::vector<int>{m[1], m[2], size[2], size[3]}))
            << "note " << m[0];
    }
}

// A note shown wholly on the screen gets no placement: the first move or
// size another X program gives it (a pager, a tiling tool, a script), which
// Wine reports in the note's own thread as it does a window manager's, is
// saved, with nothing before it.
TEST_F(NotesFile, FirstMoveByAnotherProgramOfANoteShownOnTheScreenIsSaved)
{
    for (int slot = 0; slot <= 1; ++slot)
        ASSERT_EQ(MakeNote(slot, slot), 0);
    ASSERT_EQ(SaveZettlies(nullptr), 0);
    std::string given = Bytes("zettly.rec");
    {
        WindowManagerSeam manager({0, 1});
        ASSERT_EQ(Reload(), 2);
        PostQuitMessage(0);
        RunMessageLoop();
        WindowManagerSeam::Move(ZettlyTable[0].window, 600, 700);
        WindowManagerSeam::Size(ZettlyTable[1].window, 320, 140);
        ASSERT_EQ(SaveZettlies(nullptr), 0);
    }
    std::string saved = Bytes("zettly.rec");
    EXPECT_EQ(StoredPlace(saved, 0), (std::vector<int>{600, 700, StoredPlace(given, 0)[2],
                                                       StoredPlace(given, 0)[3]}));
    EXPECT_EQ(StoredPlace(saved, 1),
              (std::vector<int>{StoredPlace(given, 1)[0], StoredPlace(given, 1)[1], 320, 140}));
}


// Wine's report of a note at the screen's corner as openbox maps it, at every
// show here, is never where the user put the note: Hide All, Save Now and
// Show All, round after round, save every note and group where it stood while
// shown, and show each there again.
TEST_F(NotesFile, HideAllSaveNowShowAllSaveEveryPlaceAsItWasWhileShown)
{
    ASSERT_EQ(MakeNote(0, 0, true), 0);
    for (int slot = 1; slot <= 4; ++slot)
        ASSERT_EQ(MakeNote(slot, slot), 0);
    ASSERT_EQ(AttachToGroup(0, 1), 0);
    ASSERT_EQ(SaveZettlies(nullptr), 0);
    std::string given = Bytes("zettly.rec");
    WindowManagerSeam manager({});
    ASSERT_EQ(Reload(), 5);
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(PumpUntil([&manager] { return manager.placing.empty(); }));
        for (int slot : {0, 2, 3, 4}) {
            std::vector<int> place = StoredPlace(given, slot);
            EXPECT_TRUE(StandsAt(ZettlyTable[slot].window, place[0], place[1]))
                << "round " << round << ", note " << slot;
        }
        LRESULT ignored;
        ASSERT_TRUE(RunMainCommand(nullptr, CMD_HIDE_ALL, &ignored));
        ASSERT_TRUE(PumpUntil([] {
            for (int slot = 0; slot <= 4; ++slot)
                if (IsWindowVisible(ZettlyTable[slot].window))
                    return false;
            return true;
        }));
        ASSERT_EQ(SaveZettlies(nullptr), 0);
        std::string saved = Bytes("zettly.rec");
        for (int i = 0; i <= 4; ++i)
            EXPECT_EQ(StoredPlace(saved, i), StoredPlace(given, i))
                << "round " << round << ", note " << i;
        ASSERT_TRUE(RunMainCommand(nullptr, CMD_SHOW_ALL, &ignored));
    }
}

// A window manager's maximise reaches a note as Wine hands it on (seen under
// openbox): WM_SYSCOMMAND SC_MAXIMIZE in the note's own thread, after which
// the note covers the screen; its restore comes as a plain move back, which
// leaves the note marked maximised. A note saved maximised comes back at its
// own place and size; one restored and then moved is saved where it went.
TEST_F(NotesFile, NoteMaximisedByTheWindowManagerComesBackAtItsOwnSize)
{
    ASSERT_EQ(MakeNote(0, 3), 0);
    ASSERT_EQ(SaveZettlies(nullptr), 0);
    const std::vector<int> own = StoredPlace(Bytes("zettly.rec"), 0);
    ASSERT_EQ(Reload(), 1);
    SendMessageA(ZettlyTable[0].window, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    ASSERT_TRUE(IsZoomed(ZettlyTable[0].window));
    ASSERT_EQ(SaveZettlies(nullptr), 0);
    EXPECT_EQ(StoredPlace(Bytes("zettly.rec"), 0), own);
    ASSERT_EQ(Reload(), 1);
    HWND note = ZettlyTable[0].window;
    RECT r;
    ASSERT_TRUE(GetWindowRect(note, &r));
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right - r.left, r.bottom - r.top}), own);
    EXPECT_FALSE(IsZoomed(note));

    SendMessageA(note, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    SetWindowPos(note, nullptr, own[0], own[1], own[2], own[3], SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(IsZoomed(note)) << "as Wine leaves it";
    SendMessageA(note, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 3));
    SendMessageA(note, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20 + 100, 3 + 50));
    SendMessageA(note, WM_LBUTTONUP, 0, MAKELPARAM(20 + 100, 3 + 50));
    ASSERT_EQ(SaveZettlies(nullptr), 0);
    EXPECT_EQ(StoredPlace(Bytes("zettly.rec"), 0),
              (std::vector<int>{own[0] + 100, own[1] + 50, own[2], own[3]}));
}
