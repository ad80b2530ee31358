/*
 * Drives a note's editor through WM_COMMAND ids and the note window's own commands, then checks
 * the text, character and paragraph formats, menus and note records that the rich edit control and
 * the table report. The fixture loads the rich edit library and registers the window classes once
 * per suite. Before each test it resets the global note table and settings, and after each test it
 * destroys the note windows and the syntax menu, so every test starts from an empty ZettlyTable.
 * Notes are made by cloning the default slot into a free slot and creating its window. Tests reach
 * the editor through the slot's editWindow, and a recorder answers any message box a command
 * raises.
 */
#include <gtest/gtest.h>

#include <richedit.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/core_ids.h"
#include "core/editing_features.h"
#include "core/note_editor/editor_ids.h"
#include "core/note_editor/editor_caret.h"
#include "core/note_editor/editor_commands.h"
#include "core/note_editor/editor_menu.h"
#include "core/note_editor/note_edit.h"
#include "core/note_editor/text_walk_edit.h"
#include "core/note_window/group_window.h"
#include "core/note_window/note_commands.h"
#include "core/note_window/note_window.h"
#include "core/notes_table/zettly_settings.h"
#include "core/notes_table/zettly_slots.h"
#include "core/editing_features.h"
#include "core/note_editor/tooltip_window.h"
#include "test_support.h"
#include "core/note_window/window_creation.h"

namespace {

class EditorCommands : public ::testing::Test {
protected:
    // Runs once per suite. The rich edit library has to be loaded before any note creates its
    // editor, and the note, group and tooltip classes have to be registered before
    // CreateZettlyWindow can make windows of them.
    static void SetUpTestSuite()
    {
        LoadLibraryA(RICH_EDIT_LIBRARY);
        RegisterNoteClass(GetModuleHandleA(nullptr));
        RegisterGroupClass(GetModuleHandleA(nullptr));
        RegisterToolTipClass(GetModuleHandleA(nullptr));
    }
    void SetUp() override
    {
        // Every slot starts zeroed, so FindFreeZettlySlot sees no note left over from an earlier
        // test, and no stale window handle reaches TearDown.
        std::memset(ZettlyTable, 0, sizeof ZettlyTable);
        SetDefaultInfoSettings(&ZettlyInfo);
        ResetDefaultSettings();
        // Sounds, roll animation, the line/column indicator and the group warning are off, so no
        // test sees them unless it turns one back on, as the indicator test does.
        ZettlyInfo.soundEffects = 0;
        ZettlyInfo.animateRoll = 0;
        ZettlyInfo.lineColumnInfo = 0;
        ZettlyInfo.groupWarning = 0;
        // No colour schemes exist unless a test fills ZettlySchemes itself.
        ZettlySchemes.count = 0;
    }
    void TearDown() override
    {
        // Slots 0 through ZETTLY_LAST_NOTE_SLOT inclusive. Only slots that still hold a window are
        // destroyed, so notes a test made through commands go too.
        for (int slot = 0; slot <= ZETTLY_LAST_NOTE_SLOT; ++slot)
            if (ZettlyTable[slot].window)
                DestroyWindow(ZettlyTable[slot].window);
        // The syntax menu built by a test is removed here, and the pump then lets messages posted
        // by the destroyed windows run before the next test begins.
        RemoveSyntaxMenu();
        PumpPostedMessages();
    }
    int NewNote(int x = 100, int y = 100, bool group = false)
    {
        // The new note copies the default slot's settings and then gets its own 320 by 220
        // rectangle at x,y. The default arguments, for example, give {100, 100, 420, 320}.
        int slot = FindFreeZettlySlot();
        CloneZettly(ZETTLY_DEFAULT_SLOT, slot);
        ZettlyTable[slot].windowRect = {x, y, x + 320, y + 220};
        // With group true the slot becomes a group window that other notes can join through
        // AttachToGroup.
        ZettlyTable[slot].isGroup = group;
        // A non-zero result means the window could not be made. The -1 then makes the caller's
        // ASSERT_GE fail.
        if (CreateZettlyWindow(nullptr, slot, TRUE, TRUE) != 0)
            return -1;
        return slot;
    }
    HWND Edit(int slot) { return ZettlyTable[slot].editWindow; }
    void Command(HWND edit, UINT id, LPARAM lParam = 0)
    {
        // Sent rather than posted, so the command has finished by the time the test reads the
        // control.
        SendMessageA(edit, WM_COMMAND, id, lParam);
    }
};

std::string Text(HWND edit)
{
    // Read through the program's own ReadEditText, so line ends come back as the control stores
    // them. Tests compare against this rather than against the literal they set.
    std::string text;
    ReadEditText(edit, &text);
    return text;
}

void Select(HWND edit, LONG from, LONG to)
{
    // A to of -1 selects up to the end of the text, as EM_EXSETSEL allows.
    CHARRANGE r = {from, to};
    SendMessageA(edit, EM_EXSETSEL, 0, (LPARAM)&r);
}

// The format of the characters from..to as the control reports it.
CHARFORMAT2A FormatOf(HWND edit, LONG from, LONG to)
{
    Select(edit, from, to);
    // Zeroed with cbSize set so the control knows which structure to fill. With SCF_SELECTION, the
    // control clears the mask bit of any attribute that varies across the range.
    CHARFORMAT2A format = {};
    format.cbSize = sizeof format;
    SendMessageA(edit, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&format);
    return format;
}

// The format of the paragraph holding at.
PARAFORMAT2 ParagraphOf(HWND edit, LONG at)
{
    // An empty selection at the position is enough, because the control reports the paragraph the
    // caret stands in.
    Select(edit, at, at);
    PARAFORMAT2 format = {};
    format.cbSize = sizeof format;
    SendMessageA(edit, EM_GETPARAFORMAT, 0, (LPARAM)&format);
    return format;
}

bool Bold(HWND edit, LONG from, LONG to)
{
    CHARFORMAT2A f = FormatOf(edit, from, to);
    // True only when bold is reported as uniform over the range and set. A range that is partly
    // bold counts as not bold.
    return (f.dwMask & CFM_BOLD) && (f.dwEffects & CFE_BOLD);
}

} // namespace

