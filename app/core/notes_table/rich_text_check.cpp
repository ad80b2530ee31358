#include "rich_text_check.h"

#include <cstring>

#include "rtf_words.h"

namespace {

using rtf::IsDigit;
using rtf::IsLetter;
using rtf::IsOneOf;
using rtf::IsWord;
using rtf::StartsWith;

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool HoldsStructure(const char *bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (bytes[i] == '{' || bytes[i] == '}' || bytes[i] == '\\')
            return true;
    return false;
}

// What the text of a group is to the control.
enum GroupKind : unsigned char {
    GROUP_SHOWN,  // the note's text, laid out
    GROUP_HIDDEN, // a destination the control skips or keeps aside
    GROUP_DATA,   // picture and object data: hex digits, or bytes behind \bin
    GROUP_TABLE,  // a font, colour or style table and its entries
};

// Destinations whose text the control does not show: it is held to the
// bounds of hidden text.
const char *const HiddenWords[] = {"info",    "header",  "headerl", "headerr",  "headerf", "footer",
                                   "footerl", "footerr", "footerf", "footnote", "pntext",  nullptr};
const char *const DataWords[] = {"pict",      "objdata", "themedata", "colorschememapping",
                                 "datastore", nullptr};
// Words that put one character into the text.
const char *const CharacterWords[] = {"bullet",  "emdash", "endash", "emspace",   "enspace",
                                      "lquote",  "rquote", "ldblquote", "rdblquote", nullptr};
struct ControlWord {
    const char *word; // its letters; none for a control symbol
    size_t letters;
    bool hasNumber;
    unsigned long long digits; // the number as written, without its sign
    bool negative;
    size_t binaryBytes; // for \binN: the N bytes behind it, already passed over
};

struct Cursor {
    const char *text;
    size_t size;
    size_t at;
};

// Reads the control word or symbol after a backslash.
int ReadControlWord(Cursor *c, ControlWord *w)
{
    std::memset(w, 0, sizeof *w);
    size_t start = c->at;
    w->word = c->text + start;
    while (c->at < c->size && IsLetter(c->text[c->at]))
        ++c->at;
    size_t count = c->at - start;
    w->letters = count;
    if (count == 0) {
        // A control symbol: \{, \}, \\, \~ ... and \'hh with its two digits.
        // Readers differ on what \' followed by anything else swallows, and a
        // brace swallowed by one and counted by the other skews the depth.
        if (c->at < c->size && c->text[c->at] == '\'') {
            if (c->size - c->at < 3)
                return RICH_TEXT_UNBALANCED;
            if (!IsHexDigit(c->text[c->at + 1]) || !IsHexDigit(c->text[c->at + 2]))
                return RICH_TEXT_BAD_ESCAPE;
            c->at += 3;
        } else if (c->at < c->size) {
            ++c->at;
        }
        return RICH_TEXT_OK;
    }
    if (count > RICH_TEXT_MAX_WORD)
        return RICH_TEXT_LONG_WORD;

    w->negative = c->at < c->size && c->text[c->at] == '-';
    if (w->negative)
        ++c->at;
    size_t digitsStart = c->at;
    while (c->at < c->size && IsDigit(c->text[c->at])) {
        if (c->at - digitsStart >= RICH_TEXT_MAX_DIGITS)
            return RICH_TEXT_LONG_WORD;
        w->digits = w->digits * 10 + (unsigned)(c->text[c->at] - '0');
        ++c->at;
    }
    w->hasNumber = c->at > digitsStart;
    if (c->at < c->size && c->text[c->at] == ' ')
        ++c->at;

    if (IsWord(w->word, w->letters, "u") && w->hasNumber) {
        // The control keeps the number's low 16 bits, after the 32-bit
        // arithmetic of its reader: \u0, \u65536 and \u-65536 alike come out
        // as a NUL, which would end the note's text in the notes file.
        unsigned value = (unsigned)w->digits;
        if (w->negative)
            value = 0u - value;
        if ((value & 0xFFFFu) == 0)
            return RICH_TEXT_NUL_CHARACTER;
    }
    if (!IsWord(w->word, w->letters, "bin"))
        return RICH_TEXT_OK;
    // Some readers skip \binN's bytes unread, others (Wine's) parse them as
    // text: a brace in them would be counted by one and not the other. Only
    // bytes that mean the same to both are let through.
    if (w->negative || w->digits > c->size - c->at ||
        HoldsStructure(c->text + c->at, (size_t)w->digits))
        return RICH_TEXT_BAD_BINARY;
    w->binaryBytes = (size_t)w->digits;
    c->at += w->binaryBytes;
    return RICH_TEXT_OK;
}

// Groups a table may hold below its own: font and style entries with their
// alternative names, panose numbers and key codes; colours hold none.
int TableNesting(const char *word, size_t letters)
{
    if (IsWord(word, letters, "fonttbl") || IsWord(word, letters, "stylesheet"))
        return 2;
    if (IsWord(word, letters, "colortbl"))
        return 0;
    return -1;
}

struct Scan {
    Cursor c;
    int depth;
    GroupKind kinds[RICH_TEXT_MAX_DEPTH + 1]; // [0]: outside every group
    bool fresh;                               // no control word yet in the current group

