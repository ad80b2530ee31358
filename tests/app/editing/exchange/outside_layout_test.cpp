// Notes from outside are laid out apart first, by a helper process, and
// taken as they are when they laid out within the budget: ordinary notes of
// every kind arrive wrapped with their formats, the shapes that froze the
// program are answered in time while the program goes on answering, and a
// helper that never answers is ended at the deadline.
#include <gtest/gtest.h>

#include <richedit.h>

#include <atomic>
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

using namespace notes_test;

namespace {

class OutsideLayout : public NotesFileCase {
protected:
    void SetUp() override
    {
        NotesFileCase::SetUp();
        // Emulation stretches the helper's start and the control's work alike.
        LayoutHelperSettings scaled = {nullptr, ScaledWait(LAYOUT_START_DEADLINE_MS),
                                       ScaledWait(LAYOUT_ANSWER_DEADLINE_MS),
                                       ScaledWait(LAYOUT_PROCESSOR_BUDGET_MS),
                                       LAYOUT_MEMORY_BUDGET_BYTES};
        SetLayoutHelperSettings(&scaled);
        ZettlyTable[ZETTLY_DEFAULT_SLOT].wordWrap = 1;
        ZettlyTable[ZETTLY_DEFAULT_SLOT].vertScroll = 1;
    }
    void TearDown() override
    {
        SetLayoutHelperSettings(nullptr);
        NotesFileCase::TearDown();
    }
    int SlotTitled(const std::string &title)
    {
        for (int slot = 0; slot <= ZETTLY_LAST_NOTE_SLOT; ++slot)
            if (ZettlyTable[slot].window && title == ZettlyTable[slot].title)
                return slot;
        return -1;
    }
};

struct Language {
    const char *name;
    std::vector<std::u16string> words;
    const char *separator; // between words: none in Chinese and Japanese
    int charset;           // the RTF font's
};

const Language English = {
    "English",
    {u"the", u"note", u"says", u"that", u"a", u"meeting", u"moved", u"to", u"Friday,", u"and",
     u"nobody", u"knew", u"why.", u"It", u"did"},
    " ", 0};
const Language German = {
    "German",
    {u"sch\u00f6n", u"Stra\u00dfe", u"M\u00fcller", u"\u00c4pfel", u"gr\u00fc\u00dfen",
     u"\u00fcber", u"und", u"die", u"Br\u00fccke,", u"hei\u00df."},
    " ", 0};
const Language French = {
    "French",
    {u"l'\u00e9t\u00e9", u"d\u00e9j\u00e0", u"fen\u00eatre", u"o\u00f9", u"gar\u00e7on",
     u"tr\u00e8s", u"bient\u00f4t", u"la", u"de", u"caf\u00e9,", u"No\u00ebl."},
    " ", 0};
const Language Polish = {
    "Polish",
    {u"za\u017c\u00f3\u0142\u0107", u"g\u0119\u015bl\u0105", u"ja\u017a\u0144", u"w", u"nie",
     u"dzi\u015b,", u"jutro.", u"spotkanie"},
    " ", 238};
const Language Vietnamese = {
    "Vietnamese",
    {u"Vi\u1ec7t", u"Nam", u"ng\u01b0\u1eddi", u"\u0111\u1eb9p,", u"h\u00f4m", u"nay", u"tr\u1eddi",
     u"n\u1eafng."},
    " ", 163};
const Language Russian = {
    "Russian",
    {u"\u043f\u0440\u0438\u0432\u0435\u0442", u"\u043c\u0438\u0440,",
     u"\u0441\u0435\u0433\u043e\u0434\u043d\u044f", u"\u0432\u0441\u0442\u0440\u0435\u0447\u0430",
     u"\u0432", u"\u043f\u044f\u0442\u043d\u0438\u0446\u0443.", u"\u0438"},
    " ", 204};
const Language Greek = {
    "Greek",
    {u"\u03ba\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1", u"\u03ba\u03cc\u03c3\u03bc\u03b5,",
     u"\u03c3\u03ae\u03bc\u03b5\u03c1\u03b1", u"\u03ba\u03b1\u03b9", u"\u03b1\u03cd\u03c1\u03b9\u03bf."},
    " ", 161};
const Language Chinese = {
    "Chinese",
    {u"\u4eca\u5929", u"\u6211\u4eec", u"\u53bb\u5317\u4eac\uff0c", u"\u5f00\u4f1a\u3002",
     u"\u5929\u6c14", u"\u5f88\u597d"},
    "", 134};
const Language Japanese = {
    "Japanese",
    {u"\u4eca\u65e5\u306f", u"\u5929\u6c17\u304c", u"\u3088\u3044\u3067\u3059\u3002",
     u"\u30c6\u30b9\u30c8", u"\u4f1a\u8b70\u3001", u"\u6771\u4eac"},
    "", 128};
const Language Hindi = {
    "Hindi",
    {u"\u0928\u092e\u0938\u094d\u0924\u0947", u"\u0926\u0941\u0928\u093f\u092f\u093e,",
     u"\u0906\u091c", u"\u092e\u094c\u0938\u092e", u"\u0905\u091a\u094d\u091b\u093e",
     u"\u0939\u0948\u0964"},
    " ", 0};

const Language Arabic = {
    "Arabic",
    {u"\u0645\u0631\u062d\u0628\u0627", u"\u0627\u0644\u0639\u0627\u0644\u0645\u060c",
     u"\u0627\u0644\u064a\u0648\u0645", u"\u0627\u062c\u062a\u0645\u0627\u0639", u"\u0641\u064a",
     u"\u0627\u0644\u0633\u0627\u0639\u0629", u"\u0627\u0644\u0639\u0627\u0634\u0631\u0629."},
    " ", 178};
const Language Hebrew = {
    "Hebrew",
    {u"\u05e9\u05dc\u05d5\u05dd", u"\u05e2\u05d5\u05dc\u05dd,", u"\u05d4\u05d9\u05d5\u05dd",
     u"\u05e4\u05d2\u05d9\u05e9\u05d4", u"\u05d1\u05e9\u05e2\u05d4", u"\u05e2\u05e9\u05e8."},
    " ", 177};
const Language Thai = {
    "Thai",
    {u"\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35", u"\u0e27\u0e31\u0e19\u0e19\u0e35\u0e49",
     u"\u0e1b\u0e23\u0e30\u0e0a\u0e38\u0e21", u"\u0e17\u0e35\u0e48\u0e1a\u0e49\u0e32\u0e19"},
    " ", 222};
const Language Korean = {
    "Korean",
    {u"\uc548\ub155\ud558\uc138\uc694", u"\uc624\ub298", u"\ud68c\uc758\ub294",
     u"\uc5f4\uc2dc\uc5d0", u"\uc788\uc2b5\ub2c8\ub2e4."},
    " ", 129};
const Language Tamil = {
    "Tamil",
    {u"\u0bb5\u0ba3\u0b95\u0bcd\u0b95\u0bae\u0bcd", u"\u0b87\u0ba9\u0bcd\u0bb1\u0bc1",
     u"\u0b95\u0bc2\u0b9f\u0bcd\u0b9f\u0bae\u0bcd.", u"\u0ba8\u0bbe\u0bb3\u0bc8"},
    " ", 0};
const Language Chat = {
    "Chat",
    {u"ok", u"\xd83d\xdc4d", u"see", u"you", u"at", u"5", u"\xd83c\xdf89", u"lol",
     u"\xd83d\xde00", u"sure!"},
    " ", 0};

// Paragraphs of about length characters, count of them.
std::vector<std::u16string> Paragraphs(const Language &language, size_t count, size_t length)
{
    std::vector<std::u16string> paragraphs;
    size_t i = 0;
    std::u16string separator(language.separator, language.separator + std::strlen(language.separator));
    for (size_t p = 0; p < count; ++p) {
        std::u16string paragraph;
        while (paragraph.size() < length) {
            paragraph += language.words[(i * 7 + i / 5) % language.words.size()] + separator;
            ++i;
        }
        paragraphs.push_back(paragraph);
    }
    return paragraphs;
}

size_t Units(const std::vector<std::u16string> &paragraphs)
{
    size_t units = 0;
    for (const std::u16string &p : paragraphs)
        units += p.size();
    return units;
}

std::string Encoded(const std::u16string &text, UINT codePage)
{
    int bytes = WideCharToMultiByte(codePage, 0, (const wchar_t *)text.data(), (int)text.size(),
                                    nullptr, 0, nullptr, nullptr);
    std::string out((size_t)(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        WideCharToMultiByte(codePage, 0, (const wchar_t *)text.data(), (int)text.size(), &out[0],
                            bytes, nullptr, nullptr);
    return out;
}

// A text file in a code page, or in UTF-8, with CR LF after each paragraph.
std::string TextFile(const std::vector<std::u16string> &paragraphs, UINT codePage)
{
    std::string text;
    for (const std::u16string &p : paragraphs)
        text += Encoded(p, codePage) + "\r\n";
    return text;
}

// RTF as a word processor writes it: tables of fonts, colours and styles,
// paragraph formats, each paragraph opening with a bold word and holding a
// red one, characters beyond ASCII as \u with a fallback.
std::string WordProcessorRtf(const Language &language, const std::vector<std::u16string> &paragraphs)
{
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033"
                      "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset" +
                      std::to_string(language.charset) +
                      " Arial Unicode MS;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
                      "{\\stylesheet{\\s0\\snext0 Normal;}}\r\n"
                      "{\\*\\generator Writer 10.0.19041}\\viewkind4\\uc1\r\n";
    for (const std::u16string &p : paragraphs) {
        rtf += "\\pard\\sa200\\sl276\\slmult1\\f1\\fs22\\lang1033 {\\b Bold} ";
        for (size_t i = 0; i < p.size(); ++i) {
            if (i == p.size() / 2)
                rtf += "\\cf1 Red\\cf0 ";
            char16_t c = p[i];
            if (c < 0x80)
                rtf += (char)c;
            else
                rtf += "\\u" + std::to_string((int)(int16_t)c) + "?";
        }
        rtf += "\\par\r\n";
    }
    return rtf + "}\r\n";
}

struct Ordinary {
    std::string name;
    std::string bytes;
    size_t characters; // at least, as the control counts them
    bool rich;
};

std::vector<Ordinary> OrdinaryNotes(void)
{
    std::vector<Ordinary> notes;
    auto text = [&](const char *name, const Language &l, size_t count, size_t length, UINT cp) {
        std::vector<std::u16string> p = Paragraphs(l, count, length);
        std::string bytes = TextFile(p, cp);
        // A multi-byte page's characters are fewer than its bytes.
        notes.push_back({name, bytes, cp == CP_UTF8 || cp == 932 ? Units(p) : bytes.size() - 2 * count,
                         false});
    };
    auto rich = [&](const char *name, const Language &l, size_t count, size_t length) {
        std::vector<std::u16string> p = Paragraphs(l, count, length);
        notes.push_back({name, WordProcessorRtf(l, p), Units(p), true});
    };
    rich("English, 10 paragraphs of 2,000, RTF.rtf", English, 10, 2000);
    rich("a diary a paragraph a week, RTF.rtf", English, 12, 1650);
    text("English, 100 KB in paragraphs of 300.txt", English, 330, 300, 1252);
    text("English, 2,000.txt", English, 10, 2000, 1252);
    text("German, 1,000.txt", German, 20, 1000, 1252);
    rich("French, 300, RTF.rtf", French, 60, 300);
    text("Polish, cp1250, 2,000.txt", Polish, 10, 2000, 1250);
    rich("Vietnamese, 600, RTF.rtf", Vietnamese, 30, 600);
    text("Russian, cp1251, 600.txt", Russian, 33, 600, 1251);
    text("Russian, UTF-8, 1,000.txt", Russian, 10, 1000, CP_UTF8);
    rich("Greek, 1,000, RTF.rtf", Greek, 12, 1000);
    rich("Chinese, 300, RTF.rtf", Chinese, 20, 300);
    text("Japanese, cp932, 2,000 bytes.txt", Japanese, 7, 1000, 932);
    text("Hindi, UTF-8, 600.txt", Hindi, 10, 600, CP_UTF8);
    // Right-to-left paragraphs as a word processor marks them.
    auto rightToLeft = [&](const char *name, const Language &l, size_t count, size_t length) {
        rich(name, l, count, length);
        std::string &rtf = notes.back().bytes;
        for (size_t at = 0; (at = rtf.find("\\pard\\sa200", at)) != std::string::npos; at += 4)
            rtf.replace(at, 5, "\\pard\\rtlpar\\qr");
    };
    rightToLeft("Arabic, right to left, 600, RTF.rtf", Arabic, 20, 600);
    text("Arabic, cp1256, 1,000.txt", Arabic, 10, 1000, 1256);
    rightToLeft("Hebrew, right to left, 1,000, RTF.rtf", Hebrew, 10, 1000);
    text("Hebrew, UTF-8, 600.txt", Hebrew, 20, 600, CP_UTF8);
    text("Thai, cp874, 600.txt", Thai, 20, 600, 874);
    text("Korean, UTF-8, 1,000.txt", Korean, 10, 1000, CP_UTF8);
    text("Tamil, UTF-8, 600.txt", Tamil, 20, 600, CP_UTF8);
    text("a chat with emoji, UTF-8.txt", Chat, 60, 80, CP_UTF8);
    // An emoji is two UTF-16 units, which the ANSI count may take as one.
    notes.back().characters /= 2;
    return notes;
}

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
    std::string block = ExportBytes(record, TextFile(Paragraphs(English, 60, 2500), 1252));
    int reason = 0;
    int slot = InsertPokedBlock(block.data(), block.size(), &reason);
    if (slot < 0) {
        EXPECT_TRUE(reason == RICH_TEXT_TOO_MUCH_LAYOUT || reason == RICH_TEXT_TOO_MUCH_MEMORY)
            << reason;
        return;
    }
    EXPECT_EQ(reason, 0);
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
    LayoutHelperSettings settings = {stuck.c_str(), ScaledWait(LAYOUT_START_DEADLINE_MS), deadline,
                                     LAYOUT_PROCESSOR_BUDGET_MS, LAYOUT_MEMORY_BUDGET_BYTES};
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