TEST_F(EditorCommands, EachSizeOfTheFontTypeMenuGivesTheSelectionThatSize)
{
    int slot = NewNote();
    ASSERT_GE(slot, 0);
    HWND edit = Edit(slot);
    SetWindowTextA(edit, "sized");
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_EDITOR_MENU));
    ASSERT_NE(menu, nullptr);
    HMENU editor = GetSubMenu(menu, 0), fontType = nullptr;
    // The search stops at the first entry whose text is exactly Font Type.
    for (int i = 0; i < GetMenuItemCount(editor) && !fontType; ++i) {
        char text[64] = "";
        GetMenuStringA(editor, (UINT)i, text, sizeof text, MF_BYPOSITION);
        if (std::string(text) == "Font Type")
            fontType = GetSubMenu(editor, i);
    }
    ASSERT_NE(fontType, nullptr);
    int sizes = 0;
    for (int i = 0; i < GetMenuItemCount(fontType); ++i) {
        char text[64] = "";
        GetMenuStringA(fontType, (UINT)i, text, sizeof text, MF_BYPOSITION);
        // atoi gives 0 for entries whose text does not start with a number, such as separators,
        // and those are skipped. yHeight is in twips, 20 per point, so an entry of 12 must give
        // 240.
        int points = atoi(text);
        if (points <= 0)
            continue;
        ++sizes;
        Select(edit, 0, 5);
        Command(edit, GetMenuItemID(fontType, i));
        EXPECT_EQ(FormatOf(edit, 0, 5).yHeight, points * 20) << text;
    }
    // The submenu must hold exactly this many size entries.
    EXPECT_EQ(sizes, 17);
    // The menu was loaded by the test, so the test destroys it.
    DestroyMenu(menu);
}

TEST_F(EditorCommands, BoldAndColoursTouchTheSelectionOnly)
{
    int slot = NewNote();
    ASSERT_GE(slot, 0);
    HWND edit = Edit(slot);
    SetWindowTextA(edit, "plain bold plain");
    Select(edit, 6, 10);
    // The checks below show this command toggling bold on the selection only, and a second use
    // removing it.
    Command(edit, 40042);
    EXPECT_TRUE(Bold(edit, 6, 10));
    EXPECT_FALSE(Bold(edit, 0, 5));
    EXPECT_FALSE(Bold(edit, 11, 16));
    Select(edit, 6, 10);
    Command(edit, 40042);
    EXPECT_FALSE(Bold(edit, 6, 10)) << "a second press takes it off";

    Select(edit, 0, 5);
    Command(edit, 8004); // the fifth swatch of the text colours
    // EditorPalette is indexed from 0, so the fifth swatch is entry 4. The next check shows the
    // unselected word kept its colour.
    EXPECT_EQ(FormatOf(edit, 0, 5).crTextColor, EditorPalette[4]);
    EXPECT_NE(FormatOf(edit, 6, 10).crTextColor, EditorPalette[4]);
    Select(edit, 6, 10);
    Command(edit, 18006);
    EXPECT_EQ(FormatOf(edit, 6, 10).crBackColor, EditorPalette[6]);
    // "Default" puts the note's own colours back.
    Select(edit, 0, 16);
    Command(edit, 40083);
    Command(edit, 40081);
    EXPECT_EQ(FormatOf(edit, 0, 16).crTextColor, ZettlyTable[slot].textColour);
    EXPECT_EQ(FormatOf(edit, 0, 16).crBackColor, ZettlyTable[slot].backColour);
}

TEST_F(EditorCommands, CaseChangeKeepsEachCharactersFormat)
{
    int slot = NewNote();
    ASSERT_GE(slot, 0);
    HWND edit = Edit(slot);
    SetWindowTextA(edit, "Mixed Case 42");
    Select(edit, 0, 5);
    Command(edit, 40042);
    Select(edit, 0, 13);
    // The case change rewrites the characters but must keep the bold on 0..5 and not spread it to
    // 6..10.
    Command(edit, 40154);
    EXPECT_EQ(Text(edit), "MIXED CASE 42");
    EXPECT_TRUE(Bold(edit, 0, 5));
    EXPECT_FALSE(Bold(edit, 6, 10));

    // Nothing selected: the whole text, after a Yes.
    Select(edit, 3, 3);
    // The recorder answers Yes and keeps each box's text and caption for the checks below.
    MessageBoxRecorder boxes(IDYES);
    Command(edit, 40153);
    EXPECT_EQ(Text(edit), "mixed case 42");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Do you want to change the case on the whole of the text?");
    EXPECT_EQ(boxes.Boxes()[0].caption, "*** Attention / Achtung ***");
}

