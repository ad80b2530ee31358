// Notes from outside are laid out apart first, by a helper process, and
// taken as they are when they laid out within the budget: ordinary notes of
// every kind arrive wrapped with their formats, the shapes that froze the
// program are answered in time while the program goes on answering, and a
// helper that never answers is ended at the deadline. What the user meets
// later is measured too: every screen of the text, the text an append lands
// on, what the program holds already; and the whole answer, helpers lost
// and retries included, comes within what a sender waits.
#include <gtest/gtest.h>

#include <richedit.h>

#include <psapi.h>

#include <atomic>
#include <functional>
#include <cstring>
#include <thread>
#include <vector>

#include "core/notes_table/rich_text_check.h"
#include "editing/exchange/dde_exchange.h"
#include "editing/exchange/exchange_ids.h"
#include "editing/exchange/export_files.h"
#include "editing/exchange/layout_request.h"
#include "editing/exchange/outside_layout.h"
#include "exchange_fixture.h"
#include "notes_file_case.h"
#include "ordinary_notes.h"

using namespace notes_test;

namespace {

class OutsideLayout : public NotesFileCase {
protected:
    void SetUp() override
    {
        NotesFileCase::SetUp();
        // Emulation stretches the helper's start and the control's work alike.
        SetLayoutHelperSettings(&scaled);
        ZettlyTable[ZETTLY_DEFAULT_SLOT].wordWrap = 1;
        ZettlyTable[ZETTLY_DEFAULT_SLOT].vertScroll = 1;
    }
    void TearDown() override
    {
        SetLayoutHelperSettings(nullptr);
        NotesFileCase::TearDown();
    }
    LayoutHelperSettings scaled = {nullptr,
                                   ScaledWait(LAYOUT_START_DEADLINE_MS),
                                   ScaledWait(LAYOUT_ANSWER_DEADLINE_MS),
                                   ScaledWait(LAYOUT_PROCESSOR_BUDGET_MS),
                                   LAYOUT_MEMORY_BUDGET_BYTES,
                                   ScaledWait(LAYOUT_DRAWING_BUDGET_MS),
                                   LAYOUT_PROGRAM_CEILING_BYTES,
                                   ScaledWait(LAYOUT_WHOLE_ANSWER_MS)};
    // The slot of the note a poked block made, or -1 once it is known the
    // block was refused for what it costs.
    int TakenOrRefusedAsTooDear(const std::string &block)
    {
        int reason = 0;
        int slot = InsertPokedBlock(block.data(), block.size(), &reason);
        if (slot < 0)
            EXPECT_TRUE(reason == RICH_TEXT_TOO_MUCH_LAYOUT || reason == RICH_TEXT_TOO_MUCH_MEMORY)
                << reason;
        else
            EXPECT_EQ(reason, 0);
        return slot;
    }
    int SlotTitled(const std::string &title)
    {
        for (int slot = 0; slot <= ZETTLY_LAST_NOTE_SLOT; ++slot)
            if (ZettlyTable[slot].window && title == ZettlyTable[slot].title)
                return slot;
        return -1;
    }
};

bool Bold(HWND edit, LONG from, LONG to)
{
    SendMessageA(edit, EM_SETSEL, from, to);
    CHARFORMATA format = {};
    format.cbSize = sizeof format;
    SendMessageA(edit, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&format);
    return (format.dwMask & CFM_BOLD) && (format.dwEffects & CFE_BOLD);
}

COLORREF ColourOf(HWND edit, const char *word)
{
    FINDTEXTA find = {{0, -1}, word};
    LONG at = (LONG)SendMessageA(edit, EM_FINDTEXT, FR_DOWN | FR_MATCHCASE, (LPARAM)&find);
    if (at < 0)
        return CLR_INVALID;
    SendMessageA(edit, EM_SETSEL, at, at + (LONG)std::strlen(word));
    CHARFORMATA format = {};
    format.cbSize = sizeof format;
    SendMessageA(edit, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&format);
    return (format.dwEffects & CFE_AUTOCOLOR) ? CLR_INVALID : format.crTextColor;
}

// Sends to a window from another thread while the test's own thread works,
// as another program does, and notes whether every message was answered.
class Sender {
public:
    explicit Sender(HWND window)
        : thread([this, window] {
              while (!stop) {
                  DWORD_PTR result;
                  if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result))
                      ++unanswered;
                  ++sent;
                  Sleep(20);
              }
              left = true;
          })
    {
    }
    ~Sender() { Stop(); }
    // Answers what the thread is sending while it leaves: a join alone
    // would leave its last message unanswered.
    void Stop()
    {
        stop = true;
        PumpUntil([this] { return left.load(); }, timeoutMs * 2);
        if (thread.joinable())
            thread.join();
    }
    DWORD timeoutMs = ScaledWait(5000);
    std::atomic<bool> stop{false}, left{false};
    std::atomic<int> sent{0}, unanswered{0};

