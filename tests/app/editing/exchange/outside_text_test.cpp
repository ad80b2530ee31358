// What a note from outside may bring. The cases are shapes measured on
// Wine's rich-edit control, in a note 200 pixels wide: whether each was taken
// within a second as it is, only without word wrap, or not at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/exchange/outside_text.h"
#include "pictures/picture_samples.h"

namespace {

OutsideTextPlan Plan(const std::string &text, bool mayBeRich, bool wordWrap, int fontPixels = 13)
{
    OutsideTextPlan plan;
    PlanOutsideText(text.data(), text.size(), mayBeRich, wordWrap, fontPixels, &plan);
    return plan;
}

std::string Paragraphs(size_t count, size_t length, const char *end = "\r\n")
{
    std::string words;
    while (words.size() < length)
        words += "word ";
    words.resize(length);
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += words + end;
    return text;
}

} // namespace

TEST(OutsideText, LongParagraphsGoInUnwrappedWhenPlainAndNotAtAllWhenRich)
{
    // 100,000 letters wrapped took Wine 15 s and a gigabyte; unwrapped 0.2 s.
    // A paragraph of words with blanks to break at cost as much.
    for (const std::string &text : {std::string(100000, 'a'), Paragraphs(1, 100000)}) {
        OutsideTextPlan plain = Plan(text, false, true);
        EXPECT_EQ(plain.refusal, RICH_TEXT_OK);
        EXPECT_TRUE(plain.wrapOff);
        EXPECT_FALSE(Plan(text, false, false).wrapOff) << "already unwrapped";

        OutsideTextPlan rich = Plan("{\\rtf1 " + text + "}", true, true);
        EXPECT_EQ(rich.richVerdict, RICH_TEXT_OK);
        EXPECT_EQ(rich.refusal, RICH_TEXT_TOO_MUCH_LAYOUT);
        EXPECT_EQ(Plan("{\\rtf1 " + text + "}", true, false).refusal, RICH_TEXT_OK);
    }
    // A word past any real one is left out at the door; the text is taken.
    OutsideTextPlan taken = Plan("{\\rtf1 \\" + std::string(40, 'w') + " x}", true, true);
    EXPECT_EQ(taken.richVerdict, RICH_TEXT_OK);
    EXPECT_EQ(taken.rich.find("www"), std::string::npos);
    EXPECT_EQ(taken.refusal, RICH_TEXT_OK);
}

TEST(OutsideText, NotesOfRealSizeGoInAsTheyAre)
{
    // 20 KB of 400-character paragraphs, wrapped: 0.2 s.
    std::string prose = Paragraphs(50, 400);
    OutsideTextPlan plain = Plan(prose, false, true);
    EXPECT_EQ(plain.refusal, RICH_TEXT_OK);
    EXPECT_FALSE(plain.wrapOff);
    std::string rich =
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + Paragraphs(50, 400, "\\par ") + "}";
    EXPECT_EQ(Plan(rich, true, true).refusal, RICH_TEXT_OK);
    // A paragraph of 2,000 characters: a quarter of a second.
    EXPECT_FALSE(Plan(Paragraphs(1, 2000), false, true).wrapOff);
    // Pictures and tables cost the control little to read: most of a
    // megabyte of picture data around a line of text is taken.
    std::string picture =
        "{\\rtf1{\\pict\\pngblip " + std::string(OUTSIDE_TEXT_BYTES - 100, 'f') + "}x}";
    EXPECT_EQ(Plan(picture, true, true).refusal, RICH_TEXT_OK);
}

TEST(OutsideText, TooLargeOrTooManyParagraphsIsRefused)
{
    std::string huge(OUTSIDE_TEXT_BYTES + 1, 'x');
    EXPECT_EQ(Plan(huge, false, false).refusal, RICH_TEXT_TOO_LARGE);
    EXPECT_EQ(Plan("{\\rtf1 " + huge + "}", true, false).refusal, RICH_TEXT_TOO_LARGE);
    // 60,000 short lines: each paragraph costs Wine its own, 1.5 s unwrapped.
    OutsideTextPlan lines = Plan(Paragraphs(60000, 1, "\n"), false, true);
    EXPECT_EQ(lines.refusal, RICH_TEXT_TOO_MUCH_LAYOUT);
    EXPECT_FALSE(lines.wrapOff);
}

