// What laying a note's text out apart costs. For the ordinary notes the
// tests import and for shapes of text a note may get from outside: the wall
// time until the helper answered (its start included), the processor time
// of the layout and its dearest screen, the screens it drew and what drawing
// them all took, the memory it measured, and, for the texts it took, the same
// text put into a note-like control in this process and drawn once, the
// reference. Then Import All of 50 files: one helper laying the texts out in
// turn beside a helper for each. Not a test: run it by hand under Wine
//
//   build/win64/wine-run build/win64/tests/app/editing/exchange/outside_layout_benchmark.exe [filter]
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/core_ids.h"
#include "core/notes_table/zettly_slots.h"
#include "editing/exchange/layout_helper.h"
#include "editing/exchange/layout_request.h"
#include "editing/exchange/outside_layout.h"
#include "editing/exchange/outside_text.h"
#include "editing/exchange/text_into_editor.h"
#include "ordinary_notes.h"
#include "test_support.h"

namespace {

std::string Repeat(const std::string &piece, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

std::string Prose(size_t length)
{
    static const char *const Words[] = {"the ",    "note ",   "says ",  "that ", "a ",
                                        "meeting ", "moved ", "to ",    "friday, ", "and ",
                                        "nobody ", "knew ",  "why. ", "it ",    "did "};
    std::string text;
    for (size_t i = 0; text.size() < length; ++i)
        text += Words[(i * 7 + i / 3) % (sizeof Words / sizeof *Words)];
    text.resize(length);
    return text;
}

std::string Paragraphs(size_t count, size_t length, const char *end)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += Prose(length) + end;
    return text;
}

struct Shape {
    const char *name;
    int way;
    bool wrap;
    std::string text;
};

// Lines of ordinary prose, each ended.
std::string Lines(size_t count)
{
    return Paragraphs(count, 40, "\\par\n");
}

Shape Shapes[] = {
    {"20 KB RTF, 600-char paragraphs", TEXT_WAY_RICH, true,
     "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + Paragraphs(34, 600, "\\par\n") + "}"},
    {"20 KB text, 2,000-char paragraphs", TEXT_WAY_PLAIN, true, Paragraphs(10, 2000, "\r\n")},
    {"100 KB text, 300-char paragraphs", TEXT_WAY_PLAIN, true, Paragraphs(330, 300, "\r\n")},
    {"1 MB text, 300-char paragraphs", TEXT_WAY_PLAIN, true, Paragraphs(3300, 300, "\r\n")},
    {"one paragraph of 20,000 letters", TEXT_WAY_PLAIN, true,
     Repeat("abcdefg hijk lmnop ", 20000 / 19)},
    {"table cell \\fs3276 unwrapped", TEXT_WAY_RICH, false,
     "{\\rtf1\\fs3276\\trowd\\cellx15\\intbl " + std::string(1500, 'a') + "\\cell\\row}"},
    {"table cell \\fs3276 unwrapped, 200 letters", TEXT_WAY_RICH, false,
     "{\\rtf1\\fs3276\\trowd\\cellx15\\intbl " + std::string(200, 'a') + "\\cell\\row}"},
    {"digits, \\line every 10, unwrapped", TEXT_WAY_RICH, false,
     "{\\rtf1 " + Repeat("1234567890\\line ", 12468) + "}"},
    {"LRM and RLM in turn, 2,000", TEXT_WAY_RICH, false,
     "{\\rtf1 " + Repeat("\\u8206?\\u8207?", 2000) + "}"},
    {"LRM and RLM in turn, 10,000", TEXT_WAY_RICH, false,
     "{\\rtf1 " + Repeat("\\u8206?\\u8207?", 10000) + "}"},
    {"60 lines, then 10,000 LRM and RLM, unwrapped", TEXT_WAY_RICH, false,
     "{\\rtf1 " + Lines(60) + Repeat("\\u8206?\\u8207?", 10000) + "}"},
    {"2,218 paragraphs of LRM and RLM, unwrapped", TEXT_WAY_RICH, false,
     "{\\rtf1 " + Repeat(Repeat("\\u8206?\\u8207?", 25) + "\\par ", 2218) + "}"},
    {"a run-on paragraph of 37,500, wrapped", TEXT_WAY_PLAIN, true,
     Repeat("abcdefg hijk lmnop ", 37500 / 19)},
};

ZettlyRecord NoteRecord(bool wrap)
{
    ZettlyRecord record;
    FillDefaultRecord(&record, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    record.windowRect.bottom = record.windowRect.top + 150;
    record.wordWrap = wrap ? 1 : 0;
    record.vertScroll = 1;
    return record;
}

// The text put into a note-like control here and drawn once, as the helper
// does: processor time, and wall time.
double InPlace(const Shape &s, double *wall)
{
    HWND edit;
    HFONT font;
    HWND frame = MakeNoteFrame(NoteRecord(s.wrap), &edit, &font);
    double start = ThreadProcessorMs(), begun = MillisecondsNow();
    PutTextIntoEditor(edit, s.way, s.text.data(), s.text.size());
    DrawEditorOnce(edit);
    double spent = ThreadProcessorMs() - start;
    *wall = MillisecondsNow() - begun;
    DestroyWindow(frame);
    DeleteObject(font);
    return spent;
}

const char *VerdictName(int verdict)
{
    static const char *const Names[] = {"no answer", "taken", "too slow", "too large",
                                        "refused by the control", "bad request"};
    return verdict >= 0 && verdict <= LAYOUT_BAD_REQUEST ? Names[verdict] : "?";
}

void PrintHeading(void)
{
    std::printf("%-46s %8s %9s %9s %7s %8s %9s %-12s %9s %8s\n", "shape", "bytes", "answer ms",
                "helper ms", "screens", "draw ms", "helper MB", "verdict", "here cpu", "here ms");
}

LayoutFigures Measure(const char *name, const Shape &s)
{
    LayoutFigures figures;
    double begun = MillisecondsNow();
    LayOutApart(nullptr, NoteRecord(s.wrap), s.way, s.text.data(), s.text.size(), nullptr,
                &figures);
    double answer = MillisecondsNow() - begun;
    std::printf("%-46s %8zu %9.0f %9lu %7lu %8lu %9.1f %-12s", name, s.text.size(), answer,
                (unsigned long)figures.milliseconds, (unsigned long)figures.screens,
                (unsigned long)figures.drawingMs, figures.bytes / 1048576.0,
                VerdictName(figures.verdict));
    return figures;
}

// The ordinary notes as an import takes them: rich text as the door wrote
// it again, other text as its plain characters, in a wrapped note.
void MeasureOrdinaryNotes(const char *filter)
{
    double dearestMs = 0, dearestBytes = 0;
    int taken = 0, measured = 0;
    for (const Ordinary &note : OrdinaryNotes()) {
        if (!std::strstr(note.name.c_str(), filter))
            continue;
        OutsideTextPlan plan;
        PlanOutsideText(note.bytes.data(), note.bytes.size(), true, &plan);
        bool rich = plan.richVerdict == RICH_TEXT_OK;
        Shape s = {note.name.c_str(), rich ? TEXT_WAY_RICH : TEXT_WAY_PLAIN, true,
                   rich ? plan.rich : plan.plain};
        LayoutFigures figures = Measure(note.name.c_str(), s);
        std::printf("\n");
        ++measured;
        taken += figures.verdict == LAYOUT_TAKEN;
        dearestMs = figures.milliseconds > dearestMs ? figures.milliseconds : dearestMs;
        dearestBytes = figures.bytes > dearestBytes ? figures.bytes : dearestBytes;
    }
    std::printf("ordinary notes: %d of %d taken; dearest %.0f ms, %.1f MB\n\n", taken, measured,
                dearestMs, dearestBytes / 1048576.0);
}

void MeasureShapes(const char *filter)
{
    for (const Shape &s : Shapes) {
        if (!std::strstr(s.name, filter))
            continue;
        LayoutFigures figures = Measure(s.name, s);
        if (figures.verdict == LAYOUT_TAKEN) {
            double wall;
            double cpu = InPlace(s, &wall);
            std::printf(" %9.0f %8.0f", cpu, wall);
        }
        std::printf("\n");
        std::fflush(stdout);
    }
}

// 50 texts of an Import All: about 4 KB each, laid out by one helper in
// turn, and each by a helper of its own.
void MeasureImportAll(void)
{
    enum { FILES = 50 };
    std::string text = Paragraphs(8, 500, "\r\n");
    ZettlyRecord record = NoteRecord(true);
    double begun = MillisecondsNow();
    LayoutSession session = {};
    int taken = 0;
    for (int i = 0; i < FILES; ++i)
        taken += LayOutApart(&session, record, TEXT_WAY_PLAIN, text.data(), text.size()) == 0;
    long batchHelpers = session.helpersStarted;
    EndLayoutSession(&session);
    double batch = MillisecondsNow() - begun;
    begun = MillisecondsNow();
    long singleHelpers = 0;
    for (int i = 0; i < FILES; ++i) {
        LayoutSession own = {};
        taken += LayOutApart(&own, record, TEXT_WAY_PLAIN, text.data(), text.size()) == 0;
        singleHelpers += own.helpersStarted;
        EndLayoutSession(&own);
    }
    double single = MillisecondsNow() - begun;
    std::printf("\nImport All of %d files of %zu bytes (%d of %d taken):\n", FILES, text.size(),
                taken, 2 * FILES);
    std::printf("  one helper in turn   %7.0f ms, %ld helpers, %5.1f ms a file\n", batch,
                batchHelpers, batch / FILES);
    std::printf("  a helper for each    %7.0f ms, %ld helpers, %5.1f ms a file (%.1fx)\n", single,
                singleHelpers, single / FILES, single / batch);
}

} // namespace

int main(int argc, char **argv)
{
    if (!LoadLibraryA(RICH_EDIT_LIBRARY))
        return 1;
    PrintHeading();
    MeasureOrdinaryNotes(argc > 1 ? argv[1] : "");
    MeasureShapes(argc > 1 ? argv[1] : "");
    if (argc <= 1)
        MeasureImportAll();
    return 0;
}