private:
    std::thread thread;
};

// Whether a process this test program started, of that program file, runs.
bool StartedProcessRuns(const char *exeName)
{
    for (const StartedProcess &p : ProcessesStartedBy(GetCurrentProcess(), GetCurrentProcessId()))
        if (_stricmp(p.name.c_str(), exeName) == 0)
            return true;
    return false;
}

// An environment variable set while it lives; the helpers this process
// starts inherit it.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, const std::string &value) : name(name)
    {
        SetEnvironmentVariableA(name, value.c_str());
    }
    ~ScopedEnvironment() { SetEnvironmentVariableA(name, nullptr); }

private:
    const char *name;
};

// What the process holds, as a 32-bit program's addresses run out.
ULONGLONG HeldBytes(void)
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.WorkingSetSize > counters.PagefileUsage ? counters.WorkingSetSize
                                                            : counters.PagefileUsage;
}

// Left-to-right and right-to-left marks in turn, as RTF: the control splits
// its runs at each and draws a screen of them for seconds.
std::string Marks(size_t pairs)
{
    std::string marks;
    for (size_t i = 0; i < pairs; ++i)
        marks += "\\u8206?\\u8207?";
    return marks;
}

// The processor time this thread spends on step, the note's painting
// included.
double ProcessorMsOf(HWND note, const std::function<void()> &step)
{
    double begun = ThreadProcessorMs();
    step();
    RedrawWindow(note, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return ThreadProcessorMs() - begun;
}

} // namespace

TEST_F(OutsideLayout, OrdinaryNotesOfEveryKindAreTakenAsTheyAreWrappedWithTheirFormats)
{
    MessageBoxRecorder boxes;
    ScopedTempFolder folder;
    std::vector<Ordinary> notes = OrdinaryNotes();
    for (const Ordinary &note : notes)
        ASSERT_TRUE(WriteFileBytes(folder.Path() + "\\" + note.name, note.bytes));
    EXPECT_EQ(ImportZettliesFromFolderPath(folder.Path().c_str()), (int)notes.size());
    for (const Ordinary &note : notes) {
        int slot = SlotTitled(note.name);
        ASSERT_GE(slot, 0) << note.name << " was not taken";
        const ZettlyRecord &z = ZettlyTable[slot];
        EXPECT_EQ(z.wordWrap, 1) << note.name;
        EXPECT_GE((size_t)GetWindowTextLengthA(z.editWindow), note.characters) << note.name;
        if (note.rich) {
            EXPECT_TRUE(Bold(z.editWindow, 0, 4)) << note.name;
            EXPECT_FALSE(Bold(z.editWindow, 5, 6)) << note.name;
            EXPECT_EQ(ColourOf(z.editWindow, "Red"), RGB(255, 0, 0)) << note.name;
        }
    }
    for (const MessageBoxRecorder::Box &box : boxes.Boxes())
        ADD_FAILURE() << box.text;
}

