// Replace All and Syntax Format on large notes: the program's own commands on
// notes made as the program makes them (line/column indicator, edit toolbar,
// focus), beside references in the same run: the same loops on a bare
// rich-edit control made as a note's but without the note's subclass, with
// its painting held off as the program holds it and without that, and the
// control's own cost of the edits (each match selected and replaced or
// formatted, nothing else). Each run ends when the control has painted the
// result. Not a test: run it by hand under Wine
//
//   build/win64/wine-run build/win64/tests/app/editing/edit_loops_benchmark.exe [runs] [--short] [--full]
//
// Every edit makes Wine's control lay out the edited paragraph again, so in
// one long paragraph each edit costs what that paragraph's layout costs. The
// long note therefore holds the text to replace or colour only a few times
// ("planted" below), spread over the whole paragraph, and its figures per
// edit are multiplied out to the 4,178 of the real note; "--full" also runs
// the real note's 4,178 edits, through the program only (at the control's
// cost per edit, about half an hour each); "--short" runs only the short note.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>
#include <richedit.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/note_editor/editor_ids.h"
#include "core/notes_table/rich_text_stream.h"
#include "editing/exchange/layout_helper.h"
#include "editing/find_replace.h"
#include "editing/redraw_hold.h"
#include "editing/syntax_config.h"
#include "editing/syntax_richedit.h"
#include "editing_notes.h"
#include "test_support.h"

namespace {

const char Sentence[] = "The quick brown fox jumps over the lazy dog. ";
enum { SENTENCE_LENGTH = sizeof Sentence - 1, LONG_NOTE_SENTENCES = 4178, PLANTED = 24 };
enum { NOTE_WIDTH = 300, NOTE_HEIGHT = 200 };

// A language for the planted runs: its one operator is the planted word.
const char PlantedLanguage[] = "\n{Planted}\nOP|1||128,0,128|elk\n";

struct Cost {
    double wall = 0, processor = 0;
};

struct Clock {
    double wall = MillisecondsNow(), processor = ThreadProcessorMs();
    Cost Read() const
    {
        return Cost{MillisecondsNow() - wall, ThreadProcessorMs() - processor};
    }
};

// Handles messages until none has come for 100 ms: what a run left to paint
// belongs to that run, not to the next one's timing.
void Settle()
{
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT) == WAIT_TIMEOUT)
            return;
    }
}

// ---------------------------------------------------------------- the notes' texts

struct Shape {
    const char *name;
    int paragraphs;
    int sentences; // each
    bool wrap;
};

// Sentences with "fox" in each; with planted > 0, "fox" is "elk" in that many
// sentences spread evenly over each paragraph and "cow" elsewhere.
std::string Paragraph(int sentences, int planted)
{
    std::string text;
    text.reserve((size_t)sentences * SENTENCE_LENGTH);
    for (int i = 0; i < sentences; ++i) {
        std::string s = Sentence;
        if (planted > 0)
            s.replace(16, 3, i % (sentences / planted) == sentences / planted / 2 ? "elk" : "cow");
        text += s;
    }
    return text;
}

std::string PlainText(const Shape &shape, int planted)
{
    std::string text;
    for (int p = 0; p < shape.paragraphs; ++p) {
        if (p)
            text += "\r\n";
        text += Paragraph(shape.sentences, planted);
    }
    return text;
}

// As a note from outside reaches the control: rich text in the program's
// writer's manner, one font, plain paragraphs.
std::string RichText(const std::string &plain)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                      "{\\colortbl;\\red0\\green0\\blue0;}\\pard\\plain\\f0\\fs20\\cf1 ";
    for (char c : plain) {
        if (c == '\r')
            continue;
        rtf += c == '\n' ? "\\par " : std::string(1, c);
    }
    return rtf + "}";
}

std::string Replaced(std::string text, const char *what, const char *with)
{
    size_t n = std::strlen(what), at = 0;
    while ((at = text.find(what, at)) != std::string::npos) {
        text.replace(at, n, with);
        at += std::strlen(with);
    }
    return text;
}

int Count(const std::string &text, const char *what)
{
    int n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += std::strlen(what))
        ++n;
    return n;
}

// ---------------------------------------------------------------- the controls