TEST_F(EditorCommands, TrimTabsIndentAndDeleteLineOnTheControl)
{
    int slot = NewNote();
    ASSERT_GE(slot, 0);
    HWND edit = Edit(slot);
    // The control's own line ends, however it counts them.
    SetWindowTextA(edit, "one  \r\ntwo\t \r\nthree");
    // Kept so the No case can be compared exactly against what the control held.
    std::string before = Text(edit);
    {
        MessageBoxRecorder boxes(IDNO);
        Select(edit, 0, 0);
        // With an empty selection the command asks first, and a No must change nothing.
        Command(edit, 40129);
        EXPECT_EQ(Text(edit), before) << "No leaves the text alone";
    }
    {
        MessageBoxRecorder boxes(IDYES);
        Select(edit, 0, 0);
        Command(edit, 40129);
    }
    // After Yes, no blank or tab is left anywhere, since in this text every blank sat before a
    // line end. The last line still survives.
    std::string trimmed = Text(edit);
    EXPECT_EQ(trimmed.find(' '), std::string::npos) << trimmed;
    EXPECT_EQ(trimmed.find('\t'), std::string::npos) << trimmed;
    EXPECT_NE(trimmed.find("three"), std::string::npos);

    // Indent a selection over all three lines: one blank at each line start.
    Select(edit, 0, -1);
    Command(edit, 15444);
    std::string indented = Text(edit);
    // Counts the blanks. Each must open the text or follow a line end, and there must be three,
    // one per line.
    int lines = 0;
    for (size_t i = 0; i < indented.size(); ++i)
        if (indented[i] == ' ') {
            ++lines;
            EXPECT_TRUE(i == 0 || indented[i - 1] == '\r' || indented[i - 1] == '\n') << i;
        }
    EXPECT_EQ(lines, 3);
    Select(edit, 0, -1);
    // The opposite command over the same lines must give back the trimmed text exactly.
    Command(edit, 15443);
    EXPECT_EQ(Text(edit), trimmed);

    // A selection from inside "one" to the start of "three" moves the two
    // lines it touches, at their starts, and nothing inside a line.
    LONG three = (LONG)trimmed.find("three");
    Select(edit, 1, three);
    Command(edit, 15444);
    std::string expected = trimmed;
    // The blanks are inserted back to front. Inserting before two first keeps trimmed's offset of
    // two valid, and only then is the blank at 0 added.
    expected.insert((size_t)trimmed.find("two"), " ");
    expected.insert(0, " ");
    EXPECT_EQ(Text(edit), expected);
    CHARRANGE after = {};
    SendMessageA(edit, EM_EXGETSEL, 0, (LPARAM)&after);
    EXPECT_EQ(after.cpMin, 0) << "the selection takes in the whole first line";
    // Un-indent from inside the first line's text takes the blanks from
    // the line starts, not the blank in front of the selection.
    SetWindowTextA(edit, (" a b" + trimmed.substr(3)).c_str());
    std::string spaced = Text(edit);
    // The selection runs from index 3, inside a b, to one past the start of two. Only the blank at
    // 0 stands at a line start, so only that blank may go.
    Select(edit, 3, (LONG)spaced.find("two") + 1);
    Command(edit, 15443);
    EXPECT_EQ(Text(edit), "a b" + trimmed.substr(3));

    SetWindowTextA(edit, trimmed.c_str());
    // The middle line goes, with its line end.
    LONG two = (LONG)trimmed.find("two");
    // A caret one character into two, with nothing selected, picks the line to delete.
    Select(edit, two + 1, two + 1);
    Command(edit, 40104);
    std::string left = Text(edit);
    EXPECT_EQ(left.find("two"), std::string::npos);
    EXPECT_NE(left.find("one"), std::string::npos);
    // The last five characters must still be three, so the line after the deleted one stays whole.
    EXPECT_EQ(left.substr(left.size() - 5), "three");

    // Blanks inside a line stay; those in front of a line end go.
    SetWindowTextA(edit, "a \t b  \r\nc");
    std::string inner = Text(edit);
    Select(edit, 0, -1);
    Command(edit, 40129);
    // The expected text keeps the control's own line end by taking everything from the first
    // carriage return of what was read back.
    EXPECT_EQ(Text(edit), "a \t b" + inner.substr(inner.find('\r')));

    SetWindowTextA(edit, "a\tb");
    Select(edit, 0, 3);
    // Over this selection the tab becomes four blanks, as the expected text shows.
    Command(edit, 40156);
    EXPECT_EQ(Text(edit), "a    b");
}

// A command's key character is swallowed by that editor alone: typing in
// another note goes on.
TEST_F(EditorCommands, TheSwallowedKeyBelongsToItsOwnEditor)
{
    int first = NewNote(100, 100);
    int second = NewNote(450, 100);
    ASSERT_GE(second, 0);
    SetWindowTextA(Edit(first), "x\r\ny");
    Select(Edit(first), 0, 0);
    Command(Edit(first), 40103); // Ctrl+Y: its character is still to come
    // Typing into the second note, between the first note's command and its key, must still land
    // in the second note.
    SendMessageA(Edit(second), WM_CHAR, 'q', 0);
    EXPECT_EQ(Text(Edit(second)), "q");
    // 0x19 is the character Ctrl+Y produces. The first editor must drop it instead of inserting
    // it.
    SendMessageA(Edit(first), WM_CHAR, 0x19, 0);
    EXPECT_EQ(Text(Edit(first)).find('\x19'), std::string::npos);
}