TEST_F(OutsideLayout, TextsThatFrozeTheProgramAreAnsweredInTimeWhileItAnswersAndTheSaveStaysWhole)
{
    MessageBoxRecorder boxes;
    ZettlyTable[ZETTLY_DEFAULT_SLOT].wordWrap = 0;
    int own = FindFreeZettlySlot();
    CloneZettly(ZETTLY_DEFAULT_SLOT, own);
    lstrcpynA(ZettlyTable[own].title, "own", ZETTLY_TITLE_BYTES);
    ASSERT_EQ(CreateZettlyWindow(nullptr, own, TRUE, TRUE), 0);
    WriteRichText(ZettlyTable[own].editWindow, "the user's own note");

    std::string digits, marks;
    for (int i = 0; i < 12468; ++i)
        digits += "1234567890\\line ";
    for (int i = 0; i < 50000; ++i)
        marks += "\\u8206?\\u8207?";
    struct Shape {
        const char *what;
        std::string rtf;
    } const shapes[] = {
        {"a table cell at \\fs3276, word wrap off",
         "{\\rtf1\\fs3276\\trowd\\cellx15\\intbl " + std::string(1500, 'a') + "\\cell\\row}"},
        {"digits with a \\line after every 10, word wrap off", "{\\rtf1 " + digits + "}"},
        {"LRM and RLM in turn", "{\\rtf1 " + marks + "}"},
    };
    Sender sender(ZettlyTable[own].window);
    int taken = 1;
    for (const Shape &shape : shapes) {
        ZettlyRecord record = TitledRecord(shape.what);
        record.wordWrap = 0;
        std::string block = ExportBytes(record, shape.rtf);
        int reason = 0;
        DWORD begun = GetTickCount();
        int slot = InsertPokedBlock(block.data(), block.size(), &reason);
        DWORD spent = GetTickCount() - begun;
        EXPECT_LE(spent, ScaledWait(LAYOUT_START_DEADLINE_MS + LAYOUT_ANSWER_DEADLINE_MS))
            << shape.what;
        if (slot >= 0) {
            ++taken;
            EXPECT_EQ(reason, 0) << shape.what;
        } else {
            EXPECT_TRUE(reason == RICH_TEXT_TOO_MUCH_LAYOUT || reason == RICH_TEXT_TOO_MUCH_MEMORY)
                << shape.what << ": " << reason;
        }
    }
    sender.Stop();
    EXPECT_GT(sender.sent, 0);
    EXPECT_EQ(sender.unanswered, 0);
    EXPECT_EQ(CountNoteWindows(), taken);
    ASSERT_EQ(SaveZettlies(nullptr), 0);
    EXPECT_EQ(Reload(), taken);
    std::string why;
    int reloaded = SlotTitled("own");
    ASSERT_GE(reloaded, 0);
    EXPECT_TRUE(HasRichText(ZettlyTable[reloaded].editWindow, "the user's own note", &why)) << why;
    EXPECT_TRUE(boxes.Boxes().empty());
}

// A note sent rolled up arrives unrolled, measured at the size it unrolls to:
// taken at its strip's size, its editor drew nothing, and the user's first
// unroll laid the whole text out and painted it at every step.
TEST_F(OutsideLayout, ANoteSentRolledUpArrivesUnrolledAndIsMeasuredAtThatSize)
{
    MessageBoxRecorder boxes;
    ZettlyRecord record = TitledRecord("rolled up");
    record.rolledUp = 1;
    record.windowRect = {40, 60, 1240, 81};
    record.unrolledRect = {500, 500, 700, 900};
    record.unrolledRectValid = 1;
    std::string prose;
    for (int paragraph = 0; paragraph < 60; ++paragraph) {
        for (int sentence = 0; sentence < 36; ++sentence)
            prose += "The note says that a meeting moved to Friday, and nobody knew why. ";
        prose += "\r\n";
    }
    std::string block = ExportBytes(record, prose);
    int slot = TakenOrRefusedAsTooDear(block);
    if (slot < 0)
        return;
    EXPECT_EQ(ZettlyTable[slot].rolledUp, 0);
    RECT r;
    ASSERT_TRUE(GetWindowRect(ZettlyTable[slot].window, &r));
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 60);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(r.bottom - r.top, 400);
}

TEST_F(OutsideLayout, AHelperThatNeverAnswersIsEndedAtTheDeadlineAndTheNoteRefused)
{
    MessageBoxRecorder boxes;
    int own = FindFreeZettlySlot();
    CloneZettly(ZETTLY_DEFAULT_SLOT, own);
    ASSERT_EQ(CreateZettlyWindow(nullptr, own, TRUE, TRUE), 0);
    std::string stuck = WindowsPath(STUCK_LAYOUT_HELPER_EXE);
    const DWORD deadline = ScaledWait(1500);
    LayoutHelperSettings settings = scaled;
    settings.program = stuck.c_str();
    settings.answerDeadlineMs = deadline;
    SetLayoutHelperSettings(&settings);
    ScopedTempFolder folder;
    std::string path = folder.Path() + "\\short.txt";
    ASSERT_TRUE(WriteFileBytes(path, "a short note"));

    // Another program's messages are answered while the helper is waited
    // for: each would otherwise wait past its own limit, below the deadline.
    Sender sender(ZettlyTable[own].window);
    sender.timeoutMs = deadline / 2;
    DWORD begun = GetTickCount();
    EXPECT_EQ(ImportZettlyFile(path.c_str(), 0), -1);
    DWORD spent = GetTickCount() - begun;
    sender.Stop();
    EXPECT_GE(spent, deadline);
    EXPECT_GT(sender.sent, 0);
    EXPECT_EQ(sender.unanswered, 0);
    EXPECT_EQ(CountNoteWindows(), 1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, TEXT_NOT_LAID_OUT);
    EXPECT_EQ(boxes.Boxes()[0].caption, TEXT_FILE_READ_ERROR);
    EXPECT_TRUE(PumpUntil([] { return !StartedProcessRuns("zt_stuck_layout_helper.exe"); },
                          ScaledWait(5000)))
        << "the stuck helper was left running";
}

