// Where the notes are saved when a window manager places them as they are
// shown, and when the user moves them afterwards in every way there is.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "core/main_window/startup.h"
#include "notes_file_case.h"
#include "test_support.h"

using namespace notes_test;

using NotesFile = NotesFileCase;

namespace {
// A window manager as Wine reports it (seen under openbox): a note or group
// it places as it is shown is moved when the program next takes its
// messages, by a move in the window's own thread with no size, z-order or
// activation, here to the top left corner; the user's later move through it
// comes the same way, without WM_ENTERSIZEMOVE. Notes it lets stand where
// they were made get no move at all.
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
} // namespace

// The save after a load writes the places the notes were given, never those a
// window manager chose as it showed them, and every place the user gave them
// since, however the note was moved.
TEST_F(NotesFile, PlacesAWindowManagerChoseAreNeverSaved)
{
    ASSERT_EQ(MakeNote(0, 0, true), 0);
    for (int slot = 1; slot <= 5; ++slot)
        ASSERT_EQ(MakeNote(slot, slot), 0);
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
    const size_t first = 4 + ZETTLY_RECORD_BYTES;
    auto place = [&](const std::string &file, int i) {
        ZettlyRect r;
        std::memcpy(&r, file.data() + first + i * ZETTLY_RECORD_BYTES, sizeof r);
        return std::vector<int>{r.left, r.top, r.right - r.left, r.bottom - r.top};
    };
    for (int i : {0, 1, 2})
        EXPECT_EQ(place(saved, i), place(given, i)) << "note " << i;
    const int moved[][3] = {{3, 310, 320}, {4, 500, 400}, {5, 600, 500}};
    for (const auto &m : moved)
        EXPECT_EQ(place(saved, m[0]),
                  (std::vector<int>{m[1], m[2], place(given, m[0])[2], place(given, m[0])[3]}))
            << "note " << m[0];
}