// The window tests' notes, set up as they set them up, outside a test.
struct BenchmarkNotes : EditingNotes {
    void TestBody() override {}
    void Prepare()
    {
        SetUpTestSuite();
        SetUp();
        ZettlyInfo.lineColumnInfo = 1;
        ZettlyInfo.syntaxBlockFormat = 0;
    }
    using EditingNotes::NewNote;
};
BenchmarkNotes *Notes;

// The text in, the caret at the start, the control focused and painted.
HWND Filled(HWND edit, const std::string &rtf)
{
    StreamRichTextIn(edit, rtf.data(), rtf.size());
    CHARRANGE start = {0, 0};
    SendMessageA(edit, EM_EXSETSEL, 0, (LPARAM)&start);
    SetFocus(edit);
    Settle();
    return edit;
}

HWND NewNote(const Shape &shape, const std::string &rtf)
{
    ZettlyTable[ZETTLY_DEFAULT_SLOT].wordWrap = shape.wrap ? 1 : 0;
    int slot = Notes->NewNote(100, 100, NOTE_WIDTH, NOTE_HEIGHT);
    return slot < 0 ? nullptr : Filled(ZettlyTable[slot].editWindow, rtf);
}

// The control as a note makes it (styles, place, font, margins, limit, links,
// wrap, colour), in a frame such as the note's, without the note's subclass:
// as the layout helper makes it.
HWND NewBareControl(const Shape &shape, const std::string &rtf)
{
    ZettlyRecord z = ZettlyTable[ZETTLY_DEFAULT_SLOT];
    z.wordWrap = shape.wrap ? 1 : 0;
    z.windowRect = ZettlyRect{100, 100, 100 + NOTE_WIDTH, 100 + NOTE_HEIGHT};
    HWND edit;
    // The last control's font: that control is gone.
    static HFONT font;
    if (font)
        DeleteObject(font);
    HWND frame = MakeNoteFrame(z, &edit, &font);
    if (!edit)
        return nullptr;
    SendMessageA(edit, EM_SETBKGNDCOLOR, 0, z.backColour);
    ShowWindow(frame, SW_SHOWNOACTIVATE);
    return Filled(edit, rtf);
}

void CloseControl(HWND edit)
{
    HWND top = GetAncestor(edit, GA_ROOT);
    DestroyWindow(top);
    Settle();
}

std::string TextOf(HWND edit)
{
    std::string text;
    ReadEditText(edit, &text);
    return text;
}

// ---------------------------------------------------------------- the loops

enum Contender { PROGRAM, BARE_LOOP, BARE_LOOP_PAINTING, CONTROL_ALONE, CONTENDERS };
const char *const ContenderNames[CONTENDERS] = {
    "the program's command on a note", "the same loop, bare control",
    "the same, painting at each scroll", "the control alone"};

// The program's Replace All: the dialog's button, as the user presses it.
void PressReplaceAll(HWND edit, const char *what, const char *with)
{
    int slot = FindZettlyByEdit(edit);
    OpenFindReplaceDialog(ZettlyTable[slot].window, slot, TRUE);
    HWND dialog = FindReplaceWindow();
    SetDlgItemTextA(dialog, edt1, what);
    SetDlgItemTextA(dialog, edt2, with);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(psh2, BN_CLICKED), (LPARAM)GetDlgItem(dialog, psh2));
}

void CloseFindDialog()
{
    HWND dialog = FindReplaceWindow();
    if (dialog)
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     (LPARAM)GetDlgItem(dialog, IDCANCEL));
    Settle();
}

// The least any loop asks of the control: each match selected and replaced.
void ReplaceAlone(HWND edit, const std::vector<long> &matches, const char *with)
{
    long shift = 0, grow = (long)std::strlen(with) - 3;
    for (long at : matches) {
        CHARRANGE range = {at + shift, at + shift + 3};
        SendMessageA(edit, EM_EXSETSEL, 0, (LPARAM)&range);
        SendMessageA(edit, EM_REPLACESEL, TRUE, (LPARAM)with);
        shift += grow;
    }
}

void FormatAlone(HWND edit, const std::vector<long> &matches, long length)
{
    CHARFORMAT2A format = {};
    format.cbSize = sizeof format;
    format.dwMask = CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
    format.crTextColor = RGB(128, 0, 128);
    for (long at : matches) {
        CHARRANGE range = {at, at + length};
        SendMessageA(edit, EM_EXSETSEL, 0, (LPARAM)&range);
        SendMessageA(edit, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&format);
    }
}

