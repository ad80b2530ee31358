// Replace All and Syntax Format edit a note step by step. Each step that takes
// the caret out of view scrolls the control, and Wine's control paints itself
// at once after every scroll: in a long line that cost more than the edits.
#include "editing/find_replace.h"

#include <commdlg.h>
#include <dlgs.h>

#include <fstream>

#include "editing/syntax_config.h"
#include "editing/syntax_richedit.h"
#include "editing_notes.h"
#include "ui_seams.h"

namespace {

// The paints a window is sent on this thread while the counter lives (those
// its queue brings are not counted).
class PaintCounter {
public:
    explicit PaintCounter(HWND window)
    {
        Window = window;
        Count = 0;
        hook = SetWindowsHookExA(WH_CALLWNDPROC, Counted, nullptr, GetCurrentThreadId());
    }
    ~PaintCounter() { UnhookWindowsHookEx(hook); }
    int Paints() const { return Count; }

private:
    static LRESULT CALLBACK Counted(int code, WPARAM wParam, LPARAM lParam)
    {
        const CWPSTRUCT *sent = (const CWPSTRUCT *)lParam;
        if (code == HC_ACTION && sent->hwnd == Window && sent->message == WM_PAINT)
            ++Count;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static HWND Window;
    static int Count;
    HHOOK hook;
};
HWND PaintCounter::Window;
int PaintCounter::Count;

class EditLoops : public EditingNotes {
protected:
    void TearDown() override
    {
        if (FindReplaceWindow() && IsWindow(FindReplaceWindow()))
            DestroyWindow(FindReplaceWindow());
        FreeSyntaxConfig();
        EditingNotes::TearDown();
    }
    // A note whose one line runs far past its right edge, painted.
    int NoteWithALongLine()
    {
        ZettlyTable[ZETTLY_DEFAULT_SLOT].wordWrap = 0;
        int slot = NewNote(100, 100, 300, 200);
        if (slot < 0)
            return -1;
        std::string line;
        for (int i = 0; i < 40; ++i)
            line += "The quick brown fox jumps over the lazy dog. ";
        SetWindowTextA(Edit(slot), line.c_str());
        HWND edit = Edit(slot);
        return PumpUntil([&] { return !GetUpdateRect(edit, nullptr, FALSE); }) ? slot : -1;
    }
    // The note is shown and left to be painted whole when the loop has ended.
    static void ExpectPaintedAfterwards(HWND edit)
    {
        EXPECT_TRUE(IsWindowVisible(edit));
        EXPECT_TRUE(GetUpdateRect(edit, nullptr, FALSE));
        EXPECT_TRUE(PumpUntil([&] { return !GetUpdateRect(edit, nullptr, FALSE); }));
    }
    ScopedTempFolder folder;
};

} // namespace

TEST_F(EditLoops, ReplaceAllPaintsTheNoteOnceWhenDone)
{
    int slot = NoteWithALongLine();
    ASSERT_GE(slot, 0);
    MessageBoxRecorder boxes;
    OpenFindReplaceDialog(ZettlyTable[slot].window, slot, 1);
    HWND dialog = FindReplaceWindow();
    ASSERT_NE(dialog, nullptr);
    SetDlgItemTextA(dialog, edt1, "fox");
    SetDlgItemTextA(dialog, edt2, "cat");
    {
        PaintCounter painted(Edit(slot));
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(psh2, BN_CLICKED),
                     (LPARAM)GetDlgItem(dialog, psh2));
        EXPECT_EQ(painted.Paints(), 0);
    }
    EXPECT_EQ(Text(slot).find("fox"), std::string::npos);
    ExpectPaintedAfterwards(Edit(slot));
}

TEST_F(EditLoops, SyntaxFormatPaintsTheNoteOnceWhenDoneAndLeavesAHiddenControlHidden)
{
    std::string path = folder.Path() + "\\syntax.cfg";
    std::ofstream(path, std::ios::binary) << "{Prose}\nOP|1||128,0,128|.\n";
    ASSERT_EQ(0, LoadSyntaxConfig(path.c_str()));
    int slot = NoteWithALongLine();
    ASSERT_GE(slot, 0);
    {
        PaintCounter painted(Edit(slot));
        ASSERT_EQ(0, SyntaxFormatRange(Edit(slot), 0, 0, -1, RGB(255, 255, 255)));
        EXPECT_EQ(painted.Paints(), 0);
    }
    ExpectPaintedAfterwards(Edit(slot));

    HWND hidden = CreateWindowExA(0, RICH_EDIT_CLASS, "a. b.", WS_POPUP | ES_MULTILINE, 0, 0, 100,
                                  50, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(hidden, nullptr);
    ASSERT_EQ(0, SyntaxFormatRange(hidden, 0, 0, -1, RGB(255, 255, 255)));
    EXPECT_FALSE(IsWindowVisible(hidden));
    DestroyWindow(hidden);
}
