// What Wine's rich-edit control costs to take a note's text, shape by shape:
// processor time and memory of streaming the text into a control made as a
// note makes its own (200 pixels wide, word wrap to the window, automatic
// link detection on), beside what the program's layout estimate reckons for
// the same text. Each shape runs in a process of its own, so the peak
// working set it reports is its own. Not a test: run it by hand under Wine
//
//   build/win64/wine-run build/win64/tests/app/editing/exchange/rich_edit_costs.exe [--edge] [filter]
//
// and fit the estimate's constants to the table it prints. A filter runs
// only the shapes whose names hold it; "--edge" runs each text once at the
// largest count the plan takes, where a price below what the control takes
// shows as a row over the budget; "--shape N COUNT" is the child's own mode.
#include <windows.h>
#include <psapi.h>
#include <richedit.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editing/exchange/outside_text.h"
#include "editing/exchange/rich_text_door.h"

namespace {

enum { NOTE_WIDTH = 200, NOTE_HEIGHT = 150 };

// Builds exactly length characters of prose by appending vocabulary words in the order given by (i
// * 7 + i / 3) % 15 until the text is long enough, then cutting it, so the last word may be split.
// For example, i = 0, 1, 2, 3 pick "the ", "to ", "did ", "to ". The order is fixed, so parent and
// child build the same text for the same length.
std::string Words(size_t length)
{
    static const char *const Vocabulary[] = {"the ",   "note ",    "says ",  "that ",  "a ",
                                             "meeting ", "moved ", "to ",    "friday ", "and ",
                                             "nobody ", "knew ",  "why ",   "it ",     "did "};
    std::string text;
    for (size_t i = 0; text.size() < length; ++i)
        text += Vocabulary[(i * 7 + i / 3) % (sizeof Vocabulary / sizeof *Vocabulary)];
    text.resize(length);
    return text;
}

// Concatenates times copies of piece; zero times gives an empty string. The reserve avoids
// repeated growth for counts in the hundreds of thousands.
std::string Repeat(const std::string &piece, size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Wraps body in a minimal RTF document: one font-table entry and \fs24, which is 12 points in
// half-points. body goes in raw, so its control words must already be valid RTF.
std::string Rich(const std::string &body)
{
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 " + body + "}";
}

// Writes two hex digits per byte from a multiplicative hash of the index shifted right 13, with
// the low nibble first. The filler is the same on every run, so the child rebuilds exactly what
// the parent measured.
std::string HexBytes(size_t bytes)
{
    static const char Hex[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < bytes; ++i) {
        unsigned v = (unsigned)(i * 2654435761u >> 13);
        text += Hex[v & 15];
        text += Hex[(v >> 4) & 15];
    }
    return text;
}

// An enhanced metafile of a header and an end record, then filler records
// that draw nothing (EMR_SETBKMODE), padded out to about bytes.
std::string EmfPicture(size_t bytes)
{
    // The 27 zeroed words are the 108-byte header, matching the size stored in words[1].
    std::vector<uint32_t> words;
    words.resize(27, 0);
    words[0] = 1;  // EMR_HEADER
    words[1] = 108;
    words[4] = 100; // bounds
    words[5] = 100;
    words[8] = 2540; // frame, 0.01 mm
    words[9] = 2540;
    words[10] = 0x464D4520; // " EMF"
    words[11] = 0x10000;
    words[15] = 0;  // palette entries
    words[16] = 1024; // device pixels
    words[17] = 768;
    words[18] = 320; // device millimetres
    words[19] = 240;
    // Each filler is 12 bytes (type, size, mode). For bytes = 100000 that is (100000 - 200) / 12 =
    // 8316 fillers, giving 108 + 99792 + 20 = 99920 bytes. With 200 or fewer bytes there are no
    // fillers, only the 128-byte header and EOF.
    size_t fillers = bytes > 200 ? (bytes - 200) / 12 : 0;
    for (size_t i = 0; i < fillers; ++i) {
        words.push_back(18); // EMR_SETBKMODE
        words.push_back(12);
        words.push_back(1);
    }
    words.push_back(14); // EMR_EOF
    words.push_back(20);
    words.push_back(0);
    words.push_back(16);
    words.push_back(20);
    // The header's total-size field is set only once every record, including the 20-byte EOF, is
    // in the vector.
    words[12] = (uint32_t)(words.size() * 4);
    words[13] = (uint32_t)(3 + fillers);
    static const char Hex[] = "0123456789abcdef";
    std::string text;
    // Emits each 32-bit word as four little-endian bytes, each written high nibble first as two
    // hex digits, for RTF picture data.
    for (uint32_t w : words)
        for (int b = 0; b < 4; ++b) {
            unsigned v = (w >> (8 * b)) & 0xFF;
            text += Hex[v >> 4];
            text += Hex[v & 15];
        }
    return text;
}

// One measured case. rich selects SF_RTF over SF_TEXT and the rich path of Estimate. wrap selects
// the window style and the EM_SETTARGETDEVICE call. linkDetection drives EM_AUTOURLDETECT. name is
// what the filter matches and the table prints.
struct Shape {
    const char *name;
    bool rich;
    bool wrap;
    int fontPixels; // the note's font, as a LOGFONT height
    bool linkDetection;
    // Builds the text for a count; whether the count means characters, paragraphs, breaks,
    // pictures or bytes depends on each maker.
    std::string (*make)(size_t count);
    // The count used without --edge; rows that share a name differ only in this.
    size_t count;
};

// Each paragraph is 480 characters plus CR LF, 482 bytes, so 40 paragraphs are 19280 bytes.
std::string Prose480(size_t n) { return Repeat(Words(480) + "\r\n", n); }
std::string RichProse480(size_t n) { return Rich(Repeat(Words(480) + "\\par\n", n)); }
std::string OneParagraph(size_t n) { return Words(n); }
std::string RichParagraph50pt(size_t n) { return Rich("\\fs100 " + Words(n)); }
std::string RichParagraph(size_t n) { return Rich(Words(n)); }
std::string Nines(size_t n) { return std::string(n, '9'); }
std::string Letters(size_t n) { return std::string(n, 'a'); }
// Makers of repeated pieces divide n by the piece length so the text is about n bytes. A count
// below one piece gives an empty text, and any remainder is dropped.
std::string LetterDigit(size_t n) { return Repeat("a9", n / 2); }
std::string SpacedNumbers(size_t n) { return Repeat("12345 ", n / 6); }
std::string SpacedNines(size_t n) { return Repeat("9 ", n / 2); }
std::string DottedOnes(size_t n) { return Repeat("1.", n / 2); }
std::string NumberLines(size_t n) { return Repeat("1234567890\r\n", n / 12); }
std::string LetterDigitWords(size_t n) { return Repeat("a9 ", n / 3); }
std::string DatedProse(size_t n) { return Repeat("met on 12 May 1999 at 10:30, ", n / 30); }
std::string LetterRunDigit(size_t n) { return Repeat("abcdefghi9", n / 10); }
std::string RichNines(size_t n) { return Rich(std::string(n, '9')); }
// For the break makers the count is the number of breaks, each one control word followed by its
// delimiting space.
std::string Pars(size_t n) { return Rich(Repeat("\\par ", n)); }
std::string Lines(size_t n) { return Rich(Repeat("\\line ", n)); }
std::string Pages(size_t n) { return Rich(Repeat("\\page ", n)); }
std::string Sects(size_t n) { return Rich(Repeat("\\sect ", n)); }
std::string TextPages(size_t n) { return Rich(Repeat("ab\\page ", n)); }
std::string TextLines(size_t n) { return Rich(Repeat("ab\\line ", n)); }
std::string EmptyLines(size_t n) { return Repeat("\r\n", n); }
std::string Tabs(size_t n) { return Rich(Repeat("\\tab ", n)); }
// Each paragraph resets with \pard and sets 32 stops 360 twips apart, reaching 11520 twips, then
// three tab-separated letters. The count is paragraphs, so 5000 paragraphs repeat the 32 stops
// 5000 times.
std::string TabStops(size_t n)
{
    std::string stops;
    for (size_t i = 1; i <= 32; ++i)
        stops += "\\tx" + std::to_string(i * 360);
    return Rich(Repeat("\\pard" + stops + " a\\tab b\\tab c\\par ", n));
}
// Each row defines three cells with right edges at 1000, 2000 and 3000 twips; the count is rows.
std::string TableRows(size_t n)
{
    return Rich(Repeat("\\trowd\\cellx1000\\cellx2000\\cellx3000 a\\cell b\\cell c\\cell\\row ", n));
}
// The count is the metafile's size in bytes before hex encoding, so the RTF carries about twice
// that. One plain character follows the picture group.
std::string EmfData(size_t n) { return Rich("{\\pict\\emfblip\\picw100\\pich100 " + EmfPicture(n) + "}x"); }
// n hash-made bytes as hex under \pngblip; the count is bytes before encoding.
std::string PngData(size_t n) { return Rich("{\\pict\\pngblip " + HexBytes(n) + "}x"); }
// Classes of characters, each in one unwrapped line: alone, and changing
// with an ASCII letter at every character.
std::string Spaced(size_t n) { return Repeat("a ", n / 2); }
// The piece is 11 letter-mark pairs, 22 bytes, hence n / 22; AsciiMarks' piece is 18 pairs, 36
// bytes.
std::string Punctuated(size_t n) { return Repeat("a.a,a;a:a!a?a'a\"a(a)a-", n / 22); }
std::string AsciiMarks(size_t n) { return Repeat("a#a$a%a&a*a+a/a<a=a>a@a[a]a^a_a`a|a~", n / 36); }
// The single byte 0xB9, repeated and streamed as plain ANSI text.
std::string Superscripts(size_t n) { return std::string(n, '\xB9'); }
std::string LetterSuperscript(size_t n) { return Repeat("a\xB9", n / 2); }
// Cycles through the 64 bytes 0x80 to 0xBF; for n = 20000 that is 312 full cycles and 32 more
// bytes.
std::string Latin1Symbols(size_t n)
{
    std::string text;
    for (size_t i = 0; i < n; ++i)
        text += (char)(0x80 + i % 0x40);
    return text;
}
std::string Latin1Letters(size_t n) { return Repeat("\xE9", n); }
std::string LetterLatin1(size_t n) { return Repeat("a\xE9", n / 2); }
std::string Unicode(unsigned value, size_t n)
{
    return Rich(Repeat("\\u" + std::to_string((int)(short)value) + "?", n));
}
std::string LetterUnicode(unsigned value, size_t n)
{
    return Rich(Repeat("a\\u" + std::to_string((int)(short)value) + "?", n / 2));
}
std::string ArabicDigits(size_t n) { return Unicode(0x663, n); }
std::string LetterArabicDigit(size_t n) { return LetterUnicode(0x663, n); }
std::string FullWidthDigits(size_t n) { return Unicode(0xFF11, n); }
std::string LetterFullWidth(size_t n) { return LetterUnicode(0xFF11, n); }
std::string ArabicLetters(size_t n) { return Unicode(0x627, n); }
std::string ArabicWords(size_t n)
{
    return Rich(Repeat("\\u1575?\\u1604?\\u1605?\\u1593?\\u1604?\\u1605? ", n / 7));
}
// Cycles over 5000 code points from 0x4E00 in steps of 37. The largest, 0x4E00 + 4999 = 24967, is
// below 32768, so no cast to short is needed.
std::string Ideographs(size_t n)
{
    std::string body;
    for (size_t i = 0; i < n; ++i)
        body += "\\u" + std::to_string(0x4E00 + (i * 37) % 5000) + "?";
    return Rich(body);
}
std::string LetterIdeograph(size_t n) { return LetterUnicode(0x4E2D, n); }
std::string LetterMark(size_t n) { return LetterUnicode(0x301, n); }
std::string LetterEuro(size_t n) { return LetterUnicode(0x20AC, n); }
std::string LetterBoxDrawing(size_t n) { return LetterUnicode(0x2500, n); }
// As unsigned 16-bit values, -10179 and -8704 are 55357 and 56832, in the high and low surrogate
// ranges, so each pair is two UTF-16 units; n / 2 pairs.
std::string SurrogatePairs(size_t n) { return Rich(Repeat("\\u-10179?\\u-8704?", n / 2)); }
// Each repetition is a letter plus two UTF-16 units, hence n / 3.
std::string LetterSurrogatePair(size_t n) { return Rich(Repeat("a\\u-10179?\\u-8704?", n / 3)); }
std::string ArabicDigitLetter(size_t n) { return Rich(Repeat("\\u1633?\\u1575?", n / 2)); }
std::string SuperscriptArabic(size_t n) { return Rich(Repeat("\\'b9\\u1633?", n / 2)); }
// Digits among marks, as dates, times, numbers and addresses have them.
std::string Times(size_t n) { return Repeat("12:34 ", n / 6); }
std::string Phones(size_t n) { return Repeat("+49 30 1234567 ", n / 15); }
std::string Dates(size_t n) { return Repeat("2024-01-02 ", n / 11); }
std::string Addresses(size_t n) { return Repeat("10.0.0.1 ", n / 9); }
std::string Percents(size_t n) { return Repeat("9%", n / 2); }
std::string Dollars(size_t n) { return Repeat("$1 ", n / 3); }
std::string Links(size_t n) { return Repeat("http://a.b/9 ", n / 13); }
std::string Commas(size_t n) { return Repeat("1,", n / 2); }
std::string Dashes(size_t n) { return Repeat("1-", n / 2); }
std::string FoxLine(size_t n) { return Repeat("The quick brown fox jumps over the lazy dog. ", n / 45); }
std::string CommaWords(size_t n) { return Repeat("word, ", n / 6); }
std::string Periods(size_t n) { return Repeat("a.", n / 2); }
std::string Apostrophes(size_t n) { return Repeat("a'", n / 2); }
std::string Hyphens(size_t n) { return Repeat("a-", n / 2); }
std::string Parentheses(size_t n) { return Repeat("(a) ", n / 4); }
// \li31680 is 22 inches at 1440 twips an inch, far wider than the note. The count here is
// paragraphs of one word each, unlike IndentedWords, where it is characters.
std::string IndentedWordLines(size_t n) { return Rich("\\li31680 " + Repeat("word\\par ", n)); }
std::string IndentedWords(size_t n) { return Rich("\\li31680 " + Words(n)); }
// Indents that leave a note 200 pixels wide a character or two a line.
std::string WideLeftIndent(size_t n) { return Rich("\\li31680 " + Words(n)); }
std::string WideRightIndent(size_t n) { return Rich("\\ri10000 " + Words(n)); }

// n copies of the smallest metafile EmfPicture makes, 128 bytes with no fillers; the count is
// pictures.
std::string Pictures(size_t n)
{
    return Rich(Repeat("{\\pict\\emfblip\\picw100\\pich100 " + EmfPicture(200) + "}", n));
}

// The parent passes a row's index to the child with --shape, so both must see this array in the
// same order. That is why the child is always this same executable. Under --edge, order also
// decides which of several like rows is measured.
const Shape Shapes[] = {
    // Ordinary prose: 40 paragraphs of 480 characters are 20 KB.
    {"prose 480/par 12pt wrap", false, true, -16, true, Prose480, 40},
    {"prose 480/par 12pt wrap", false, true, -16, true, Prose480, 100},
    {"prose 480/par 12pt nowrap", false, false, -16, true, Prose480, 105},
    {"prose 480/par 12pt nowrap", false, false, -16, true, Prose480, 400},
    {"rtf prose 480/par 12pt wrap", true, true, -16, true, RichProse480, 40},
    {"rtf prose 480/par 12pt wrap", true, true, -16, true, RichProse480, 100},
    {"one paragraph 13px wrap", false, true, -13, true, OneParagraph, 2000},
    {"one paragraph 13px wrap", false, true, -13, true, OneParagraph, 8000},
    {"one paragraph 13px wrap", false, true, -13, true, OneParagraph, 20000},
    {"one paragraph 13px nowrap", false, false, -13, true, OneParagraph, 100000},
    {"one paragraph 13px nowrap", false, false, -13, true, OneParagraph, 400000},
    {"rtf paragraph 50pt wrap", true, true, -13, true, RichParagraph50pt, 1769},
    {"rtf paragraph 50pt wrap", true, true, -13, true, RichParagraph50pt, 5000},
    {"rtf paragraph 12pt wrap", true, true, -13, true, RichParagraph, 5000},
    {"plain 67px font wrap", false, true, -67, true, OneParagraph, 1769},
    // Digits and what link detection makes of them.
    {"letters wrap", false, true, -13, true, Letters, 25000},
    {"letters nowrap", false, false, -13, true, Letters, 100000},
    {"nines nowrap links", false, false, -13, true, Nines, 5000},
    {"nines nowrap links", false, false, -13, true, Nines, 25000},
    {"nines nowrap nolinks", false, false, -13, false, Nines, 25000},
    {"nines nowrap nolinks", false, false, -13, false, Nines, 100000},
    {"a9 nowrap links", false, false, -13, true, LetterDigit, 5000},
    {"a9 nowrap links", false, false, -13, true, LetterDigit, 20000},
    {"a9 nowrap nolinks", false, false, -13, false, LetterDigit, 20000},
    {"a9 nowrap nolinks", false, false, -13, false, LetterDigit, 40000},
    {"a9 nowrap nolinks", false, false, -13, false, LetterDigit, 10000},
    {"a9_ nowrap links", false, false, -13, true, LetterDigitWords, 30000},
    {"abcdefghi9 nowrap links", false, false, -13, true, LetterRunDigit, 50000},
    {"dated prose nowrap links", false, false, -13, true, DatedProse, 50000},
    {"nines wrap links", false, true, -13, true, Nines, 25000},
    {"12345_ nowrap links", false, false, -13, true, SpacedNumbers, 50000},
    {"9_ nowrap links", false, false, -13, true, SpacedNines, 25000},
    {"9_ wrap links", false, true, -13, true, SpacedNines, 25000},
    {"1. nowrap links", false, false, -13, true, DottedOnes, 25000},
    {"1. wrap links", false, true, -13, true, DottedOnes, 25000},
    {"12345_ nowrap links", false, false, -13, true, SpacedNumbers, 100000},
    {"number lines links", false, false, -13, true, NumberLines, 100000},
    {"rtf nines nowrap links", true, false, -13, true, RichNines, 25000},
    // Paragraph ends of every kind.
    {"\\par", true, true, -13, true, Pars, 20000},
    {"\\par", true, true, -13, true, Pars, 100000},
    {"CR LF plain", false, true, -13, true, EmptyLines, 100000},
    {"\\line", true, true, -13, true, Lines, 20000},
    {"\\line", true, true, -13, true, Lines, 100000},
    {"\\page", true, true, -13, true, Pages, 20000},
    {"\\page", true, true, -13, true, Pages, 100000},
    {"\\sect", true, true, -13, true, Sects, 100000},
    {"ab\\page", true, true, -13, true, TextPages, 50000},
    {"ab\\line", true, true, -13, true, TextLines, 50000},
    {"table rows of 3 cells", true, true, -13, true, TableRows, 2000},
    {"table rows of 3 cells", true, true, -13, true, TableRows, 10000},
    {"\\tab", true, true, -13, true, Tabs, 50000},
    {"\\tab nowrap", true, false, -13, true, Tabs, 20000},
    {"32 tab stops per par", true, true, -13, true, TabStops, 5000},
    // Pictures.
    {"emf picture bytes", true, true, -13, true, EmfData, 100000},
    {"emf picture bytes", true, true, -13, true, EmfData, 400000},
    {"png data bytes", true, true, -13, true, PngData, 400000},
    {"small emf pictures", true, true, -13, true, Pictures, 200},
    {"small emf pictures", true, true, -13, true, Pictures, 2000},
    // Classes of characters.
    {"class a_ nowrap", false, false, -13, true, Spaced, 100000},
    {"class prose marks nowrap", false, false, -13, true, Punctuated, 40000},
    {"class ascii marks nowrap", false, false, -13, true, AsciiMarks, 20000},
    {"class superscripts nowrap", false, false, -13, true, Superscripts, 20000},
    {"class a+superscript nowrap", false, false, -13, true, LetterSuperscript, 20000},
    {"class latin-1 symbols nowrap", false, false, -13, true, Latin1Symbols, 20000},
    {"class latin-1 letters nowrap", false, false, -13, true, Latin1Letters, 20000},
    {"class a+latin-1 letter nowrap", false, false, -13, true, LetterLatin1, 20000},
    {"class arabic digits nowrap", true, false, -13, true, ArabicDigits, 20000},
    {"class a+arabic digit nowrap", true, false, -13, true, LetterArabicDigit, 20000},
    {"class full-width digits nowrap", true, false, -13, true, FullWidthDigits, 20000},
    {"class a+full-width nowrap", true, false, -13, true, LetterFullWidth, 20000},
    {"class arabic letters nowrap", true, false, -13, true, ArabicLetters, 20000},
    {"class arabic words nowrap", true, false, -13, true, ArabicWords, 20000},
    {"class arabic digit+letter nowrap", true, false, -13, true, ArabicDigitLetter, 20000},
    {"class ideographs nowrap", true, false, -13, true, Ideographs, 20000},
    {"class a+ideograph nowrap", true, false, -13, true, LetterIdeograph, 20000},
    {"class a+mark nowrap", true, false, -13, true, LetterMark, 20000},
    {"class a+euro nowrap", true, false, -13, true, LetterEuro, 20000},
    {"class a+box drawing nowrap", true, false, -13, true, LetterBoxDrawing, 20000},
    {"class surrogate pairs nowrap", true, false, -13, true, SurrogatePairs, 20000},
    {"class a+surrogate pair nowrap", true, false, -13, true, LetterSurrogatePair, 20000},
    {"class superscript+arabic nowrap", true, false, -13, true, SuperscriptArabic, 20000},
    {"class 12:34_ nowrap", false, false, -13, true, Times, 20000},
    {"class +49 30 1234567_ nowrap", false, false, -13, true, Phones, 20000},
    {"class 2024-01-02_ nowrap", false, false, -13, true, Dates, 20000},
    {"class 10.0.0.1_ nowrap", false, false, -13, true, Addresses, 20000},
    {"class 9% nowrap", false, false, -13, true, Percents, 20000},
    {"class $1_ nowrap", false, false, -13, true, Dollars, 20000},
    {"class http://a.b/9_ nowrap", false, false, -13, true, Links, 20000},
    {"class 1, nowrap", false, false, -13, true, Commas, 20000},
    {"class 1- nowrap", false, false, -13, true, Dashes, 20000},
    {"class a+arabic digit wrap", true, true, -13, true, LetterArabicDigit, 5000},
    {"class 12:34_ wrap", false, true, -13, true, Times, 5000},
    {"class +49 30 1234567_ wrap", false, true, -13, true, Phones, 5000},
    {"class a+superscript wrap", false, true, -13, true, LetterSuperscript, 5000},
    {"prose check fox line nowrap", false, false, -13, true, FoxLine, 45000},
    {"prose check word,_ nowrap", false, false, -13, true, CommaWords, 20000},
    {"prose check a. nowrap", false, false, -13, true, Periods, 20000},
    {"prose check a. nowrap nolinks", false, false, -13, false, Periods, 20000},
    {"prose check a' nowrap", false, false, -13, true, Apostrophes, 20000},
    {"prose check a- nowrap", false, false, -13, true, Hyphens, 20000},
    {"prose check (a)_ nowrap", false, false, -13, true, Parentheses, 20000},
    {"prose check 9% nowrap nolinks", false, false, -13, false, Percents, 20000},
    {"indent check word lines wrap", true, true, -13, true, IndentedWordLines, 400},
    {"indent check words wrap", true, true, -13, true, IndentedWords, 12000},
    {"indent check words nowrap", true, false, -13, true, IndentedWords, 12000},
    {"indent check words nowrap", true, false, -13, true, IndentedWords, 2400},
    {"indent check plain words nowrap", false, false, -13, true, OneParagraph, 12000},
    {"indent check plain words wrap", false, true, -13, true, OneParagraph, 12000},
    {"indent check ri words nowrap", true, false, -13, true, WideRightIndent, 12000},
    {"indent \\li31680 wrap", true, true, -13, true, WideLeftIndent, 2400},
    {"indent \\ri10000 wrap", true, true, -13, true, WideRightIndent, 2400},
};
const int SHAPE_COUNT = (int)(sizeof Shapes / sizeof *Shapes);

// Cursor for the stream callback; text must stay alive until EM_STREAMIN returns.
struct Reader {
    const std::string *text;
    size_t at;
};

// Copies up to count bytes from the cursor and advances it. At the end it reports 0 bytes read,
// which ends the stream, and it always returns 0 for no error. For a 10000-byte text read 4096 at
// a time, the reads are 4096, 4096, 1808, then 0.
DWORD CALLBACK ReadBlock(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG *read)
{
    Reader *r = (Reader *)cookie;
    size_t left = r->text->size() - r->at;
    size_t n = (size_t)count < left ? (size_t)count : left;
    std::memcpy(buffer, r->text->data() + r->at, n);
    r->at += n;
    *read = (LONG)n;
    return 0;
}

// Sums kernel and user time of the whole process, all threads, in 100-nanosecond units, and
// divides by 10000 for milliseconds. Only differences between two calls mean anything.
double ProcessorMilliseconds(void)
{
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    ULARGE_INTEGER k, u;
    k.LowPart = kernel.dwLowDateTime;
    k.HighPart = kernel.dwHighDateTime;
    u.LowPart = user.dwLowDateTime;
    u.HighPart = user.dwHighDateTime;
    return (double)(k.QuadPart + u.QuadPart) / 10000.0;
}

// Dispatches every queued message without waiting and returns once the queue is empty, so posted
// work is done inside the measured span.
void Pump(void)
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The largest count of a shape's text that the plan takes as it is
// (neither refused nor made to go in unwrapped).
size_t LargestTaken(const Shape &s)
{
    // Plans with the same rich, wrap and font settings the child uses; link detection plays no
    // part in the plan.
    auto takes = [&](size_t n) {
        std::string text = s.make(n);
        OutsideTextPlan plan;
        PlanOutsideText(text.data(), text.size(), s.rich, s.wrap, s.fontPixels, &plan);
        return plan.refusal == RICH_TEXT_OK && !plan.wrapOff;
    };
    // Doubles from 64 while the plan takes the text. If 64 is already refused, taken stays 0. The
    // cap stops the doubling at 2^21 (2097152), which then bounds the bisection whether or not the
    // plan takes it.
    size_t taken = 0, refused = 64;
    while (takes(refused) && refused < ((size_t)1 << 21)) {
        taken = refused;
        refused *= 2;
    }
    // Bisects until the gap is within 1 + refused / 200, about half a percent. For example,
    // between 65536 and 131072 it stops once the gap is at most 656. taken is always a count the
    // plan took, or 0.
    while (refused - taken > 1 + refused / 200) {
        size_t middle = taken + (refused - taken) / 2;
        (takes(middle) ? taken : refused) = middle;
    }
    return taken;
}

// Whether an earlier shape makes the same text in the same note, whatever
// its count: at the edge both would measure the same.
bool SameAsAnEarlierShape(int index)
{
    // Compares everything but name and count. Under --edge, the second "prose 480/par 12pt wrap"
    // row and the 40000 and 10000 "a9 nowrap nolinks" rows are skipped, while rows whose makers
    // differ are still measured.
    const Shape &s = Shapes[index];
    for (int i = 0; i < index; ++i) {
        const Shape &e = Shapes[i];
        if (e.make == s.make && e.rich == s.rich && e.wrap == s.wrap &&
            e.fontPixels == s.fontPixels && e.linkDetection == s.linkDetection)
            return true;
    }
    return false;
}

// The child: one shape into one control; prints milliseconds of processor
// time, the growth of the peak working set and of private bytes in MB.
int RunShape(int index, size_t count)
{
    const Shape &s = Shapes[index];
    // The text is built before the baseline counters are read, so its own allocation is not
    // counted as the control's growth.
    std::string text = s.make(count);
    // Loading the library makes the RICHEDIT class available. Exit codes 1, 2 and 3 print nothing,
    // which the parent reads as a failed child.
    if (!LoadLibraryA("RICHED32.DLL"))
        return 2;
    HWND note = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP | WS_VISIBLE, 100, 100,
                                NOTE_WIDTH, NOTE_HEIGHT, nullptr, nullptr, nullptr, nullptr);
    // The two styles differ only in the bit 0x80, chosen by wrap.
    DWORD style = s.wrap ? 0x50001544 : 0x500015C4;
    HWND edit = CreateWindowExA(WS_EX_TRANSPARENT, "RICHEDIT", "", style, 0, 0, NOTE_WIDTH,
                                NOTE_HEIGHT, note, (HMENU)1, nullptr, nullptr);
    if (!edit)
        return 3;
    // With a null device and width 0 the control wraps to the window width.
    if (s.wrap)
        SendMessageA(edit, EM_SETTARGETDEVICE, 0, 0);
    // Raises the text limit so counts in the hundreds of thousands are not cut off.
    SendMessageA(edit, EM_LIMITTEXT, 0x7FFFFFFE, 0);
    // A negative height asks for that character height in pixels, so -13 gives 13-pixel
    // characters.
    HFONT font = CreateFontA(s.fontPixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                             0, "MS Sans Serif");
    SendMessageA(edit, WM_SETFONT, (WPARAM)font, TRUE);
    // With both margins zero the layout gets the note's full 200 pixels.
    SendMessageA(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    SendMessageA(edit, EM_AUTOURLDETECT, s.linkDetection ? TRUE : FALSE, 0);
    // Handles creation and font messages before the baseline, so their cost stays out of the
    // figures.
    Pump();

    // The _EX form adds PrivateUsage. It is passed as the base type the call is declared with, and
    // cb tells the call which form it got.
    PROCESS_MEMORY_COUNTERS_EX before = {}, after = {};
    before.cb = after.cb = sizeof before;
    GetProcessMemoryInfo(GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS *)&before, sizeof before);
    double start = ProcessorMilliseconds();
    Reader reader = {&text, 0};
    EDITSTREAM stream = {(DWORD_PTR)&reader, 0, ReadBlock};
    // The measured span is the stream-in, a forced synchronous repaint of the note and its child,
    // and the pump after it.
    SendMessageA(edit, EM_STREAMIN, s.rich ? SF_RTF : SF_TEXT, (LPARAM)&stream);
    RedrawWindow(note, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    double spent = ProcessorMilliseconds() - start;
    GetProcessMemoryInfo(GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS *)&after, sizeof after);
    LRESULT length = SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0);
    // Peak growth is the process-lifetime peak after the span minus the working set just before
    // it. The length is the control's own character count, for comparison with what was streamed.
    // A nonzero dwError shows in the parent's table as "(stream error)".
    std::printf("%.1f %.1f %.1f %ld %lu\n", spent,
                ((double)after.PeakWorkingSetSize - (double)before.WorkingSetSize) / 1048576.0,
                ((double)after.PrivateUsage - (double)before.PrivateUsage) / 1048576.0,
                (long)length, (unsigned long)stream.dwError);
    return 0;
}