TEST(OutsideText, LargerFontsTakeLessWrappedText)
{
    // 3,000 characters in one paragraph: 0.26 s at 10 pixels, 1.3 s at 144,
    // where a line holds two characters.
    std::string paragraph = Paragraphs(1, 3000);
    EXPECT_FALSE(Plan(paragraph, false, true, 10).wrapOff);
    EXPECT_TRUE(Plan(paragraph, false, true, 144).wrapOff);
    EXPECT_TRUE(Plan(paragraph, false, true, -144).wrapOff) << "a character height";
    // A note made narrower than a new one holds as few characters a line.
    OutsideTextPlan narrow;
    PlanOutsideText(paragraph.data(), paragraph.size(), false, true, 10, &narrow, 40);
    EXPECT_TRUE(narrow.wrapOff);
    std::string rich = "{\\rtf1 " + paragraph + "}";
    EXPECT_EQ(Plan(rich, true, true, 10).refusal, RICH_TEXT_OK);
    EXPECT_EQ(Plan("{\\rtf1\\fs216 " + paragraph + "}", true, true, 10).refusal,
              RICH_TEXT_TOO_MUCH_LAYOUT);
}

namespace {

std::string Times(const std::string &piece, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

} // namespace

TEST(OutsideText, OrdinaryProseAtItsUsualSizesIsTaken)
{
    // 40 paragraphs of 480 characters at 12 points (16 pixels), wrapped, took
    // Wine 0.17-0.23 s and 11 MB; 50 KB of them unwrapped 20 ms.
    std::string prose = Paragraphs(40, 480);
    OutsideTextPlan wrapped = Plan(prose, false, true, -16);
    EXPECT_EQ(wrapped.refusal, RICH_TEXT_OK);
    EXPECT_FALSE(wrapped.wrapOff);
    EXPECT_EQ(Plan("{\\rtf1\\fs24 " + Paragraphs(40, 480, "\\par\n") + "}", true, true).refusal,
              RICH_TEXT_OK);
    EXPECT_EQ(Plan(Paragraphs(105, 480), false, false, -16).refusal, RICH_TEXT_OK);
    EXPECT_EQ(Plan("{\\rtf1 " + Paragraphs(105, 480, "\\par\n") + "}", true, false, -16).refusal,
              RICH_TEXT_OK);
    // One paragraph of 1,769 characters at 50 points: 0.23 s, 15 MB.
    EXPECT_EQ(Plan("{\\rtf1\\fs100 " + Paragraphs(1, 1769, "") + "}", true, true).refusal,
              RICH_TEXT_OK);
    // Dates and times in paragraphs of prose cost little.
    std::string dated = Times("met on 12 May 1999 at 10:30, ", 16) + "\r\n";
    EXPECT_FALSE(Plan(Times(dated, 40), false, true, -16).wrapOff);
}

TEST(OutsideText, DigitsPageBreaksAndTabsAreBoundedAsWineWasMeasuredToTakeThem)
{
    struct Case {
        const char *what;
        std::string text;
        bool mayBeRich;
    };
    // Each took Wine over a second or 200 MB, with word wrap off as on.
    const Case dear[] = {
        {"25,000 nines: 0.3-0.45 s, 100,000 5.3 s", std::string(25000, '9'), false},
        {"\"12345 \" 16,666 times: 3.9 s", Times("12345 ", 16666), false},
        {"\"a9\" 20,000 times: 0.9-1 s", Times("a9", 20000), false},
        {"\"a9\" 20,000 times as RTF", "{\\rtf1 " + Times("a9", 20000) + "}", true},
        {"\"1.\" 12,500 times: 2.2-4 s", Times("1.", 12500), false},
        {"25,000 nines as \\'39 in RTF", "{\\rtf1 " + Times("\\'39", 25000) + "}", true},
        {"100,000 \\page: 2 s, 188 MB", "{\\rtf1 " + Times("\\page ", 100000) + "}", true},
        {"100,000 \\sect: 2.2 s, 188 MB", "{\\rtf1 " + Times("\\sect ", 100000) + "}", true},
        {"50,000 ab\\line: 0.9 s, 100 MB", "{\\rtf1 " + Times("ab\\line ", 50000) + "}", true},
        {"16,000 table rows (10,000 took 0.63 s, 55 MB)",
         "{\\rtf1 " + Times("\\trowd\\cellx1000\\cellx2000\\cellx3000 a\\cell b\\cell c\\cell\\row ", 16000) + "}",
         true},
        {"200,000 tabs unwrapped: over 23 s", "{\\rtf1 " + Times("\\tab ", 200000) + "}", true},
    };
    for (const Case &c : dear) {
        for (bool wordWrap : {false, true}) {
            OutsideTextPlan plan = Plan(c.text, c.mayBeRich, wordWrap);
            EXPECT_EQ(plan.refusal, RICH_TEXT_TOO_MUCH_LAYOUT) << c.what << " wrap " << wordWrap;
        }
    }
    // The same digits broken into lines are cheap: 8,333 lines of ten took 0.36 s.
    EXPECT_EQ(Plan(Times("1234567890\r\n", 8333), false, false).refusal, RICH_TEXT_OK);
}

namespace {

// Text of words cycled from a list, in paragraphs of about length bytes.
std::string Prose(const std::vector<std::string> &words, size_t bytes, size_t length,
                  const char *end = "\r\n")
{
    std::string text, paragraph;
    for (size_t i = 0; text.size() + paragraph.size() < bytes; ++i) {
        paragraph += words[(i * 7 + i / 5) % words.size()] + " ";
        if (paragraph.size() >= length) {
            text += paragraph + end;
            paragraph.clear();
        }
    }
    return text + paragraph;
}

std::string Numbered(size_t count, std::string (*line)(size_t))
{
    std::string text;
    for (size_t i = 1; i <= count; ++i)
        text += line(i) + "\r\n";
    return text;
}

std::string Repeat(const std::string &piece, size_t bytes)
{
    std::string text;
    while (text.size() + piece.size() <= bytes)
        text += piece;
    return text;
}

} // namespace

TEST(OutsideText, CharactersNeverMeasuredCheapArePricedAsTheDearest)
{
    struct Case {
        const char *what;
        std::string text;
        bool mayBeRich;
        bool wrapOnly; // cheap enough unwrapped
        int notePixels;
    };
    std::string latin1Symbols;
    for (size_t i = 0; i < 240000; ++i)
        latin1Symbols += (char)(0x80 + i % 0x40);
    // A bitmap of 2 x 2 the filter makes a whole metafile of.
    std::string dib = "{\\pict\\dibitmap0\\picw2\\pich2 " + HexLines(QuadrantDib()) + "}";
    // Each took Wine over a second of its processor time or 200 MB.
    const Case dear[] = {
        {"\"\\xB9a\" 120,000 times: 256 s", Repeat("\xB9" "a", 240000), false, false, 200},
        {"\"\\xB9a\" 30,000 times: 10.5 s", Repeat("\xB9" "a", 60000), false, false, 200},
        {"\"\\u1633?a\" 400 KB: 36 s", "{\\rtf1 " + Repeat("\\u1633?a", 400000) + "}", true,
         false, 200},
        {"full-width one and a letter, 60 KB", "{\\rtf1 " + Repeat("\\u65297?a", 60000) + "}",
         true, false, 200},
        {"Latin-1 symbols 240 KB: 10.5 s", latin1Symbols, false, false, 200},
        // Digits among marks, each as large as the estimate that knew only
        // ASCII digits took it (at an estimated 0.5 s).
        {"\"12:34 \" 3,704 times: 3.1 s", Repeat("12:34 ", 22224), false, false, 200},
        {"\"+49 30 1234567 \" 1,746 times: 2.4 s", Repeat("+49 30 1234567 ", 26190), false,
         false, 200},
        {"\"2024-01-02 \" 1,902 times: 1.8 s", Repeat("2024-01-02 ", 20922), false, false, 200},
        // Even at half the size each costs more than the budget.
        {"\"+49 30 1234567 \" 845 times: 0.6 s", Repeat("+49 30 1234567 ", 12675), false,
         false, 200},
        {"\"2024-01-02 \" 1,027 times: 0.67 s", Repeat("2024-01-02 ", 11297), false, false, 200},
        {"100,000 full-width digits (150,000 took 1.05 s)",
         "{\\urtf1 " + Repeat("\xEF\xBC\x91", 300000) + "}",
         true, false, 200},
        {"\"1,\" 5,602 times: 1.1-1.6 s", Repeat("1,", 11204), false, false, 200},
        {"\"1-\" 5,602 times", Repeat("1-", 11204), false, false, 200},
        {"\"10.0.0.1 \" 1,718 times", Repeat("10.0.0.1 ", 15462), false, false, 200},
        {"\"9%\" 5,602 times", Repeat("9%", 11204), false, false, 200},
        {"\"$1 \" 5,420 times", Repeat("$1 ", 16260), false, false, 200},
        {"\"http://a.b/9 \" 4,193 times", Repeat("http://a.b/9 ", 54509), false, false, 200},
        {"a superscript and an Arabic-Indic digit 10,000 times: 1.6-2.3 s",
         "{\\rtf1 " + Repeat("\\'b9\\u1633?", 110000) + "}", true, false, 200},
        {"400 words within \\li31680: 1 s, 110 MB",
         "{\\rtf1\\li31680 " + Paragraphs(1, 2400, "") + "}", true, true, 200},
        {"400 words within \\li10000: 1.15 s",
         "{\\rtf1\\li10000 " + Paragraphs(1, 2400, "") + "}", true, true, 200},
        {"400 words within \\ri10000", "{\\rtf1\\ri10000 " + Paragraphs(1, 2400, "") + "}", true,
         true, 200},
        {"400 words within \\li5000\\ri5000",
         "{\\rtf1\\li5000\\ri5000 " + Paragraphs(1, 2400, "") + "}", true, true, 200},
    };
    for (const Case &c : dear) {
        for (bool wordWrap : {false, true}) {
            OutsideTextPlan plan;
            PlanOutsideText(c.text.data(), c.text.size(), c.mayBeRich, wordWrap, 13, &plan,
                            c.notePixels);
            if (wordWrap || !c.wrapOnly) {
                EXPECT_EQ(plan.refusal, RICH_TEXT_TOO_MUCH_LAYOUT) << c.what << " wrap " << wordWrap;
            }
        }
    }
    // In a note wide enough the indents leave room for lines.
    OutsideTextPlan wide;
    std::string indented = "{\\rtf1\\li31680 " + Paragraphs(1, 2400, "") + "}";
    PlanOutsideText(indented.data(), indented.size(), true, true, 13, &wide, 2400);
    EXPECT_EQ(wide.refusal, RICH_TEXT_OK);
    // The bound is on what the writer writes: each tiny bitmap becomes a
    // whole metafile, and 976 KB of them made a note of 4.9 MB.
    std::string bitmaps = "{\\rtf1 " + Repeat(dib, 900000) + "}";
    EXPECT_EQ(Plan(bitmaps, true, false).refusal, RICH_TEXT_TOO_LARGE);
    // Each byte that is no UTF-8 is written as an escape of its own: 240 KB
    // of them made 1.2 MB.
    EXPECT_EQ(Plan("{\\urtf1 " + std::string(240000, '\xFF') + "}", true, false).refusal,
              RICH_TEXT_TOO_LARGE);
    EXPECT_EQ(Plan("{\\rtf1 " + Repeat(dib, 9000) + "}", true, false).refusal, RICH_TEXT_OK);
}

namespace {

std::string DiaryDay(size_t n)
{
    return "2024-" + std::to_string(1 + n % 12) + "-" + std::to_string(1 + n % 28) +
           " Monday: met Anna at 10:30, paid $12.50 for lunch, called +49 30 " +
           std::to_string(1234567 + n) + " about the 3rd floor.";
}

std::string ListItem(size_t n)
{
    return std::to_string(n) + ". buy milk, bread and two apples";
}

std::string PhoneNumber(size_t n)
{
    return "Anna Schmidt " + std::to_string(n) + ": +49 30 " + std::to_string(1234567 + n * 7);
}

} // namespace

TEST(OutsideText, OrdinaryNotesOfEveryKindAreTaken)
{
    const std::vector<std::string> english = {"the", "note", "says", "that", "a", "meeting",
                                              "moved", "to", "friday,", "and", "nobody",
                                              "knew", "why.", "it", "did"};
    const std::vector<std::string> french = {"l'\xE9t\xE9", "d\xE9j\xE0", "fen\xEAtre", "o\xF9",
                                             "gar\xE7on", "tr\xE8s", "bient\xF4t", "na\xEFve",
                                             "la", "de", "et", "caf\xE9,", "No\xEBl."};
    const std::vector<std::string> german = {"sch\xF6n", "Stra\xDF" "e", "M\xFCller", "\xC4pfel",
                                             "gr\xFC\xDF" "en", "\xFC" "ber", "und", "die",
                                             "Br\xFC" "cke,", "hei\xDF."};
    // Arabic and Chinese as the control's UTF-8 header reads them.
    const std::vector<std::string> arabic = {"\xD8\xA7\xD9\x84\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85",
                                             "\xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85",
                                             "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7",
                                             "\xD9\x83\xD8\xAA\xD8\xA7\xD8\xA8\xD8\x8C",
                                             "\xD8\xA7\xD9\x84\xD9\x8A\xD9\x88\xD9\x85."};
    const std::vector<std::string> chinese = {"\xE4\xBB\x8A\xE5\xA4\xA9",
                                              "\xE6\x88\x91\xE4\xBB\xAC\xE5\x8E\xBB",
                                              "\xE5\x8C\x97\xE4\xBA\xAC\xEF\xBC\x8C",
                                              "\xE5\xBC\x80\xE4\xBC\x9A\xE3\x80\x82",
                                              "\xE5\xA4\xA9\xE6\xB0\x94\xE5\xBE\x88\xE5\xA5\xBD"};
    struct Case {
        const char *what;
        std::string text;
        bool mayBeRich, wordWrap;
    } const ordinary[] = {
        {"20 KB of wrapped prose", Prose(english, 20000, 400), false, true},
        {"20 KB of wrapped prose as RTF",
         "{\\rtf1\\fs24 " + Prose(english, 20000, 400, "\\par\n") + "}", true, true},
        {"50 KB of unwrapped prose", Prose(english, 50000, 480), false, false},
        {"a diary of dated days", Numbered(200, DiaryDay), false, true},
        {"a diary of dated days unwrapped", Numbered(200, DiaryDay), false, false},
        {"a numbered list of 200 lines", Numbered(200, ListItem), false, true},
        {"a list of 100 phone numbers", Numbered(100, PhoneNumber), false, false},
        {"French prose", Prose(french, 10000, 400), false, true},
        {"German prose as RTF", "{\\rtf1\\ansi " + Prose(german, 10000, 400, "\\par\n") + "}",
         true, true},
        {"10 KB of Arabic", "{\\urtf1 " + Prose(arabic, 10000, 300, "\\par\n") + "}", true, true},
        {"10 KB of Chinese", "{\\urtf1 " + Prose(chinese, 10000, 200, "\\par\n") + "}", true, true},
        {"10 KB of Chinese unwrapped", "{\\urtf1 " + Prose(chinese, 10000, 200, "\\par\n") + "}",
         true, false},
    };
    for (const Case &c : ordinary) {
        OutsideTextPlan plan = Plan(c.text, c.mayBeRich, c.wordWrap, -16);
        EXPECT_EQ(plan.refusal, RICH_TEXT_OK) << c.what;
        EXPECT_FALSE(plan.wrapOff) << c.what;
        EXPECT_EQ(plan.richVerdict == RICH_TEXT_OK, c.mayBeRich) << c.what;
    }
}