TEST_F(OutsideLayout, ATextDearOnlyBelowItsFirstScreenIsRefusedOrCostsWithinTheBudgetLater)
{
    MessageBoxRecorder boxes;
    // Sixty ordinary lines, then one unwrapped line that takes the control
    // seconds to draw: the first screen costs nothing.
    std::string lines;
    for (int i = 0; i < 60; ++i)
        lines += "line " + std::to_string(i) + " of an ordinary note\\par ";
    ZettlyRecord record = TitledRecord("dear below");
    record.wordWrap = 0;
    record.windowRect = ZettlyRect{100, 100, 300, 250};
    std::string block = ExportBytes(record, "{\\rtf1 " + lines + Marks(10000) + "}");
    int slot = TakenOrRefusedAsTooDear(block);
    if (slot < 0)
        return;
    HWND note = ZettlyTable[slot].window, edit = ZettlyTable[slot].editWindow;
    const double budget = ScaledWait(LAYOUT_PROCESSOR_BUDGET_MS);
    double toEnd = ProcessorMsOf(note, [&] {
        SendMessageA(edit, EM_SETSEL, (WPARAM)-1, -1);
        SendMessageA(edit, EM_SCROLLCARET, 0, 0);
    });
    EXPECT_LE(toEnd, budget) << "scrolled to its end";
    double enlarged = ProcessorMsOf(note, [&] { MoveWindow(note, 100, 100, 400, 500, TRUE); });
    EXPECT_LE(enlarged, budget) << "made 400 x 500";
}