// The program's Syntax Format over the whole text, as the menu runs it.
void FormatProgram(HWND edit, int language)
{
    CHARRANGE all = {0, -1};
    SendMessageA(edit, EM_EXSETSEL, 0, (LPARAM)&all);
    SendMessageA(edit, WM_COMMAND, CMD_EDIT_SYNTAX_FIRST + language, 0);
}

struct Figures {
    std::vector<double> wall[CONTENDERS], processor[CONTENDERS];
    int edits[CONTENDERS] = {};
    bool sameText = true;
};

enum Task { REPLACE_ALL, SYNTAX_FORMAT };

// One run of one contender on a fresh control of the shape.
Cost RunOnce(Task task, Contender who, const Shape &shape, const std::string &plain,
             const char *what, int language, bool *sameText)
{
    std::string rtf = RichText(plain);
    HWND edit = who == PROGRAM ? NewNote(shape, rtf) : NewBareControl(shape, rtf);
    if (!edit) {
        std::printf("could not make the control\n");
        std::exit(1);
    }
    std::string before = TextOf(edit);
    long length = (long)std::strlen(what);
    std::vector<long> matches;
    for (size_t at = 0; (at = before.find(what, at)) != std::string::npos; at += length)
        matches.push_back((long)at);
    Clock clock;
    // As the program holds it; the painting loop shows what that saves.
    bool held = who == BARE_LOOP || who == CONTROL_ALONE ? HoldRedraw(edit) : false;
    if (task == REPLACE_ALL) {
        if (who == PROGRAM) {
            PressReplaceAll(edit, what, "cat");
        } else if (who == BARE_LOOP || who == BARE_LOOP_PAINTING) {
            RichEditText text(edit);
            ReplaceAllIn(&text, FindRequest{FR_DOWN, what, "cat"});
        } else {
            ReplaceAlone(edit, matches, "cat");
        }
    } else {
        if (who == PROGRAM) {
            FormatProgram(edit, language);
        } else if (who == BARE_LOOP || who == BARE_LOOP_PAINTING) {
            RichEditSyntaxText text(edit);
            FormatSyntaxRange(CurrentSyntaxTable(), &text, language, 0, -1, RGB(255, 255, 200));
        } else {
            FormatAlone(edit, matches, length);
        }
    }
    ReleaseRedraw(edit, held);
    // Until the note shows the result.
    UpdateWindow(edit);
    Cost cost = clock.Read();
    if (task == REPLACE_ALL && TextOf(edit) != Replaced(before, what, "cat"))
        *sameText = false;
    if (who == PROGRAM)
        CloseFindDialog();
    CloseControl(edit);
    return cost;
}

void Measure(Task task, const Shape &shape, const std::string &plain, const char *what,
             int language, int runs, Figures *f)
{
    for (int c = 0; c < CONTENDERS; ++c)
        f->edits[c] = Count(plain, what);
    for (int run = 0; run < runs; ++run)
        for (int c = 0; c < CONTENDERS; ++c) {
            // Alternated, so that the machine's drift falls on all alike.
            int who = run % 2 ? CONTENDERS - 1 - c : c;
            Cost cost = RunOnce(task, (Contender)who, shape, plain, what, language, &f->sameText);
            f->wall[who].push_back(cost.wall);
            f->processor[who].push_back(cost.processor);
        }
}

void Print(const char *task, const Shape &shape, const Figures &f, int realEdits)
{
    std::printf("\n%s, %s, word wrap %s: %d edits a run\n", task, shape.name,
                shape.wrap ? "on" : "off", f.edits[0]);
    std::printf("  %-34s %10s %10s %12s %12s", "", "wall ms", "cpu ms", "ms/edit wall",
                "ms/edit cpu");
    if (realEdits)
        std::printf(" %14s", "at 4,178 edits");
    std::printf("\n");
    double control = MedianOf(f.wall[CONTROL_ALONE]);
    for (int c = 0; c < CONTENDERS; ++c) {
        double wall = MedianOf(f.wall[c]), cpu = MedianOf(f.processor[c]);
        int n = f.edits[c] ? f.edits[c] : 1;
        std::printf("  %-34s %10.0f %10.0f %12.2f %12.2f", ContenderNames[c], wall, cpu,
                    wall / n, cpu / n);
        if (realEdits)
            std::printf(" %12.0f s", wall / n * realEdits / 1000);
        std::printf("   x%.2f of the control alone\n", control > 0 ? wall / control : 0);
    }
    if (!f.sameText)
        std::printf("  THE TEXTS DIFFER from the expected replacement\n");
}

