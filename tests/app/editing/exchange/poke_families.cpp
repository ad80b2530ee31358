#include "poke_families.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "editing/exchange/export_record.h"
#include "exchange_fixture.h"
#include "pictures/picture_samples.h"
#include "test_support.h"

namespace {

const char *const FamilyNames[POKE_FAMILIES] = {
    "table names", "unicode",   "binary",      "long text", "records",
    "structure",   "text form", "large pokes", "executes",  "pictures",
    "tabs",        "breaks",    "digits",      "pict words", "classes",
    "runs",        "rolled",    "below",       "memory",     "appends",
    "again",
};

template <class T, size_t N> const T &Pick(std::mt19937 &random, const T (&choices)[N])
{
    return choices[random() % N];
}

std::string Tag(int n)
{
    return " n" + std::to_string(n) + " ";
}

std::string Words(size_t length, const char *word = "word ")
{
    std::string text;
    while (text.size() < length)
        text += word;
    text.resize(length);
    return text;
}

// Text whose shape costs Wine's control its time and memory: unbroken runs,
// paragraphs of words, many short lines; lengths about those the program
// takes at most, and far beyond.
std::string LongText(std::mt19937 &random, bool rich, int n)
{
    static const size_t Lengths[] = {1000, 3900, 20000, 30000, 100000, 130000, 400000, 1000000};
    size_t length = Pick(random, Lengths);
    const char *end = rich ? "\\par " : "\r\n";
    std::string body;
    switch (random() % 5) {
    case 0:
        body = std::string(length, 'a');
        break;
    case 1:
        body = Words(length);
        break;
    case 2:
        body = Words(length, rich ? "a\\par " : "a\r\n");
        break;
    case 3:
        while (body.size() < length)
            body += std::string("The quick brown fox jumps over the lazy dog.") + end;
        break;
    default:
        while (body.size() < length)
            body += Words(400) + end;
        break;
    }
    body += Tag(n);
    return rich ? "{\\rtf1\\fs" + std::to_string(random() % 3 ? 20 : 300) + " " + body + "}" : body;
}

ZettlyRecord CampaignRecord(std::mt19937 &random, int n)
{
    ZettlyRecord record = TitledRecord(("campaign" + Tag(n)).c_str());
    record.wordWrap = (int32_t)(random() % 2);
    return record;
}

std::string TableNames(std::mt19937 &random, int n)
{
    static const size_t Lengths[] = {31, 32, 255, 256, 1000, 1030, 1100, 1500, 5000};
    size_t length = Pick(random, Lengths);
    std::string name;
    switch (random() % 3) {
    case 0:
        name = std::string(length, 'N');
        break;
    case 1: // cut by a control word, which the reader copies across
        name = std::string(length / 2, 'N') + "\\b " + std::string(length - length / 2, 'N');
        break;
    default:
        for (size_t i = 0; i < length; ++i)
            name += "\\'4e";
        break;
    }
    switch (random() % 5) {
    case 0:
        return "{\\rtf1{\\fonttbl{\\f0\\fswiss " + name + ";}}\\f0" + Tag(n) + "}";
    case 1:
        return "{\\rtf1{\\fonttbl{\\f0{\\*\\falt " + name + "}Arial;}}\\f0" + Tag(n) + "}";
    case 2:
        return "{\\rtf1{\\stylesheet{\\s1 " + name + ";}}" + Tag(n) + "}";
    case 3:
        return "{\\rtf1{\\colortbl;" + name + ";}" + Tag(n) + "}";
    default:
        return "{\\rtf1{\\*\\listtable{\\list{\\listname " + name + ";}}}" + Tag(n) + "}";
    }
}

std::string Unicode(std::mt19937 &random, int n)
{
    long long value;
    switch (random() % 3) {
    case 0: // the values the control turns into NUL
        value = (long long)((int)(random() % 65536) - 32768) * 65536;
        break;
    case 1:
        value = (long long)(int32_t)random();
        break;
    default:
        value = (long long)(random() % 10000000000ull);
        break;
    }
    return "{\\rtf1 a\\u" + std::to_string(value) + "?b\\u" + std::to_string(random() % 70000) +
           "?" + Tag(n) + "}";
}

std::string Binary(std::mt19937 &random, int n)
{
    static const size_t Sizes[] = {1, 100, 10000, 300000, 1000000};
    size_t size = Pick(random, Sizes);
    std::string data(size, 'z');
    if (random() % 2)
        data[random() % size] = 0;
    std::string bin = "\\bin" + std::to_string(size) + " " + data;
    return random() % 2 ? "{\\rtf1 x" + bin + Tag(n) + "}"
                        : "{\\rtf1{\\pict\\wmetafile8" + bin + "}" + Tag(n) + "}";
}

ZettlyRecord HostileRecord(std::mt19937 &random, int n)
{
    ZettlyRecord record = CampaignRecord(random, n);
    static const int32_t Places[] = {-32767, -5000, 0, 600, 30000, 32767};
    record.windowRect.left = Pick(random, Places);
    record.windowRect.top = Pick(random, Places);
    record.windowRect.right = record.windowRect.left + Pick(random, Places);
    record.windowRect.bottom = record.windowRect.top + Pick(random, Places);
    static const int32_t Heights[] = {-65536, -2730, 192, 500, 2730, 65535, 0x7FFFFFFF};
    record.titleFont.lfHeight = Pick(random, Heights);
    record.editFont.lfHeight = Pick(random, Heights);
    static const char ControlBytes[] = {'\x1b', '\x7f', '\x80', '\x9b', '\xff', '\a', '\r'};
    for (int i = 0; i < 20; ++i)
        record.title[i] = Pick(random, ControlBytes);
    record.consoleMode = (int32_t)(random() % 2);
    record.showCommand = (int32_t)(random() % 12);
    record.rolledUp = (int32_t)(random() % 2);
    return record;
}

std::string MutatedRecord(std::mt19937 &random, int n)
{
    std::string bytes = ExportBytes(HostileRecord(random, n), "{\\rtf1 {\\b bold}" + Tag(n) + "}");
    int flips = 1 + (int)(random() % 16);
    for (int f = 0; f < flips; ++f)
        bytes[ZETTLY_EXPORT_HEADER_BYTES + random() % ZETTLY_RECORD_BYTES] = (char)random();
    static const char *const Headers[] = {"ZettlyExport V1.5", "ZettlyExport V1.6",
                                          "ZettlyExport V1.7"};
    if (random() % 4 == 0)
        bytes.replace(0, 17, Pick(random, Headers));
    if (random() % 8 == 0)
        bytes.resize(random() % bytes.size());
    return bytes;
}

std::string Structure(std::mt19937 &random, int n)
{
    size_t count = 10 + random() % 50000;
    switch (random() % 6) {
    case 0:
        return "{\\rtf1 " + std::string(count, '{') + Tag(n) + std::string(count, '}') + "}";
    case 1:
        return "{\\rtf1 " + std::string(count, '{') + Tag(n);
    case 2:
        return "{\\rtf1 \\" + std::string(count % 3000 + 20, 'w') + Tag(n) + "}";
    case 3:
        return "{\\rtf1 \\fs" + std::string(count % 3000 + 5, '7') + Tag(n) + "}";
    case 4:
        return "{\\rtf1{\\fonttbl{\\f0{\\f1 A;}}{\\f2 B}}\\f2" + Tag(n) + "}";
    default:
        return "{\\rtf1 \\bin40 " + std::string(40, '{') + Tag(n) + "\\bin40 " +
               std::string(40, '}') + "}";
    }
}

std::string TextForm(std::mt19937 &random, int n)
{
    std::string title;
    size_t length = random() % 2 ? 20 : 1000;
    for (size_t i = 0; i < length; ++i)
        title += (char)(random() % 2 ? 0x80 + random() % 128 : random() % 32 + 1);
    for (char &c : title)
        if (c == '\n')
            c = 'x';
    return "DDEZettlyExport\r\n" + title + "\n" + LongText(random, false, n);
}

std::string LargePoke(std::mt19937 &random, int n)
{
    // Just past the text limit, and past what Wine's DDE delivers (2 MB).
    static const size_t Sizes[] = {(1 << 20) + 1000, 1500000, 2100000, 4 << 20};
    size_t size = Pick(random, Sizes);
    std::string text = Tag(n) + std::string(size, random() % 2 ? 'a' : ' ');
    return random() % 2 ? ExportBytes(CampaignRecord(random, n), text) : text;
}

std::string PictureGroup(const char *form, const PictureBytes &data)
{
    return std::string("{\\pict") + form + "\\picw2540\\pich2540\\picwgoal1440\\pichgoal1440\r\n" +
           HexLines(data) + "}";
}

// Pictures the drawing library or the control's writer cannot take, among
// sound ones; the text after them must reach the saved note.
std::string Pictures(std::mt19937 &random, int n)
{
    PictureBytes cut = QuadrantDib();
    cut.resize(cut.size() - 1 - random() % 8);
    PictureBytes giant = Dib(30000, 30000, 1, {0, 0, 0, 0, 255, 255, 255, 0}, PictureBytes(64, 0));
    PictureBytes text = Emf({EmfText(2, 76 + 4 * (uint32_t)(random() % 64), 80)});
    PictureBytes selected = Emf({EmfRecord(37, {(uint32_t)random() % 64 + 4})});
    PictureBytes mutated = SquaresWmf();
    for (int i = 0; i < 4; ++i)
        mutated[18 + random() % (mutated.size() - 18)] = (uint8_t)random();
    const std::string groups[] = {
        PictureGroup("\\wmetafile8", LyingPolyPolygonWmf()),
        PictureGroup("\\wmetafile8", Wmf().Record(0x0324, {30000, 0, 0, 5, 5}).End()),
        PictureGroup("\\wmetafile8", mutated),
        PictureGroup("\\wmetafile8", SquaresWmf()),
        PictureGroup("\\emfblip", text),
        PictureGroup("\\emfblip", selected),
        PictureGroup("\\dibitmap0", QuadrantDib()),
        PictureGroup("\\dibitmap0", cut),
        PictureGroup("\\dibitmap0", giant),
        PictureGroup("\\wbitmap0\\wbmbitspixel1\\wbmplanes1\\wbmwidthbytes2", PictureBytes(8, 0x5A)),
        PictureGroup("\\pngblip", PictureBytes(64, 0x89)),
    };
    std::string pictures;
    int count = random() % 4 ? 1 : 1 + (int)(random() % 40);
    for (int i = 0; i < count; ++i)
        pictures += Pick(random, groups);
    return "{\\rtf1 before " + pictures + " after" + Tag(n) + "\\par}";
}

std::string Tabs(std::mt19937 &random, int n)
{
    static const char *const Words[] = {"\\tx", "\\tqr\\tx", "\\tqc\\tx", "\\tb", "\\li", "\\ri", "\\fi"};
    static const long long Values[] = {-1, -720, -32768, -2147483647LL, 0, 31680, 32767, 99999, 2147483647LL};
    std::string words;
    int count = 1 + (int)(random() % (random() % 4 ? 3 : 2000));
    for (int i = 0; i < count; ++i)
        words += std::string(Pick(random, Words)) + std::to_string(Pick(random, Values));
    return "{\\rtf1\\pard" + words + " a\\tab b" + Tag(n) + "\\par c\\par}";
}

std::string Breaks(std::mt19937 &random, int n)
{
    static const char *const Words[] = {"\\page ", "\\sect ", "\\page", "\\sect\\sbkpage ", "\\line "};
    static const size_t Counts[] = {10, 1000, 30000, 100000, 200000};
    std::string word = Pick(random, Words);
    size_t count = Pick(random, Counts);
    std::string body;
    for (size_t i = 0; i < count && body.size() < 1100000; ++i)
        body += word + (random() % 2 ? "" : "x");
    return "{\\rtf1 " + body + Tag(n) + "}";
}

std::string Digits(std::mt19937 &random, int n, bool *rich)
{
    static const size_t Lengths[] = {1000, 25000, 50000, 100000, 500000};
    static const char *const Runs[] = {"9", "a9", "9 ", "1.", "99a"};
    size_t length = Pick(random, Lengths);
    const char *run = Pick(random, Runs);
    std::string body;
    while (body.size() < length)
        body += run;
    *rich = random() % 2 == 0;
    return *rich ? "{\\rtf1 " + body + Tag(n) + "}" : body + Tag(n);
}

// RTF writes a unit above 32767 as the negative number of the same 16 bits.
std::string Unicodes(const std::vector<int> &units, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += "\\u" + std::to_string((int)(int16_t)units[i % units.size()]) + "?";
    return text;
}

// What the control keeps whole and lays out at a price that grows with the
// square of its length: runs of letters and blanks, a paragraph held
// together by \line, a row's cells, a table cell wider than the control can
// measure with word wrap off, and marks it splits its runs at every
// character of; each from well below to well above what the layout budget
// takes.
std::string Runs(std::mt19937 &random, int n)
{
    static const size_t Counts[] = {200, 1000, 4000, 8000, 20000, 60000};
    size_t count = Pick(random, Counts);
    std::string body;
    switch (random() % 7) {
    case 0:
        body = Words(count, "abcdef ghij klm ");
        break;
    case 1:
        for (size_t i = 0; i < count / 10; ++i)
            body += "1234567890\\line ";
        break;
    case 2:
        for (size_t i = 0; i < count / 24; ++i)
            body += "12:34 12:34 12:34 12:34 \\line ";
        break;
    case 3: {
        body = "\\trowd";
        size_t cells = 1 + random() % 63;
        for (size_t i = 1; i <= cells; ++i)
            body += "\\cellx" + std::to_string(i * 400);
        for (size_t i = 0; i < cells; ++i)
            body += "\\intbl " + std::string(count / cells + 1, (char)('0' + i % 10)) + "\\cell ";
        body += "\\row ";
        break;
    }
    case 4: {
        static const int Sizes[] = {20, 400, 3276};
        body = "\\fs" + std::to_string(Pick(random, Sizes)) + "\\trowd\\cellx15\\intbl " +
               std::string(count / 4, 'a') + "\\cell\\row ";
        break;
    }
    case 5: {
        static const std::vector<int> Marks[] = {
            {0x200E, 0x200F}, {0x202E, 0x2020, 0x202C}, {0xFF11, 0xFF1A}, {0xB9, 0xBA}};
        body = Unicodes(Pick(random, Marks), count);
        break;
    }
    default:
        // The same marks in short paragraphs.
        for (size_t i = 0; i < count / 40; ++i)
            body += Unicodes({0xB9, 0xBA}, 40) + "\\par ";
        break;
    }
    return "{\\rtf1 " + body + Tag(n) + "}";
}

// What costs the control seconds to draw or lay out again once a note is
// larger than where it was first laid out: marks it splits its runs at, in
// one unwrapped line or in many short ones, digits held together by \line,
// a long run of words.
std::string DearToDraw(std::mt19937 &random)
{
    static const size_t Pairs[] = {2000, 5000, 10000, 20000};
    switch (random() % 4) {
    case 0:
        return Unicodes({0x200E, 0x200F}, 2 * Pick(random, Pairs));
    case 1: {
        std::string lines;
        for (int i = 0; i < 200; ++i)
            lines += Unicodes({0x200E, 0x200F}, 40) + "\\par ";
        return lines;
    }
    case 2: {
        std::string digits;
        for (int i = 0; i < 2000; ++i)
            digits += "1234567890\\line ";
        return digits;
    }
    default:
        return Words(20000, "abcdef ghij klm ");
    }
}

// A note rolled up to its strip: the strip shows nothing of the text, which
// costs the control all it costs at the note's unrolled size once unrolled.
ZettlyRecord RolledRecord(std::mt19937 &random, int n)
{
    ZettlyRecord record = CampaignRecord(random, n);
    record.rolledUp = 1;
    static const int Widths[] = {120, 300, 600};
    int width = Pick(random, Widths);
    record.windowRect = ZettlyRect{100, 100, 100 + width, 120};
    record.restoreRect = record.windowRect;
    record.restoreRectValid = 1;
    static const int Heights[] = {150, 500, 900};
    record.unrolledRect = ZettlyRect{100, 100, 100 + width, 100 + Pick(random, Heights)};
    record.unrolledRectValid = 1;
    return record;
}

// Ordinary lines, then the dear part below the first screen.
std::string Below(std::mt19937 &random, int n)
{
    static const int Lines[] = {20, 60, 200};
    std::string lines;
    for (int i = Pick(random, Lines); i > 0; --i)
        lines += "an ordinary line of the note\\par ";
    return "{\\rtf1 " + lines + DearToDraw(random) + Tag(n) + "}";
}

// Short paragraphs of marks: within a note's memory budget or around it.
std::string MemoryDear(std::mt19937 &random, int n)
{
    static const size_t Paragraphs[] = {200, 600, 1200, 2218};
    static const size_t PairsEach[] = {10, 25, 40};
    size_t count = Pick(random, Paragraphs), pairs = Pick(random, PairsEach);
    std::string text;
    for (size_t i = 0; i < count && text.size() < 900000; ++i)
        text += Unicodes({0x200E, 0x200F}, 2 * pairs) + "\\par ";
    return "{\\rtf1 " + text + Tag(n) + "}";
}

// One paragraph of words the control keeps as one run: 2.5 KB is cheap,
// the paragraph fifteen appends of it make is not.
std::string RunOnParagraph(void)
{
    return Words(2500, "abcdefg hijk lmnop ");
}

// Characters of each general category: ranges to draw from, by category.
struct CategoryRange {
    const char *category;
    uint32_t first, last;
};
const CategoryRange Categories[] = {
    {"Nd", 0x30, 0x39},       {"Nd", 0x660, 0x669},     {"Nd", 0x6F0, 0x6F9},
    {"Nd", 0x7C0, 0x7C9},     {"Nd", 0x966, 0x96F},     {"Nd", 0x9E6, 0x9EF},
    {"Nd", 0xBE6, 0xBEF},     {"Nd", 0xE50, 0xE59},     {"Nd", 0xF20, 0xF29},
    {"Nd", 0x1040, 0x1049},   {"Nd", 0x17E0, 0x17E9},   {"Nd", 0xFF10, 0xFF19},
    {"Nd", 0x1D7CE, 0x1D7FF}, {"No", 0xB2, 0xB3},       {"No", 0xB9, 0xB9},
    {"No", 0xBC, 0xBE},       {"No", 0x2070, 0x2079},   {"No", 0x2080, 0x2089},
    {"No", 0x2460, 0x249B},   {"Nl", 0x2160, 0x2188},   {"Lu", 0xC0, 0xDE},
    {"Ll", 0xDF, 0xFF},       {"Lu", 0x391, 0x3A9},     {"Ll", 0x3B1, 0x3C9},
    {"Lu", 0x410, 0x42F},     {"Ll", 0x430, 0x44F},     {"Lo", 0x5D0, 0x5EA},
    {"Lo", 0x621, 0x64A},     {"Lo", 0x905, 0x939},     {"Lo", 0xE01, 0xE2E},
    {"Lo", 0x3041, 0x3096},   {"Lo", 0x30A1, 0x30FA},   {"Lo", 0x4E00, 0x9FFF},
    {"Lo", 0xAC00, 0xD7A3},   {"Lo", 0x20000, 0x2A6DF}, {"Lm", 0x2B0, 0x2C1},
    {"Lt", 0x1C5, 0x1C5},     {"Mn", 0x300, 0x36F},     {"Mn", 0x591, 0x5BD},
    {"Mn", 0x64B, 0x65F},     {"Mn", 0x20D0, 0x20DC},   {"Mc", 0x903, 0x903},
    {"Mc", 0x93E, 0x940},     {"Me", 0x20DD, 0x20E0},   {"Sm", 0x2200, 0x22FF},
    {"Sm", 0xD7, 0xD7},       {"Sc", 0x20A0, 0x20BF},   {"Sc", 0xA2, 0xA5},
    {"Sk", 0x2C2, 0x2C5},     {"So", 0x2500, 0x257F},   {"So", 0x2600, 0x26FF},
    {"So", 0x1F300, 0x1F64F}, {"Pd", 0x2010, 0x2015},   {"Po", 0x2016, 0x2027},
    {"Ps", 0x3008, 0x3011},   {"Po", 0xFF01, 0xFF0F},   {"Po", 0x60C, 0x60D},
    {"Pi", 0xAB, 0xAB},       {"Pf", 0xBB, 0xBB},       {"Pf", 0x2019, 0x2019},
    {"Pc", 0x203F, 0x2040},   {"Pc", 0xFE33, 0xFE34},   {"Pe", 0x2046, 0x2046},
    {"Pe", 0xFF09, 0xFF09},   {"Zs", 0xA0, 0xA0},       {"Zs", 0x2000, 0x200A},
    {"Zl", 0x2028, 0x2028},   {"Zp", 0x2029, 0x2029},   {"Zs", 0x3000, 0x3000},
    {"Cf", 0x200B, 0x200F},   {"Cf", 0x202A, 0x202E},   {"Cf", 0xFEFF, 0xFEFF},
    {"Cf", 0xAD, 0xAD},       {"Co", 0xE000, 0xF8FF},   {"Cs", 0xD800, 0xDFFF},
    {"Cn", 0x378, 0x379},     {"Cn", 0xFFFE, 0xFFFF},   {"Cc", 0x1, 0x1F},
    {"Cc", 0x7F, 0x9F},
};

void AppendUtf8(std::string *out, uint32_t c)
{
    if (c < 0x80) {
        *out += (char)c;
    } else if (c < 0x800) {
        *out += (char)(0xC0 | c >> 6);
        *out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out += (char)(0xE0 | c >> 12);
        *out += (char)(0x80 | (c >> 6 & 0x3F));
        *out += (char)(0x80 | (c & 0x3F));
    } else {
        *out += (char)(0xF0 | c >> 18);
        *out += (char)(0x80 | (c >> 12 & 0x3F));
        *out += (char)(0x80 | (c >> 6 & 0x3F));
        *out += (char)(0x80 | (c & 0x3F));
    }
}

// One character as the form of the text writes it: \uN (two halves beyond
// 16 bits), UTF-8 under "{\urtf", or a byte of the code page in plain text.
void AppendCharacter(std::string *out, uint32_t c, int form)
{
    if (form == 2) {
        // Plain text is in the code page: what lies beyond it comes as its low byte.
        *out += (char)(c & 0xFF ? c & 0xFF : 'x');
    } else if (form == 1 && !(c >= 0xD800 && c <= 0xDFFF)) {
        AppendUtf8(out, c);
    } else if (c < 0x80) {
        *out += c == '\\' || c == '{' || c == '}' ? '.' : (char)c;
    } else if (c < 0x10000) {
        *out += "\\u" + std::to_string((int)(int16_t)c) + "?";
    } else {
        uint32_t above = c - 0x10000;
        *out += "\\u" + std::to_string((int)(int16_t)(0xD800 + (above >> 10))) + "?";
        *out += "\\u" + std::to_string((int)(int16_t)(0xDC00 + (above & 0x3FF))) + "?";
    }
}

// Random runs of characters of every general category mixed with ASCII
// letters and digits, alternating at each character or in runs, in one
// paragraph or several: as \u in RTF, as UTF-8 under "{\urtf" or as plain
// text. form receives 0, 1 or 2.
std::string Classes(std::mt19937 &random, int n, int *form)
{
    static const size_t Lengths[] = {20000, 40000, 100000, 200000, 400000};
    size_t length = Pick(random, Lengths);
    *form = (int)(random() % 3);
    size_t run = random() % 3 == 0 ? 1 : 1 + random() % 40; // 1: alternating
    size_t ascii = random() % 3 == 0 ? 1 : random() % 12;
    size_t paragraph = random() % 2 ? 0 : 40 + random() % 2000;
    static const char Ascii[] = "abcdefghijklmnopqrstuvwxyz0123456789 ";
    std::string body;
    size_t sinceBreak = 0;
    while (body.size() < length) {
        const CategoryRange &r = Pick(random, Categories);
        size_t count = run == 1 ? 1 : 1 + random() % run;
        for (size_t i = 0; i < count; ++i)
            AppendCharacter(&body, r.first + (uint32_t)(random() % (r.last - r.first + 1)), *form);
        size_t letters = ascii == 1 ? 1 : random() % (ascii + 1);
        for (size_t i = 0; i < letters; ++i)
            body += Ascii[random() % (sizeof Ascii - 1)];
        sinceBreak += count + letters;
        if (paragraph && sinceBreak >= paragraph) {
            body += *form == 2 ? "\r\n" : "\\par ";
            sinceBreak = 0;
        }
    }
    body += Tag(n);
    if (*form == 2)
        return body;
    return (*form == 1 ? "{\\urtf1 " : "{\\rtf1 ") + body + "}";
}

// Control words cut into a picture's data, where the control's reader
// treats each as formatting of the text it has not got.
std::string PictureWords(std::mt19937 &random, int n)
{
    std::string hex = HexLines(SquaresWmf());
    static const char *const Words[] = {"\\fs65535 ", "\\b ", "\\par ", "{\\*\\x y}", "\\'41", "\\bin4 zzzz"};
    const char *word = Pick(random, Words);
    size_t every = 1 + random() % 16;
    std::string data;
    for (size_t i = 0; i < hex.size(); ++i) {
        data += hex[i];
        if (i % every == 0)
            data += word;
    }
    std::string group = std::string("{\\pict") + (random() % 2 ? "\\emfblip" : "\\wmetafile8") + " " + data + "}";
    std::string text;
    int copies = random() % 3 ? 1 : 100;
    for (int i = 0; i < copies; ++i)
        text += group;
    return "{\\rtf1 " + text + " after" + Tag(n) + "\\par}";
}

std::string FilePath(const std::string &folder, const char *name)
{
    return folder + "\\" + name;
}

} // namespace