TEST_F(EditorCommands, NewNoteAndDefaultStyleLeaveConsoleAndCheckListBehind)
{
    int slot = NewNote();
    ASSERT_GE(slot, 0);
    ZettlyRecord &z = ZettlyTable[slot];
    // A popup owned by the note is recorded as its check list, so the checks can show that the new
    // note does not take it over.
    HWND list = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, z.window, nullptr, nullptr,
                              nullptr);
    z.checkListWindow = list;
    z.consoleMode = 1;
    z.consoleRunning = 1;
    z.textColour = RGB(0, 0, 128);
    // The source's brush is kept so the test can show that making the copy did not destroy it.
    HBRUSH brush = z.backBrush;

    // Yes answers any box, but this command must raise none. The failure message reads the first
    // box only when one came, because gtest streams it only on failure.
    MessageBoxRecorder boxes(IDYES);
    // Sent to the note window, the command returns the new slot, which must differ from the source
    // slot.
    LRESULT fresh = SendMessageA(z.window, WM_COMMAND, CMD_NEW_ZETTLY, 0);
    ASSERT_GE(fresh, 0);
    ASSERT_NE(fresh, slot);
    const ZettlyRecord &copy = ZettlyTable[fresh];
    EXPECT_NE(copy.window, nullptr);
    EXPECT_EQ(copy.consoleMode, 0);
    EXPECT_EQ(copy.checkListWindow, nullptr);
    EXPECT_EQ(copy.textColour, RGB(0, 0, 128));
    EXPECT_EQ(GetObjectType(brush), (DWORD)OBJ_BRUSH) << "the source keeps its brush";
    EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Boxes()[0].text;

    // Making this note the default asks once. The default record then takes the colour, but none
    // of the window, brush, console, check list or group state of the live note.
    SendMessageA(z.window, WM_COMMAND, CMD_MAKE_DEFAULT, 0);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "*** Attention / Achtung ***");
    const ZettlyRecord &d = ZettlyTable[ZETTLY_DEFAULT_SLOT];
    EXPECT_EQ(d.textColour, RGB(0, 0, 128));
    EXPECT_EQ(d.consoleMode, 0);
    EXPECT_EQ(d.consoleRunning, 0);
    EXPECT_EQ(d.checkListWindow, nullptr);
    EXPECT_EQ(d.backBrush, nullptr);
    EXPECT_EQ(d.window, nullptr);
    EXPECT_EQ(d.isGroup, 0);
    EXPECT_EQ(d.isMember, 0);
    // The console flag set above is cleared again before TearDown destroys the note.
    z.consoleMode = 0;
}

TEST_F(EditorCommands, NewZettlyFromAGroupMemberJoinsTheSameGroupBesideIt)
{
    int group = NewNote(100, 100, true);
    int member = NewNote(150, 180);
    ASSERT_GE(member, 0);
    // 0 means the member joined, and it then becomes a child of the group window.
    ASSERT_EQ(AttachToGroup(group, member), 0);
    RECT first;
    GetWindowRect(ZettlyTable[member].window, &first);

    // A new note made from a member goes into the same group, visible, and offset 10 pixels right
    // and down from the member in screen coordinates.
    LRESULT fresh = SendMessageA(ZettlyTable[member].window, WM_COMMAND, CMD_NEW_ZETTLY, 0);
    ASSERT_GE(fresh, 0);
    const ZettlyRecord &copy = ZettlyTable[fresh];
    EXPECT_TRUE(copy.isMember);
    EXPECT_EQ(copy.groupSlot, group);
    EXPECT_EQ(GetAncestor(copy.window, GA_PARENT), ZettlyTable[group].window);
    EXPECT_TRUE(IsWindowVisible(copy.window));
    RECT second;
    GetWindowRect(copy.window, &second);
    EXPECT_EQ(second.left - first.left, 10) << "on the screen, 10 pixels right of the first";
    EXPECT_EQ(second.top - first.top, 10);
}

TEST_F(EditorCommands, RecreationKeepsTextFormatAndCheckListAndAppliesANewBackground)
{
    int slot = NewNote();
    ASSERT_GE(slot, 0);
    ZettlyRecord &z = ZettlyTable[slot];
    HWND oldNote = z.window;
    SetWindowTextA(z.editWindow, "kept text");
    Select(z.editWindow, 0, 4);
    Command(z.editWindow, 40042);
    HWND list = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, oldNote, nullptr, nullptr,
                              nullptr);
    z.checkListWindow = list;
    COLORREF oldBack = z.backColour, oldText = z.textColour;
    // Only the background is changed on the record. The old colours are passed in beside it.
    z.backColour = RGB(200, 220, 255);

    // 0 means success. The old note window is gone, and the slot's new window keeps the text, the
    // bold run and the check list, which is now owned by the new window.
    ASSERT_EQ(RecreateZettlyWindow(slot, oldBack, oldText), 0);
    EXPECT_FALSE(IsWindow(oldNote));
    ASSERT_TRUE(IsWindow(z.window));
    EXPECT_EQ(Text(z.editWindow), "kept text");
    EXPECT_TRUE(Bold(z.editWindow, 0, 4));
    EXPECT_FALSE(Bold(z.editWindow, 5, 9));
    // The editor's character background follows the record's new colour.
    EXPECT_EQ(FormatOf(z.editWindow, 0, 9).crBackColor, RGB(200, 220, 255));
    ASSERT_TRUE(IsWindow(list));
    EXPECT_EQ(z.checkListWindow, list);
    EXPECT_EQ(GetWindow(list, GW_OWNER), z.window);
}