TEST_F(OutsideLayout, NotesFromOutsideLeaveTheProgramBelowItsCeiling)
{
    MessageBoxRecorder boxes;
    // Short paragraphs of marks, word wrap off: each note within its own
    // budget, together more than the program is given room for here.
    std::string paragraphs;
    for (int i = 0; i < 600; ++i)
        paragraphs += Marks(25) + "\\par ";
    std::string rtf = "{\\rtf1 " + paragraphs + "}";
    ZettlyRecord record = TitledRecord("marks");
    record.wordWrap = 0;
    LayoutFigures one;
    ASSERT_EQ(LayOutApart(nullptr, record, TEXT_WAY_RICH, rtf.data(), rtf.size(), nullptr, &one),
              0);
    // Room for two and a half of them.
    LayoutHelperSettings settings = scaled;
    settings.programCeilingBytes = HeldBytes() + one.bytes * 5 / 2;
    SetLayoutHelperSettings(&settings);
    int taken = 0;
    for (int i = 0; i < 3; ++i) {
        lstrcpynA(record.title, ("marks " + std::to_string(i)).c_str(), ZETTLY_TITLE_BYTES);
        std::string block = ExportBytes(record, rtf);
        int reason = 0;
        if (InsertPokedBlock(block.data(), block.size(), &reason) >= 0)
            ++taken;
        else
            EXPECT_EQ(reason, RICH_TEXT_TOO_MUCH_MEMORY);
        // What the program's heap freed before is used again first: the
        // program grows, and meets the ceiling, only as far as it must.
        EXPECT_LT(HeldBytes(), settings.programCeilingBytes)
            << "after note " << i << ", " << one.bytes << " bytes a note";
    }
    EXPECT_GE(taken, 1) << "one such note fits in the room";

    // The program's own ceiling: holding memory up to a few megabytes
    // below it, the program refuses a note it takes once that is let go.
    // Wine counts only pages touched, and a 32-bit program's addresses are
    // too broken up for one block that large.
    SetLayoutHelperSettings(&scaled);
    std::vector<void *> held;
    for (SIZE_T chunk = 16 << 20; chunk >= (1 << 20); chunk /= 16) {
        while (HeldBytes() + chunk + (4 << 20) < (ULONGLONG)LAYOUT_PROGRAM_CEILING_BYTES) {
            char *block =
                (char *)VirtualAlloc(nullptr, chunk, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
            ASSERT_NE(block, nullptr) << HeldBytes();
            for (SIZE_T i = 0; i < chunk; i += 4096)
                block[i] = 1;
            held.push_back(block);
        }
    }
    // A third of the paragraphs above: some ten megabytes.
    std::string fewer;
    for (int i = 0; i < 200; ++i)
        fewer += Marks(25) + "\\par ";
    lstrcpynA(record.title, "fewer", ZETTLY_TITLE_BYTES);
    std::string block = ExportBytes(record, "{\\rtf1 " + fewer + "}");
    int reason = 0;
    int slot = InsertPokedBlock(block.data(), block.size(), &reason);
    for (void *p : held)
        VirtualFree(p, 0, MEM_RELEASE);
    EXPECT_LT(slot, 0);
    EXPECT_EQ(reason, RICH_TEXT_TOO_MUCH_MEMORY);
    EXPECT_GE(InsertPokedBlock(block.data(), block.size(), &reason), 0) << reason;
}

TEST_F(OutsideLayout, AppendsAreMeasuredWithTheTextTheyLandOn)
{
    MessageBoxRecorder boxes;
    // One paragraph of words and blanks the control keeps as one run, whose
    // layout grows with the square of its length: each append alone is
    // cheap, the note they make is not.
    std::string runOn;
    while (runOn.size() < 2500)
        runOn += "abcdefg hijk lmnop ";
    ZettlyRecord record = TitledRecord("run-on");
    record.wordWrap = 1;
    record.windowRect = ZettlyRect{100, 100, 300, 250};
    std::string block = ExportBytes(record, runOn);
    int reason = 0;
    int slot = InsertPokedBlock(block.data(), block.size(), &reason);
    ASSERT_GE(slot, 0) << reason;
    ScopedTempFolder folder;
    std::string path = folder.Path() + "\\run-on.txt";
    ASSERT_TRUE(WriteFileBytes(path, runOn));
    int appended = 0;
    for (int i = 0; i < 15; ++i)
        appended += InsertFileIntoZettly(path.c_str(), INSERT_APPEND, slot) == 0;
    for (const MessageBoxRecorder::Box &box : boxes.Boxes())
        EXPECT_TRUE(box.text == TEXT_TOO_MUCH_LAYOUT || box.text == TEXT_TOO_MUCH_MEMORY)
            << box.text;
    EXPECT_EQ((size_t)appended + boxes.Boxes().size(), 15u);
    HWND note = ZettlyTable[slot].window;
    double narrowed = ProcessorMsOf(note, [&] { MoveWindow(note, 100, 100, 100, 150, TRUE); });
    EXPECT_LE(narrowed, ScaledWait(LAYOUT_PROCESSOR_BUDGET_MS))
        << appended << " appends taken, " << GetWindowTextLengthA(ZettlyTable[slot].editWindow)
        << " characters";
}

TEST_F(OutsideLayout, AHelperLostAndAPlainRetryStillAnswerWithinTheSendersWait)
{
    MessageBoxRecorder boxes;
    // Each text's first helper is lost after most of the start deadline,
    // as Wine now and then loses a process it is starting; the next takes
    // the text and answers near its deadline, refusing the rich text, so
    // that the text is tried again as plain text, where the same happens.
    std::string seam = WindowsPath(STUCK_LAYOUT_HELPER_EXE);
    LayoutHelperSettings settings = scaled;
    settings.program = seam.c_str();
    SetLayoutHelperSettings(&settings);
    ScopedTempFolder marks;
    ScopedEnvironment folder("ZT_SEAM_FOLDER", marks.Path());
    ScopedEnvironment lost("ZT_SEAM_LOST_MS", std::to_string(settings.startDeadlineMs - 1000));
    ScopedEnvironment late("ZT_SEAM_ANSWER_MS", std::to_string(settings.answerDeadlineMs - 1000));
    std::string block = ExportBytes(TitledRecord("handed over"), "{\\rtf1 handed over\\par}");
    int reason = 0;
    DWORD begun = GetTickCount();
    int slot = InsertPokedBlock(block.data(), block.size(), &reason);
    DWORD spent = GetTickCount() - begun;
    EXPECT_LE(spent, settings.wholeAnswerMs + 2000);
    EXPECT_LT(spent, ScaledWait(DDE_POKE_TIMEOUT_MS)) << "the sender gave up first";
    EXPECT_TRUE(slot >= 0 || reason == RICH_TEXT_NOT_LAID_OUT) << reason;
    EXPECT_TRUE(PumpUntil([] { return !StartedProcessRuns("zt_stuck_layout_helper.exe"); },
                          ScaledWait(15000)))
        << "a helper was left running";
}