    // Wine's control reads the tables with readers of their own that count
    // groups differently from the rest: a table holding more than real ones
    // do (other tables, deeper groups, a font or style name not ended by its
    // semicolon, whose reader then runs on past the closing braces)
    // unbalances its group stack even when every brace is matched, and the
    // reading goes on behind what looked like the end. Outside tables only
    // depth counts.
    bool closed; // the outer group has ended
    int tableDepth, tableNesting;
    bool namedTable; // fonts and styles: each entry ends in ';'
    char lastInEntry;
    size_t nameLimit; // the longest name an entry of this table may have
    size_t name;      // characters of the current entry's name so far
    size_t hidden;    // characters of the current hidden group's text so far
};

GroupKind Kind(const Scan *s)
{
    return s->kinds[s->depth];
}

// One character of text in the current group.
int TakeText(Scan *s)
{
    switch (Kind(s)) {
    case GROUP_HIDDEN:
        ++s->hidden;
        return s->hidden > RICH_TEXT_MAX_HIDDEN_TEXT ? RICH_TEXT_LONG_NAME : RICH_TEXT_OK;
    case GROUP_TABLE:
        ++s->name;
        return s->name > s->nameLimit ? RICH_TEXT_LONG_NAME : RICH_TEXT_OK;
    case GROUP_SHOWN:
    case GROUP_DATA:
        break;
    }
    return RICH_TEXT_OK;
}

int OpenGroup(Scan *s, bool atTable)
{
    if (s->depth + 1 > RICH_TEXT_MAX_DEPTH)
        return RICH_TEXT_TOO_DEEP;
    if (s->tableDepth && s->depth + 1 > s->tableDepth + s->tableNesting)
        return RICH_TEXT_BAD_TABLE;
    ++s->depth;
    s->kinds[s->depth] = s->kinds[s->depth - 1];
    s->fresh = true;
    s->hidden = 0;
    if (atTable) {
        s->lastInEntry = 0;
        s->name = 0;
    }
    return RICH_TEXT_OK;
}

int CloseGroup(Scan *s, bool atTable, bool inEntry)
{
    if (inEntry && s->namedTable && s->lastInEntry != ';')
        return RICH_TEXT_BAD_TABLE;
    if (atTable)
        s->tableDepth = 0;
    s->fresh = false;
    s->hidden = 0;
    // The control stops at the close of the outer group, where it agrees
    // with this count; where it does not (tables, escapes of some readers),
    // it reads on. So what follows the close is held to the same bounds, and
    // a stray close there changes nothing.
    if (s->depth == 0 && s->closed)
        return RICH_TEXT_OK;
    if (--s->depth == 0)
        s->closed = true;
    return RICH_TEXT_OK;
}

int TakeControlWord(Scan *s, bool atTable, bool inEntry)
{
    ControlWord w;
    int verdict = ReadControlWord(&s->c, &w);
    if (verdict != RICH_TEXT_OK)
        return verdict;
    bool fresh = s->fresh;
    s->fresh = false;
    int nesting = TableNesting(w.word, w.letters);
    if (nesting >= 0) {
        if (s->tableDepth || s->depth == 0)
            return RICH_TEXT_BAD_TABLE;
        s->tableDepth = s->depth;
        s->tableNesting = nesting;
        s->namedTable = nesting > 0;
        s->nameLimit = IsWord(w.word, w.letters, "fonttbl") ? RICH_TEXT_MAX_FACE_NAME
                                                            : RICH_TEXT_MAX_TABLE_TEXT;
        s->name = 0;
        s->kinds[s->depth] = GROUP_TABLE;
        return RICH_TEXT_OK;
    }
    if (atTable && s->namedTable)
        return RICH_TEXT_BAD_TABLE; // an entry outside its group

    if (w.letters == 0) {
        // A backslash at the very end has no symbol behind it.
        bool star = w.word < s->c.text + s->c.size && w.word[0] == '*';
        if (star) {
            // A starred group is one the reader may skip: its text is not shown.
            if (fresh && Kind(s) != GROUP_DATA)
                s->kinds[s->depth] = GROUP_HIDDEN;
            s->fresh = fresh;
            return RICH_TEXT_OK;
        }
        if (inEntry)
            s->lastInEntry = '\\'; // an escaped character of the name
        // Escaped characters, \'hh, \~ and the like are characters of the
        // text; line ends after a backslash and the rest are not, but counting
        // them errs on the side of more text.
        return TakeText(s);
    }
    if (fresh && IsOneOf(w.word, w.letters, DataWords))
        s->kinds[s->depth] = GROUP_DATA;
    else if (fresh && Kind(s) == GROUP_SHOWN && IsOneOf(w.word, w.letters, HiddenWords))
        s->kinds[s->depth] = GROUP_HIDDEN;

    if (w.binaryBytes) {
        // Wine's control takes the bytes behind \bin as characters of the
        // text (a NUL as a blank); only pictures and objects hold such data.
        if (Kind(s) != GROUP_DATA)
            return RICH_TEXT_BAD_BINARY;
        return RICH_TEXT_OK;
    }
    if (IsWord(w.word, w.letters, "u") || IsWord(w.word, w.letters, "tab") ||
        IsOneOf(w.word, w.letters, CharacterWords))
        return TakeText(s);
    return RICH_TEXT_OK;
}

} // namespace