TEST_F(EditorCommands, AFailedRecreationLeavesTheOldWindowAndItsText)
{
    int slot = NewNote();
    ASSERT_GE(slot, 0);
    ZettlyRecord &z = ZettlyTable[slot];
    HWND oldNote = z.window, oldEdit = z.editWindow;
    SetWindowTextA(oldEdit, "must survive");
    HWND list = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, oldNote, nullptr, nullptr,
                              nullptr);
    z.checkListWindow = list;

    // Catches any box the failed recreation raises, so the test never waits for a user.
    MessageBoxRecorder boxes;
    int result;
    {
        // While the guard lives, the rich edit class cannot be created, so making the new editor
        // fails. The scope ends the guard before the checks run.
        WindowClassRefusal noEditor(RICH_EDIT_CLASS);
        result = RecreateZettlyWindow(slot, z.backColour, z.textColour);
    }

    // A failure returns -1 and leaves the slot as it was: same windows, still found by window
    // handle, and the text, check list, brush and font all intact.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(z.window, oldNote);
    EXPECT_EQ(z.editWindow, oldEdit);
    EXPECT_EQ(FindZettlyByWindow(oldNote), slot);
    EXPECT_EQ(Text(oldEdit), "must survive");
    EXPECT_EQ(z.checkListWindow, list);
    EXPECT_TRUE(IsWindow(list));
    EXPECT_NE(z.backBrush, nullptr);
    EXPECT_NE(z.editFontHandle, nullptr);
}

