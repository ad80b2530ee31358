/*
 * Builds the sample notes that OrdinaryNotes returns. Each Language holds a pool of words, and
 * Paragraphs strings them into paragraphs of at least a given number of UTF-16 units. TextFile
 * then encodes them in a code page with CR LF endings, or WordProcessorRtf wraps them in RTF with
 * font, colour and style tables. Each Ordinary keeps the bytes, whether they are RTF, and a lower
 * bound on the characters a control should count. The right-to-left notes are RTF notes whose
 * paragraph openings are rewritten after they are built.
 */
#include "ordinary_notes.h"

#include <windows.h>

#include <cstring>

namespace {

struct Language {
    const char *name;
    // The pool Paragraphs draws from; some entries carry their own punctuation, so sentences end
    // inside the stream.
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
// Some entries here are two UTF-16 units each, so the chat's unit count is higher than the
// characters it shows.
const Language Chat = {
    "Chat",
    {u"ok", u"\xd83d\xdc4d", u"see", u"you", u"at", u"5", u"\xd83c\xdf89", u"lol",
     u"\xd83d\xde00", u"sure!"},
    " ", 0};

// Paragraphs of about length characters, count of them.
std::vector<std::u16string> Paragraphs(const Language &language, size_t count, size_t length)
{
    std::vector<std::u16string> paragraphs;
    // i carries on across paragraphs, so each paragraph continues the word order where the last
    // one stopped rather than repeating it.
    size_t i = 0;
    // The separator is ASCII, so widening each byte to a char16_t copies it exactly.
    std::u16string separator(language.separator, language.separator + std::strlen(language.separator));
    for (size_t p = 0; p < count; ++p) {
        std::u16string paragraph;
        // Words are added whole until the paragraph reaches length units, so it can overshoot by
        // one word and separator. It always ends in the separator, which is empty for Chinese and
        // Japanese.
        while (paragraph.size() < length) {
            // (i*7 + i/5) modulo the pool size mixes the order: with English's 15 words, i = 0, 1
            // and 5 pick "the", "to" and "moved" (35 + 1 = 36, and 36 mod 15 = 6).
            paragraph += language.words[(i * 7 + i / 5) % language.words.size()] + separator;
            ++i;
        }
        paragraphs.push_back(paragraph);
    }
    return paragraphs;
}

size_t Units(const std::vector<std::u16string> &paragraphs)
{
    // Counts UTF-16 units, not characters: a surrogate pair counts as two.
    size_t units = 0;
    for (const std::u16string &p : paragraphs)
        units += p.size();
    return units;
}

std::string Encoded(const std::u16string &text, UINT codePage)
{
    // A first call with no output buffer asks for the byte count, and a second converts into a
    // string of that size. The char16_t data is passed as wchar_t, which is 16 bits on Windows.
    int bytes = WideCharToMultiByte(codePage, 0, (const wchar_t *)text.data(), (int)text.size(),
                                    nullptr, 0, nullptr, nullptr);
    // A count of zero or less, as for empty text or a failed conversion, yields an empty string.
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
        // Every paragraph starts with the visible word Bold and gets a Red word halfway through,
        // so the RTF shows more characters than Units counts; the characters field is therefore
        // only a lower bound.
        rtf += "\\pard\\sa200\\sl276\\slmult1\\f1\\fs22\\lang1033 {\\b Bold} ";
        for (size_t i = 0; i < p.size(); ++i) {
            // Red goes before the unit at index size/2: for a 2,000-unit paragraph, before unit
            // 1,000.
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

} // namespace

std::vector<Ordinary> OrdinaryNotes(void)
{
    std::vector<Ordinary> notes;
    // In a single-byte code page each unit becomes one byte. The byte count less the two-byte CR
    // LF of each paragraph therefore equals the units: English in 10 paragraphs gives bytes =
    // Units(p) + 20.
    auto text = [&](const char *name, const Language &l, size_t count, size_t length, UINT cp) {
        std::vector<std::u16string> p = Paragraphs(l, count, length);
        std::string bytes = TextFile(p, cp);
        // A multi-byte page's characters are fewer than its bytes.
        notes.push_back({name, bytes, cp == CP_UTF8 || cp == 932 ? Units(p) : bytes.size() - 2 * count,
                         false});
    };
    // RTF notes count only the paragraph units, leaving out the markup and the inserted Bold and
    // Red words.
    auto rich = [&](const char *name, const Language &l, size_t count, size_t length) {
        std::vector<std::u16string> p = Paragraphs(l, count, length);
        notes.push_back({name, WordProcessorRtf(l, p), Units(p), true});
    };
    rich("English, 10 paragraphs of 2,000, RTF.rtf", English, 10, 2000);
    rich("a diary a paragraph a week, RTF.rtf", English, 12, 1650);
    // 330 paragraphs of at least 300 units each, in code page 1252.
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
        // rich has just pushed this note, so back() is it; the reference holds only until the next
        // push into notes.
        std::string &rtf = notes.back().bytes;
        // Replacing the first five characters, \pard, leaves \sa200 after the inserted text, so
        // each opening becomes \pard\rtlpar\qr\sa200. The rewritten text no longer holds
        // \pard\sa200 at that spot, and moving on by 4 starts the next search past it.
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