int CheckRichText(const char *text, size_t bytes)
{
    // The control's WM_SETTEXT and EM_REPLACESEL read both as RTF.
    static const char Signature[] = "{\\rtf", UnicodeSignature[] = "{\\urtf";
    if (!text || (!StartsWith(text, bytes, Signature) && !StartsWith(text, bytes, UnicodeSignature)))
        return RICH_TEXT_NOT_RTF;
    if (bytes > RICH_TEXT_MAX_BYTES)
        return RICH_TEXT_TOO_LARGE;

    Scan s;
    std::memset(&s, 0, sizeof s);
    s.c = Cursor{text, bytes, 0};
    s.kinds[0] = GROUP_SHOWN;
    while (s.c.at < s.c.size) {
        char ch = s.c.text[s.c.at++];
        bool atTable = s.tableDepth && s.depth == s.tableDepth;
        bool inEntry = s.tableDepth && s.depth == s.tableDepth + 1;
        int verdict = RICH_TEXT_OK;
        if (ch == '{') {
            verdict = OpenGroup(&s, atTable);
        } else if (ch == '}') {
            verdict = CloseGroup(&s, atTable, inEntry);
        } else if (ch == '\\') {
            verdict = TakeControlWord(&s, atTable, inEntry);
        } else if (ch != '\r' && ch != '\n') {
            bool blank = ch == ' ' || ch == '\t';
            if (!blank && atTable && s.namedTable)
                return RICH_TEXT_BAD_TABLE;
            if (!blank && inEntry)
                s.lastInEntry = ch;
            if (ch == ';' && Kind(&s) == GROUP_TABLE)
                s.name = 0; // a name ends at its semicolon
            else if (!(blank && atTable))
                verdict = TakeText(&s);
            s.fresh = false;
        }
        if (verdict != RICH_TEXT_OK)
            return verdict;
    }
    return s.closed ? RICH_TEXT_OK : RICH_TEXT_UNBALANCED;
}