// The child's one output line, parsed in the same order it was printed.
struct Figures {
    double milliseconds, peakMegabytes, privateMegabytes;
    long length;
    unsigned long error;
};

// Runs this program with --shape and reads its stdout through a pipe. It returns true only when
// all five figures parse, so a child that exits early without printing counts as failed.
bool RunChild(const char *program, int index, size_t count, Figures *f)
{
    char command[MAX_PATH + 48];
    // The quoted path plus arguments must fit MAX_PATH + 48; snprintf cuts a longer command.
    std::snprintf(command, sizeof command, "\"%s\" --shape %d %zu", program, index, count);
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd, writeEnd;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return false;
    // Only the write end is handed to the child as its stdout; the child shares the parent's
    // stderr.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = writeEnd;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child;
    bool started = CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                  &start, &child) != 0;
    // The parent closes its own copy of the write end right after the spawn. Once the child exits,
    // ReadFile then fails or returns 0 and the loop ends; with the copy open, the read would block
    // forever.
    CloseHandle(writeEnd);
    std::string out;
    char block[256];
    DWORD got;
    while (started && ReadFile(readEnd, block, sizeof block, &got, nullptr) && got)
        out.append(block, got);
    CloseHandle(readEnd);
    if (!started)
        return false;
    // The pipe has ended by now; the wait only makes sure the process is gone before its handles
    // are closed. Its exit code is not read.
    WaitForSingleObject(child.hProcess, INFINITE);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    return std::sscanf(out.c_str(), "%lf %lf %lf %ld %lu", &f->milliseconds, &f->peakMegabytes,
                       &f->privateMegabytes, &f->length, &f->error) == 5;
}