void PrepareProgram()
{
    static BenchmarkNotes notes;
    Notes = &notes;
    notes.Prepare();
}

// The shipped languages and the planted one, from a file of their own.
int LoadLanguages()
{
    std::ifstream shipped(SHIPPED_SYNTAX_CFG, std::ios::binary);
    std::stringstream all;
    all << shipped.rdbuf() << PlantedLanguage;
    char folder[MAX_PATH], path[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    GetTempFileNameA(folder, "zts", 0, path);
    std::ofstream(path, std::ios::binary) << all.str();
    int loaded = LoadSyntaxConfig(path);
    DeleteFileA(path);
    return loaded == 0 ? SyntaxLanguageCount() - 1 : -1;
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 3;
    bool full = false, onlyShort = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--full") == 0)
            full = true;
        else if (std::strcmp(argv[i], "--short") == 0)
            onlyShort = true;
        else if (std::atoi(argv[i]) > 0)
            runs = std::atoi(argv[i]);
    }
    PrepareProgram();
    int planted = LoadLanguages();
    if (planted < 0) {
        std::printf("could not load %s\n", SHIPPED_SYNTAX_CFG);
        return 1;
    }
    std::printf("Replace All and Syntax Format (C/C++; on the long note a language whose\n"
                "operator is the planted word), median of %d runs; wall and this thread's\n"
                "processor time until the control has painted the result. The bare control\n"
                "is made as a note's, without the note's subclass; its painting is held off\n"
                "during the loops as the program holds it, but for the row that paints at\n"
                "each scroll. The control alone: each match selected and replaced or\n"
                "formatted, nothing else.\n",
                runs);

    const Shape shapes[] = {
        {"one paragraph of 188,010 characters", 1, LONG_NOTE_SENTENCES, false},
        {"one paragraph of 188,010 characters", 1, LONG_NOTE_SENTENCES, true},
        {"24 KB in 25 paragraphs", 25, 21, false},
        {"24 KB in 25 paragraphs", 25, 21, true},
    };
    for (const Shape &shape : shapes) {
        bool longNote = shape.paragraphs == 1;
        if (longNote && onlyShort)
            continue;
        std::string plain = PlainText(shape, longNote ? PLANTED : 0);
        const char *what = longNote ? "elk" : "fox";
        int language = longNote ? planted : 0;
        Figures replace, format;
        Measure(REPLACE_ALL, shape, plain, what, 0, runs, &replace);
        Print("Replace All", shape, replace, longNote ? LONG_NOTE_SENTENCES : 0);
        // C/C++ colours the sentences' full stops: its only tokens in them.
        Measure(SYNTAX_FORMAT, shape, plain, longNote ? what : ".", language, runs, &format);
        Print("Syntax Format", shape, format, longNote ? LONG_NOTE_SENTENCES : 0);
        std::fflush(stdout);
    }

    if (full) {
        Shape shape = shapes[0];
        std::string plain = PlainText(shape, 0);
        bool same = true;
        Cost replace = RunOnce(REPLACE_ALL, PROGRAM, shape, plain, "fox", 0, &same);
        Cost format = RunOnce(SYNTAX_FORMAT, PROGRAM, shape, plain, "fox", 0, &same);
        std::printf("\nThe real note (%s, word wrap off, 4,178 \"fox\"), the program only:\n"
                    "  Replace All %.1f s (cpu %.1f s)%s; Syntax Format (C/C++) %.1f s (cpu %.1f s)\n",
                    shape.name, replace.wall / 1000, replace.processor / 1000,
                    same ? "" : ", THE TEXT DIFFERS", format.wall / 1000, format.processor / 1000);
    }
    FreeSyntaxConfig();
    return 0;
}