TEST_F(EditorCommands, NoteMenuMarksFollowTheNoteAndTheGroupListSitsAfterCalculator)
{
    int slot = NewNote();
    ASSERT_GE(slot, 0);
    ZettlyRecord &z = ZettlyTable[slot];
    // WM_CONTEXTMENU returns the note menu it built here, which lets the test read its items.
    HMENU menu = (HMENU)SendMessageA(z.window, WM_CONTEXTMENU, 0, 0);
    ASSERT_TRUE(IsMenu(menu));
    char text[64];
    // Positions are fixed: Calculator at 9, the group list at 10, and 17 items in all.
    GetMenuStringA(menu, 10, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Group Add/Remove");
    GetMenuStringA(menu, 9, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Calculator");
    EXPECT_EQ(GetMenuItemCount(menu), 17);
    HMENU groups = GetSubMenu(menu, 10);
    // A note that belongs to no group has the remove-from-group item greyed.
    EXPECT_EQ(GetMenuState(groups, CMD_REMOVE_FROM_GROUP, MF_BYCOMMAND) & MF_GRAYED,
              (UINT)MF_GRAYED);

    // The flags are set directly on the record. The next build must offer UnRoll and tick
    // always-on-top.
    z.rolledUp = 1;
    z.topMost = 1;
    menu = (HMENU)SendMessageA(z.window, WM_CONTEXTMENU, 0, 0);
    GetMenuStringA(menu, CMD_ROLL_ZETTLY, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "UnRoll Zettly\tAlt+Z");
    EXPECT_TRUE(GetMenuState(menu, CMD_ALWAYS_ON_TOP, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(IsMenu(groups)) << "the old group list is destroyed when replaced";
    // Put back so the note is unrolled again when TearDown destroys it.
    z.rolledUp = 0;
}

namespace {

// The languages of a syntax file that names "First" and "Second", as the
// editing features give them to the editor's menus.
int TwoLanguages(void)
{
    return 2;
}
const char *LanguageName(int language)
{
    static const char *const names[] = {"First", "Second"};
    // Any index outside 0..1 gives nullptr.
    return language >= 0 && language < 2 ? names[language] : nullptr;
}
struct ScopedLanguages {
    // Starts from the current editing features, so only the two syntax hooks differ.
    EditingFeatures features = Editing();
    ScopedLanguages()
    {
        features.syntaxLanguageCount = TwoLanguages;
        features.syntaxLanguageName = LanguageName;
        UseEditingFeatures(&features);
    }
    // The hooks are installed for the object's lifetime, and nullptr is passed to
    // UseEditingFeatures when it goes away.
    ~ScopedLanguages() { UseEditingFeatures(nullptr); }
};

} // namespace

TEST_F(EditorCommands, ContextMenuCarriesLanguagesSchemesAndSwatchesAndSparesTheNoteMenu)
{
    ScopedLanguages languages;
    // Every scheme slot counts as filled, so the scheme submenu is checked at its largest: 52
    // items, the last with id 45050.
    ZettlySchemes.count = ZETTLY_MAX_SCHEMES;

    int slot = NewNote();
    ASSERT_GE(slot, 0);
    BuildSyntaxMenu();
    HMENU popup = GetSubMenu(CurrentSyntaxMenu(), 0);
    ASSERT_NE(popup, nullptr);
    char text[64];
    GetMenuStringA(popup, EDITOR_MENU_FONT_COLOUR, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Font Colour");
    GetMenuStringA(popup, EDITOR_MENU_BLOCK_FORMAT, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Block Format");

    HMENU paste = GetSubMenu(GetSubMenu(popup, EDITOR_MENU_PASTE_UTILS), PASTE_UTILS_SYNTAX);
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(GetMenuItemCount(paste), 6);
    // Language ids run on from a base by language index, so Second, index 1, gets 4001. The items
    // at 4 and 5 come from a separate range.
    EXPECT_EQ(GetMenuItemID(paste, 1), 4000u);
    EXPECT_EQ(GetMenuItemID(paste, 2), 4001u);
    GetMenuStringA(paste, 2, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Second");
    EXPECT_EQ(GetMenuItemID(paste, 4), 6000u);
    EXPECT_EQ(GetMenuItemID(paste, 5), 6002u);
    HMENU syntax = GetSubMenu(GetSubMenu(popup, EDITOR_MENU_BLOCK_FORMAT), BLOCK_FORMAT_SYNTAX);
    ASSERT_NE(syntax, nullptr);
    // The block format syntax list uses its own id range, starting at 5000 for the first language.
    EXPECT_EQ(GetMenuItemID(syntax, 1), 5000u);
    EXPECT_EQ(GetMenuItemID(syntax, 4), 6001u);

    HMENU schemes = GetSubMenu(popup, EDITOR_MENU_SCHEME);
    EXPECT_EQ(GetMenuItemCount(schemes), 52);
    EXPECT_EQ(GetMenuItemID(schemes, 51), 45050u);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(popup, EDITOR_MENU_FONT_COLOUR)), 18);

    // The note menu hangs in the first item while the menu is open; a
    // second build throws the first copy away but not the note menu.
    HMENU noteMenu = (HMENU)SendMessageA(ZettlyTable[slot].window, WM_CONTEXTMENU, 0, 0);
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_SUBMENU;
    info.hSubMenu = noteMenu;
    SetMenuItemInfoA(popup, 0, TRUE, &info);
    HMENU first = CurrentSyntaxMenu();
    BuildSyntaxMenu();
    // The rebuild destroyed the menu that was current before it.
    EXPECT_FALSE(IsMenu(first));
    EXPECT_TRUE(IsMenu(noteMenu));
    EXPECT_NE(CurrentSyntaxMenu(), nullptr);
}

TEST_F(EditorCommands, SchemeDefaultTakesAllThreeColoursFromTheDefaultRecord)
{
    // Entries are text, background and blink colour, in that order. The checks show 45001 applying
    // entry 0.
    ZettlySchemes.entries[0] = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)};
    ZettlySchemes.count = 1;
    ZettlyRecord &d = ZettlyTable[ZETTLY_DEFAULT_SLOT];
    int slot = NewNote();
    ASSERT_GE(slot, 0);
    ZettlyRecord &z = ZettlyTable[slot];
    SetWindowTextA(z.editWindow, "coloured");
    Command(z.editWindow, 45001);
    EXPECT_EQ(z.backColour, RGB(4, 5, 6));
    EXPECT_EQ(z.blinkColour, RGB(7, 8, 9));
    EXPECT_EQ(FormatOf(z.editWindow, 0, 8).crTextColor, RGB(1, 2, 3));
    HBRUSH schemeBrush = z.backBrush;
    LOGBRUSH look = {};
    // The brush is read back with GetObject to show that its colour is the scheme's background.
    GetObjectA(schemeBrush, sizeof look, &look);
    EXPECT_EQ(look.lbColor, RGB(4, 5, 6)) << "the background brush is made anew";

    // This command takes all three colours from the default slot, and the editor's character
    // background follows.
    Command(z.editWindow, 45000);
    EXPECT_EQ(z.textColour, d.textColour);
    EXPECT_EQ(z.backColour, d.backColour);
    EXPECT_EQ(z.blinkColour, d.blinkColour);
    EXPECT_EQ(FormatOf(z.editWindow, 0, 8).crBackColor, d.backColour);
}

TEST_F(EditorCommands, BlockHighlightPadsTheLinesIntoOneColouredRectangle)
{
    int slot = NewNote();
    ASSERT_GE(slot, 0);
    HWND edit = Edit(slot);
    SetWindowTextA(edit, "ab\r\nlonger\r\nc");
    Select(edit, 0, -1);
    Command(edit, 12100 + 4); // a swatch of "Block Highlight Colour"
    std::string text = Text(edit);
    // Every line now reaches the longest one's length.
    size_t start = 0;
    int lines = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        EXPECT_EQ(end - start, 6u) << "line " << lines << " of [" << text << "]";
        ++lines;
        if (end == text.size())
            break;
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    EXPECT_EQ(lines, 3);
    // Both the first line's start and the last six characters carry the swatch. The offset 4 added
    // to the command maps to EditorPalette[4].
    EXPECT_EQ(FormatOf(edit, 0, 2).crBackColor, EditorPalette[4]);
    EXPECT_EQ(FormatOf(edit, (LONG)text.size() - 6, (LONG)text.size()).crBackColor,
              EditorPalette[4]);
}

TEST_F(EditorCommands, DefaultFontClearsEffectsButKeepsTheSize)
{
    int slot = NewNote();
    ASSERT_GE(slot, 0);
    HWND edit = Edit(slot);
    SetWindowTextA(edit, "styled");
    Select(edit, 0, 6);
    Command(edit, 9012); // a large size
    // The size is read back rather than assumed, since the test only needs it to be kept.
    LONG size = FormatOf(edit, 0, 6).yHeight;
    Select(edit, 0, 6);
    Command(edit, 40042);
    Command(edit, 40043);
    Command(edit, 40091);
    Select(edit, 0, 6);
    // After bold and two other effect commands, the default font command must clear bold, italic
    // and superscript and restore the note's face and text colour, while leaving the size.
    Command(edit, 40097);
    CHARFORMAT2A f = FormatOf(edit, 0, 6);
    EXPECT_EQ(f.yHeight, size);
    EXPECT_EQ(f.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_SUPERSCRIPT), 0u);
    EXPECT_STREQ(f.szFaceName, ZettlyTable[slot].editFont.lfFaceName);
    EXPECT_EQ(f.crTextColor, ZettlyTable[slot].textColour);
}

// Bullets, the next bullet style, alignment and the shift by 40 pixels
// change the paragraph format at once, with no key press going through the
// message queue, and only in the selected paragraphs.
TEST_F(EditorCommands, ParagraphCommandsChangeTheSelectedParagraphsAtOnce)
{
    int slot = NewNote();
    ASSERT_GE(slot, 0);
    HWND edit = Edit(slot);
    SetWindowTextA(edit, "first\r\nsecond");
    LONG second = (LONG)Text(edit).find("second");
    Select(edit, 1, 2);
    Command(edit, 40074);
    EXPECT_EQ(ParagraphOf(edit, 1).wNumbering, PFN_BULLET);
    EXPECT_EQ(ParagraphOf(edit, second + 1).wNumbering, 0);
    Select(edit, 1, 2);
    Command(edit, 40074);
    EXPECT_EQ(ParagraphOf(edit, 1).wNumbering, 0) << "a second press takes the bullet off";
    Select(edit, 1, 2);
    Command(edit, 40074);
    Command(edit, 40088);
    MSG queued;
    // A key message still queued would mean the style changed through a key press, so none may be
    // waiting.
    EXPECT_FALSE(PeekMessageA(&queued, edit, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    WORD next = ParagraphOf(edit, 1).wNumbering;
    EXPECT_NE(next, PFN_BULLET) << "the style moved on";
    EXPECT_NE(next, 0);

    Select(edit, second, second + 2);
    Command(edit, 40076);
    EXPECT_EQ(ParagraphOf(edit, second).wAlignment, PFA_CENTER);
    EXPECT_EQ(ParagraphOf(edit, 0).wAlignment, PFA_LEFT);

    HDC dc = GetDC(edit);
    // Pixels per inch along x, needed to turn 40 pixels into twips.
    int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(edit, dc);
    LONG before = ParagraphOf(edit, second).dxStartIndent;
    Select(edit, second, second + 2);
    Command(edit, 40079);
    // 40 pixels in twips, within the rounding of a whole number of twips per pixel.
    LONG moved = ParagraphOf(edit, second).dxStartIndent - before;
    // At 1440 twips per inch, 40 pixels at 96 dpi is 40 * 1440 / 96 = 600 twips. The tolerance of
    // 40 absorbs rounding to whole twips per pixel.
    EXPECT_NEAR(moved, 40 * 1440 / dpi, 40);
    Select(edit, second, second + 2);
    // The opposite shift must put the indent back exactly.
    Command(edit, 40078);
    EXPECT_EQ(ParagraphOf(edit, second).dxStartIndent, before);
}

namespace {
// Stream-out callback. The cookie is the string being filled, each chunk is appended and reported
// as fully taken, and returning 0 lets the control go on.
DWORD CALLBACK CollectRtf(DWORD_PTR cookie, LPBYTE bytes, LONG count, LONG *done)
{
    ((std::string *)cookie)->append((const char *)bytes, count);
    *done = count;
    return 0;
}

std::string RichText(HWND edit)
{
    std::string rtf;
    // Members in order: cookie, error field, callback.
    EDITSTREAM stream = {(DWORD_PTR)&rtf, 0, CollectRtf};
    SendMessageA(edit, EM_STREAMOUT, SF_RTF, (LPARAM)&stream);
    return rtf;
}
} // namespace

// Numbered paragraphs count from 1, from "Number" and from the next bullet
// style alike, and the saved text says so.
TEST_F(EditorCommands, NumberedParagraphsStartAtOne)
{
    int slot = NewNote();
    ASSERT_GE(slot, 0);
    HWND edit = Edit(slot);
    SetWindowTextA(edit, "first\r\nsecond");
    LONG second = (LONG)Text(edit).find("second");
    Select(edit, 0, second + 2);
    // Numbering 2 is PFN_ARABIC. Both selected paragraphs must show it, each starting at 1.
    Command(edit, 40080);
    for (LONG at : {1L, second + 1}) {
        PARAFORMAT2 p = ParagraphOf(edit, at);
        EXPECT_EQ(p.wNumbering, 2);
        EXPECT_EQ(p.wNumberingStart, 1) << "paragraph at " << at;
    }
    std::string rtf = RichText(edit);
    // The streamed RTF must carry a start of 1 and no start of 0.
    EXPECT_NE(rtf.find("\\pnstart1"), std::string::npos) << rtf;
    EXPECT_EQ(rtf.find("\\pnstart0"), std::string::npos) << rtf;

    Select(edit, 0, second + 2);
    Command(edit, 40080);
    EXPECT_EQ(ParagraphOf(edit, 1).wNumbering, 0) << "a second press takes the numbers off";
    Select(edit, 1, 2);
    Command(edit, 40074);
    Command(edit, 40088); // bullet, then the next style: numbers
    PARAFORMAT2 next = ParagraphOf(edit, 1);
    EXPECT_EQ(next.wNumbering, 2);
    EXPECT_EQ(next.wNumberingStart, 1);
}

// The line/column indicator under the note is painted in the note's
// background: it follows a scheme and the default colours at once.
TEST_F(EditorCommands, TheLineColumnIndicatorTakesEachNewBackground)
{
    ZettlySchemes.entries[0] = {RGB(0, 0, 0), RGB(200, 40, 40), RGB(0, 0, 0)};
    ZettlySchemes.count = 1;
    ZettlyInfo.lineColumnInfo = 1;
    int slot = NewNote();
    ASSERT_GE(slot, 0);
    HWND edit = Edit(slot);
    // The editor keeps its state behind GWLP_USERDATA, and the indicator window is one of the
    // state's fields.
    auto *state = (ZettlyEditState *)GetWindowLongPtrA(edit, GWLP_USERDATA);
    ASSERT_NE(state, nullptr);
    HWND indicator = state->lineColumn;
    ASSERT_NE(indicator, nullptr);
    SetForegroundWindow(ZettlyTable[slot].window);
    SetFocus(edit);
    // A key-up on the focused editor brings the indicator up, and the test pumps until it is
    // visible.
    SendMessageA(edit, WM_KEYUP, VK_END, 0);
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(indicator) != 0; }, 3000));
    // Reads the indicator's top-left pixel as painted.
    auto shown = [indicator]() {
        HDC dc = GetDC(indicator);
        COLORREF pixel = GetPixel(dc, 0, 0);
        ReleaseDC(indicator, dc);
        return pixel;
    };
    const ZettlyRecord &z = ZettlyTable[slot];
    Command(edit, 45001);
    EXPECT_TRUE(PumpUntil([&] { return shown() == RGB(200, 40, 40); }, 3000)) << std::hex << shown();
    Command(edit, 45000);
    // The default background must differ from the scheme's, or the last check could pass without
    // any repaint.
    ASSERT_NE(z.backColour, RGB(200, 40, 40));
    EXPECT_TRUE(PumpUntil([&] { return shown() == z.backColour; }, 3000))
        << std::hex << shown() << " instead of " << z.backColour;
}

// Each note's editor keeps where its line caret stands: the caret is lowered
// to the bottom of the character cell once, not again at every refresh, and
// another note's caret does not take its place.
TEST_F(EditorCommands, ALineCaretIsLoweredOnceInEachNote)
{
    ZettlyInfo.caretStyle = 5;
    int first = NewNote(100, 100);
    int second = NewNote(500, 100);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    // Focuses the note, takes where its first character starts, then refreshes the caret three
    // times. Every refresh must leave the caret at the same height as the first.
    auto caretAfterRefreshes = [&](int slot, POINT *top) {
        HWND edit = Edit(slot);
        SetForegroundWindow(ZettlyTable[slot].window);
        SetFocus(edit);
        PumpPostedMessages();
        POINTL start = {};
        // EM_POSFROMCHAR with a POINTL pointer in wParam fills it for character 0, the top of the
        // first line.
        SendMessageA(edit, EM_POSFROMCHAR, (WPARAM)&start, 0);
        *top = POINT{start.x, start.y};
        POINT at[3] = {};
        for (POINT &p : at) {
            UpdateZettlyCaret(edit, FALSE);
            GetCaretPos(&p);
        }
        EXPECT_EQ(at[1].y, at[0].y) << "lowered again by a refresh";
        EXPECT_EQ(at[2].y, at[0].y);
        return at[0];
    };
    POINT topFirst, topSecond, unused;
    POINT inFirst = caretAfterRefreshes(first, &topFirst);
    EXPECT_GT(inFirst.y, topFirst.y) << "the line caret stands below the top of the line";
    POINT inSecond = caretAfterRefreshes(second, &topSecond);
    EXPECT_GT(inSecond.y, topSecond.y);
    // Coming back to the first note after the second must find the first caret where it stood.
    POINT again = caretAfterRefreshes(first, &unused);
    EXPECT_EQ(again.y, inFirst.y) << "the first note's caret stands where it stood";
}

namespace {

void Type(HWND edit, const char *text)
{
    // lParam 1 gives each character a repeat count of one.
    for (const char *c = text; *c; ++c)
        SendMessageA(edit, WM_CHAR, (WPARAM)(unsigned char)*c, 1);
}

} // namespace

// Wine's control marks a web address it detects after the edit that ended
// it; undoing that edit then failed the control's own check and ended the
// program, with every change since the last save.
TEST_F(EditorCommands, UndoAfterAWebAddressWasTypedUndoesAndTheProgramGoesOn)
{
    int slot = NewNote();
    ASSERT_GE(slot, 0);
    HWND edit = Edit(slot);
    SetFocus(edit);
    // Each way types a web address and undoes it by its own route: EM_UNDO, WM_UNDO, Ctrl+Z, or
    // the editor's undo command.
    struct Way {
        const char *typed;
        void (*undo)(HWND edit);
    } const ways[] = {
        {"see www.example.com ", [](HWND e) { SendMessageA(e, EM_UNDO, 0, 0); }},
        {"or www.example.org.", [](HWND e) { SendMessageA(e, WM_UNDO, 0, 0); }},
        {"at www.example.net ", [](HWND e) { PressKey(e, 'Z', true); }},
        {"to www.example.edu ", [](HWND e) { SendMessageA(e, WM_COMMAND, CMD_EDIT_UNDO, 0); }},
    };
    for (const Way &way : ways) {
        std::string before = Text(edit);
        Type(edit, way.typed);
        // Wine's control groups typing its own way: undo step by step.
        int steps = 0;
        // At most the typed length plus 2 undos, so a control that never returns to the earlier
        // text ends the loop instead of spinning.
        for (size_t most = std::strlen(way.typed) + 2; Text(edit) != before && most; --most) {
            way.undo(edit);
            ++steps;
        }
        EXPECT_EQ(Text(edit), before) << way.typed << " after " << steps << " undos";
    }
}