// Plain text, or rich text that RewriteRichText does not accept, is metered as plain bytes. A
// refused RTF source is therefore estimated as its raw characters. The estimates arrive in
// microseconds and bytes and are scaled to milliseconds and MB.
void Estimate(const Shape &s, const std::string &text, double *milliseconds, double *megabytes)
{
    OutsideLayout layout;
    std::string written;
    if (!s.rich || RewriteRichText(text.data(), text.size(), &written, &layout) != RICH_TEXT_OK)
        MeterPlainText(text.data(), text.size(), &layout);
    *milliseconds = (double)EstimateLayoutMicroseconds(layout, s.wrap, s.fontPixels) / 1000.0;
    *megabytes = (double)EstimateLayoutBytes(layout, s.wrap, s.fontPixels) / 1048576.0;
}

} // namespace

int main(int argc, char **argv)
{
    // Child mode needs exactly four arguments and a valid index; an unparsable count becomes 0.
    if (argc == 4 && std::strcmp(argv[1], "--shape") == 0) {
        int index = std::atoi(argv[2]);
        return index >= 0 && index < SHAPE_COUNT ? RunShape(index, std::strtoul(argv[3], nullptr, 10))
                                                 : 1;
    }
    // With --edge the filter moves to the next argument; the bool adds 0 or 1 to the index. With
    // no filter argument every shape runs.
    bool edge = argc > 1 && std::strcmp(argv[1], "--edge") == 0;
    const char *filter = argc > 1 + edge ? argv[1 + edge] : "";
    char program[MAX_PATH];
    // The child is started from this very executable, so Shapes indices mean the same rows on both
    // sides.
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::printf("%-30s %8s %9s %9s %9s %9s %9s %8s\n", "shape", "count", "bytes", "cpu ms",
                "peak MB", "priv MB", "est ms", "est MB");
    for (int i = 0; i < SHAPE_COUNT; ++i) {
        const Shape &s = Shapes[i];
        if (!std::strstr(s.name, filter) || (edge && SameAsAnEarlierShape(i)))
            continue;
        // The parent builds the text only for the estimate and the byte column; the child rebuilds
        // it from the same index and count. This relies on every maker being deterministic.
        size_t count = edge ? LargestTaken(s) : s.count;
        std::string text = s.make(count);
        double estimatedMs, estimatedMb;
        Estimate(s, text, &estimatedMs, &estimatedMb);
        Figures f = {};
        if (!RunChild(program, i, count, &f)) {
            std::printf("%-30s %8zu %9zu   (the child failed)\n", s.name, count, text.size());
            continue;
        }
        std::printf("%-30s %8zu %9zu %9.1f %9.1f %9.1f %9.1f %8.1f%s\n", s.name, count,
                    text.size(), f.milliseconds, f.peakMegabytes, f.privateMegabytes, estimatedMs,
                    estimatedMb, f.error ? "  (stream error)" : "");
        // Flushes each row so the table appears as shapes finish, even when stdout is a pipe or a
        // file.
        std::fflush(stdout);
    }
    return 0;
}