const char APPENDED_FILE[] = "run-on.txt";

const char *PokeFamilyName(int family)
{
    return family >= 0 && family < POKE_FAMILIES ? FamilyNames[family] : "?";
}

void MakeCampaignFiles(const std::string &folder)
{
    WriteFileBytes(FilePath(folder, "large.txt"), std::string(2 << 20, 'x'));
    WriteFileBytes(FilePath(folder, "long paragraph.exp"),
                   ExportBytes(TitledRecord("long"), "{\\rtf1 " + Words(300000) + "}"));
    WriteFileBytes(FilePath(folder, "long run.txt"), std::string(500000, 'r'));
    WriteFileBytes(FilePath(folder, "font name.exp"),
                   ExportBytes(TitledRecord("font"),
                               "{\\rtf1{\\fonttbl{\\f0 " + std::string(5000, 'N') + ";}}x}"));
    WriteFileBytes(FilePath(folder, "small.txt"), "a small note");
    WriteFileBytes(FilePath(folder, APPENDED_FILE), RunOnParagraph());
}

CampaignPoke MakeCampaignPoke(int n, int family, std::mt19937 &random, const std::string &folder,
                              const std::string &previous)
{
    CampaignPoke poke = {family, false, std::string()};
    // Records of every kind carry the rich and plain texts.
    auto binary = [&](const std::string &text) {
        return ExportBytes(random() % 4 ? CampaignRecord(random, n) : HostileRecord(random, n),
                           text);
    };
    // The families whose shapes are a note's rich text, in a record.
    static std::string (*const RichTexts[POKE_FAMILIES])(std::mt19937 &, int) = {
        TableNames, Unicode, Binary, nullptr, nullptr, Structure, nullptr, nullptr, nullptr,
        Pictures, Tabs, Breaks, nullptr, PictureWords, nullptr, Runs, nullptr, Below, MemoryDear,
        nullptr, nullptr};
    static_assert(FAMILY_RUNS == 15 && POKE_FAMILIES == 21, "a text maker for each family");
    if (RichTexts[poke.family]) {
        poke.data = binary(RichTexts[poke.family](random, n));
        return poke;
    }
    switch (poke.family) {
    case FAMILY_LONG_TEXT:
        poke.data = binary(LongText(random, random() % 2 == 0, n));
        break;
    case FAMILY_RECORDS:
        poke.data = random() % 2 ? MutatedRecord(random, n)
                                 : ExportBytes(HostileRecord(random, n), "plain" + Tag(n));
        break;
    case FAMILY_TEXT_FORM:
        poke.data = TextForm(random, n);
        break;
    case FAMILY_LARGE_POKES:
        poke.data = LargePoke(random, n);
        break;
    case FAMILY_EXECUTES: {
        static const char *const Paths[] = {"\\\\?\\C:\\windows\\win.ini",
                                            "\\\\.\\pipe\\zettlies",
                                            "\\\\.\\C:",
                                            "CON",
                                            "COM1",
                                            "C:\\x\\nul.txt",
                                            "large.txt",
                                            "long paragraph.exp",
                                            "long run.txt",
                                            "font name.exp",
                                            "small.txt",
                                            "missing.txt"};
        std::string path = Pick(random, Paths);
        if (path.find('\\') == std::string::npos && path != "CON" && path != "COM1")
            path = FilePath(folder, path.c_str());
        poke.execute = true;
        poke.data = path + std::string(1, '\0');
        break;
    }
    case FAMILY_DIGITS: {
        bool rich = false;
        std::string text = Digits(random, n, &rich);
        // Plain digits come in a poke's text form too.
        poke.data = rich || random() % 2 ? binary(text) : "DDEZettlyExport\r\ndigits" + Tag(n) + "\n" + text;
        break;
    }
    case FAMILY_ROLLED:
        poke.data =
            ExportBytes(RolledRecord(random, n), "{\\rtf1 " + DearToDraw(random) + Tag(n) + "}");
        break;
    case FAMILY_APPENDS: {
        ZettlyRecord record = CampaignRecord(random, n);
        record.wordWrap = 1;
        poke.data = ExportBytes(record, RunOnParagraph() + Tag(n));
        break;
    }
    case FAMILY_CLASSES: {
        int form = 0;
        std::string text = Classes(random, n, &form);
        poke.data = form != 2 || random() % 2 ? binary(text)
                                              : "DDEZettlyExport\r\nclasses" + Tag(n) + "\n" + text;
        break;
    }
    default:
        poke.data = previous.empty() ? binary("first" + Tag(n)) : previous;
        break;
    }
    return poke;
}
