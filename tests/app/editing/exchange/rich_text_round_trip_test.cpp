// Notes the program writes, through the door: the control shows what our
// writer wrote of them as it shows what it wrote itself, in every format a
// user sees. Compared as the control reads them back, not as RTF bytes.
#include <windows.h>
#include <richedit.h>
#include <richole.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "editing/exchange/rich_text_door.h"
#include "exchange_fixture.h"

namespace {

// Callback for EM_STREAMOUT: the cookie is the std::string being filled; each chunk is appended
// whole and reported as fully taken, and returning 0 lets the control keep streaming.
DWORD CALLBACK AppendStreamed(DWORD_PTR cookie, LPBYTE bytes, LONG count, LONG *done)
{
    ((std::string *)cookie)->append((const char *)bytes, (size_t)count);
    *done = count;
    return 0;
}

// Read cursor for EM_STREAMIN: `at` counts the bytes of `text` already handed to the control.
struct Reading {
    const std::string *text;
    size_t at;
};

DWORD CALLBACK ReadStreamed(DWORD_PTR cookie, LPBYTE bytes, LONG count, LONG *done)
{
    Reading *r = (Reading *)cookie;
    // Hands over the smaller of what is left and what the control asked for, e.g. 10 bytes left
    // and 4096 asked gives 10; once nothing is left, *done is 0, which ends the stream.
    size_t n = r->text->size() - r->at < (size_t)count ? r->text->size() - r->at : (size_t)count;
    std::memcpy(bytes, r->text->data() + r->at, n);
    r->at += n;
    *done = (LONG)n;
    return 0;
}

// An error reported in dwError yields an empty string, so callers that assert a non-empty result
// catch a failed stream-out as well as an empty one.
std::string StreamOut(HWND edit)
{
    std::string rtf;
    EDITSTREAM stream = {(DWORD_PTR)&rtf, 0, AppendStreamed};
    SendMessageA(edit, EM_STREAMOUT, SF_RTF, (LPARAM)&stream);
    return stream.dwError ? std::string() : rtf;
}

// Without SFF_SELECTION the streamed RTF replaces the whole content of the control rather than
// being inserted at the caret.
void StreamIn(HWND edit, const std::string &rtf)
{
    Reading reading = {&rtf, 0};
    EDITSTREAM stream = {(DWORD_PTR)&reading, 0, ReadStreamed};
    SendMessageA(edit, EM_STREAMIN, SF_RTF, (LPARAM)&stream);
}

void Select(HWND edit, LONG from, LONG to)
{
    CHARRANGE range = {from, to};
    SendMessageA(edit, EM_EXSETSEL, 0, (LPARAM)&range);
}

// Selects [from, to) and applies only the fields named in `mask`; colour, height (in twips), face
// and offset are ignored unless the mask names them.
void SetCharacters(HWND edit, LONG from, LONG to, DWORD mask, DWORD effects,
                   COLORREF colour = 0, LONG height = 0, const char *face = nullptr,
                   LONG offset = 0)
{
    Select(edit, from, to);
    CHARFORMAT2A f = {};
    f.cbSize = sizeof f;
    f.dwMask = mask;
    f.dwEffects = effects;
    f.crTextColor = colour;
    f.yHeight = height;
    f.yOffset = offset;
    if (face)
        lstrcpynA(f.szFaceName, face, LF_FACESIZE);
    SendMessageA(edit, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&f);
}

void SetParagraph(HWND edit, LONG at, const PARAFORMAT2 &format)
{
    // A collapsed selection at `at` makes EM_SETPARAFORMAT act on the one paragraph holding that
    // character; cbSize is set here so callers may pass a zeroed struct.
    Select(edit, at, at);
    PARAFORMAT2 f = format;
    f.cbSize = sizeof f;
    SendMessageA(edit, EM_SETPARAFORMAT, 0, (LPARAM)&f);
}

// Everything a user sees of the text, character by character and paragraph
// by paragraph, as the control reports it.
std::string Seen(HWND edit)
{
    // The text is read into a fixed buffer, so only the first 8191 characters are described; the
    // loop below stops at the first NUL.
    char text[8192] = {};
    GetWindowTextA(edit, text, sizeof text);
    std::string seen = std::string("text: ") + text + "\n";
    char line[512];
    bool paragraphStart = true;
    for (LONG i = 0; text[i]; ++i) {
        // Each character is selected on its own so EM_GETCHARFORMAT reports its format rather than
        // what a wider selection shares.
        Select(edit, i, i + 1);
        CHARFORMAT2A c = {};
        c.cbSize = sizeof c;
        SendMessageA(edit, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&c);
        // Only effects a user can see are kept; other bits of dwEffects are masked off so they
        // cannot make two notes differ.
        DWORD shown = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_SUBSCRIPT |
                      CFE_SUPERSCRIPT | CFE_AUTOCOLOR | CFE_HIDDEN;
        // Control characters such as CR, LF and tab print as '.', and with CFE_AUTOCOLOR the
        // colour prints as 0, so the default colour compares equal whatever crTextColor holds.
        std::snprintf(line, sizeof line, "%ld '%c' effects %lx height %ld offset %ld colour %lx "
                      "face %s charset %d underline %d\n",
                      (long)i, text[i] >= ' ' ? text[i] : '.', c.dwEffects & shown,
                      (long)c.yHeight, (long)c.yOffset,
                      (c.dwEffects & CFE_AUTOCOLOR) ? 0ul : (unsigned long)c.crTextColor,
                      c.szFaceName, c.bCharSet, c.bUnderlineType);
        seen += line;
        if (paragraphStart) {
            // The paragraph format is read while the paragraph's first character is still
            // selected, so it is the format of that paragraph.
            PARAFORMAT2 p = {};
            p.cbSize = sizeof p;
            SendMessageA(edit, EM_GETPARAFORMAT, 0, (LPARAM)&p);
            std::snprintf(line, sizeof line, "  paragraph: align %d start %ld right %ld offset %ld "
                          "before %ld after %ld line %ld rule %d numbering %d start %d style %x "
                          "tab %d tabs %d:",
                          p.wAlignment, (long)p.dxStartIndent, (long)p.dxRightIndent,
                          (long)p.dxOffset, (long)p.dySpaceBefore, (long)p.dySpaceAfter,
                          (long)p.dyLineSpacing, p.bLineSpacingRule, p.wNumbering,
                          p.wNumberingStart, p.wNumberingStyle, p.wNumberingTab, p.cTabCount);
            seen += line;
            // The count is bounded by MAX_TAB_STOPS so a larger cTabCount cannot read past
            // rgxTabs.
            for (int t = 0; t < p.cTabCount && t < MAX_TAB_STOPS; ++t)
                seen += " " + std::to_string(p.rgxTabs[t]);
            seen += "\n";
        }
        // A CR or LF makes the next character a paragraph start; in a CR LF pair the LF is
        // described as a start too, the same for both notes compared.
        paragraphStart = text[i] == '\r' || text[i] == '\n';
    }
    return seen;
}

// The embedded objects (pictures) and the size each is shown at; *count
// gets how many there are.
std::string Objects(HWND edit, LONG *count)
{
    *count = -1;
    IRichEditOle *ole = nullptr;
    // When there is no OLE interface, *count stays -1 and the returned text says so, so a note
    // with one differs from a note without one.
    SendMessageA(edit, EM_GETOLEINTERFACE, 0, (LPARAM)&ole);
    if (!ole)
        return "no OLE interface";
    *count = ole->GetObjectCount();
    std::string seen = "objects: " + std::to_string(*count) + "\n";
    for (LONG i = 0; i < *count; ++i) {
        REOBJECT object = {};
        object.cbStruct = sizeof object;
        // REO_GETOBJ_NO_INTERFACES asks only for position and size, so there are no object
        // interface pointers to release.
        if (ole->GetObject(i, &object, REO_GETOBJ_NO_INTERFACES) != S_OK) {
            seen += "unreadable\n";
            continue;
        }
        seen += "at " + std::to_string(object.cp) + " size " + std::to_string(object.sizel.cx) +
                " x " + std::to_string(object.sizel.cy) + "\n";
    }
    // Releases the interface EM_GETOLEINTERFACE handed out.
    ole->Release();
    return seen;
}

class RichTextRoundTrip : public NoteTableTest {
protected:
    // The note's text as the control wrote it, read by the control itself
    // and through the door into notes of their own: both must show the same.
    void ExpectSameThroughTheDoor(int slot)
    {
        // The control's own RTF goes into one fresh note and the door's rewrite of it into
        // another, so both are compared from the same empty start.
        std::string rtf = StreamOut(ZettlyTable[slot].editWindow);
        ASSERT_FALSE(rtf.empty());
        std::string door;
        // The door must accept whatever the control itself wrote.
        ASSERT_EQ(RewriteRichText(rtf.data(), rtf.size(), &door), 0);
        int direct = NewNote("direct", ""), through = NewNote("through", "");
        StreamIn(ZettlyTable[direct].editWindow, rtf);
        StreamIn(ZettlyTable[through].editWindow, door);
        EXPECT_EQ(Seen(ZettlyTable[through].editWindow), Seen(ZettlyTable[direct].editWindow))
            << "control wrote:\n" << rtf << "\ndoor wrote:\n" << door;
        LONG throughObjects = 0;
        // The direct note's object count lands in the `objects` member for the test to check
        // afterwards; throughObjects only fills the out parameter.
        EXPECT_EQ(Objects(ZettlyTable[through].editWindow, &throughObjects),
                  Objects(ZettlyTable[direct].editWindow, &objects));
    }
    LONG objects = 0;
};

} // namespace

TEST_F(RichTextRoundTrip, FormatsColoursAndFontsOfANote)
{
    // Each range covers one word of the text, e.g. 6 to 10 is "bold" and 45 to 56 is "big
    // courier".
    int slot = NewNote("formats", "plain bold italic under strike sub super red big courier end");
    HWND edit = ZettlyTable[slot].editWindow;
    SetCharacters(edit, 6, 10, CFM_BOLD, CFE_BOLD);
    SetCharacters(edit, 11, 17, CFM_ITALIC, CFE_ITALIC);
    SetCharacters(edit, 18, 23, CFM_UNDERLINE, CFE_UNDERLINE);
    SetCharacters(edit, 24, 30, CFM_STRIKEOUT, CFE_STRIKEOUT);
    SetCharacters(edit, 31, 34, CFM_SUBSCRIPT, CFE_SUBSCRIPT);
    SetCharacters(edit, 35, 40, CFM_SUPERSCRIPT, CFE_SUPERSCRIPT);
    SetCharacters(edit, 41, 44, CFM_COLOR, 0, RGB(200, 10, 20));
    // 36 * 20 twips is 36 points.
    SetCharacters(edit, 45, 56, CFM_SIZE | CFM_FACE, 0, 0, 36 * 20, "Courier New");
    // 1638 * 20 = 32760 twips, 1638 points, the size the door's largest \fs3276 stands for in half
    // points.
    SetCharacters(edit, 57, 60, CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_COLOR, CFE_BOLD | CFE_ITALIC,
                  RGB(0, 0, 255), 1638 * 20);
    ExpectSameThroughTheDoor(slot);
}

TEST_F(RichTextRoundTrip, ParagraphsTabsBulletsAndNumbers)
{
    int slot = NewNote("paragraphs", "centre\r\nright\r\nindented\r\na\tb\tc\r\nbullet\r\n"
                                     "number\r\nnumber\r\nlast");
    HWND edit = ZettlyTable[slot].editWindow;
    PARAFORMAT2 p = {};
    p.dwMask = PFM_ALIGNMENT;
    p.wAlignment = PFA_CENTER;
    SetParagraph(edit, 0, p);
    p.wAlignment = PFA_RIGHT;
    SetParagraph(edit, 8, p);
    p = {};
    p.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_SPACEBEFORE | PFM_SPACEAFTER;
    p.dxStartIndent = 720;
    p.dxRightIndent = 360;
    p.dxOffset = -300;
    p.dySpaceBefore = 120;
    p.dySpaceAfter = 240;
    SetParagraph(edit, 16, p);
    p = {};
    p.dwMask = PFM_TABSTOPS;
    p.cTabCount = 3;
    p.rgxTabs[0] = 1440;
    p.rgxTabs[1] = 2880;
    p.rgxTabs[2] = 5000;
    SetParagraph(edit, 26, p);
    p = {};
    p.dwMask = PFM_NUMBERING | PFM_OFFSET;
    p.wNumbering = PFN_BULLET;
    p.dxOffset = 360;
    SetParagraph(edit, 33, p);
    p = {};
    p.dwMask = PFM_NUMBERING | PFM_NUMBERINGSTART | PFM_NUMBERINGSTYLE | PFM_NUMBERINGTAB;
    p.wNumbering = 2; // arabic numbers
    p.wNumberingStart = 3;
    p.wNumberingStyle = 0x0200; // 3), 4)
    p.wNumberingTab = 400;
    // Set on a range rather than a point, so the numbering reaches every paragraph the selection
    // touches.
    Select(edit, 41, 55);
    p.cbSize = sizeof p;
    SendMessageA(edit, EM_SETPARAFORMAT, 0, (LPARAM)&p);
    ExpectSameThroughTheDoor(slot);
}

TEST_F(RichTextRoundTrip, TablesAndPicturesAsTheControlWritesThem)
{
    // A table read from outside; the control writes it as it keeps it.
    int slot = NewNote("table", "");
    // The table comes in from outside; what is compared is the control's own writing of it.
    StreamIn(ZettlyTable[slot].editWindow,
             "{\\rtf1\\trowd\\trgaph108\\trleft-108\\cellx1500\\cellx3000\\intbl one\\cell "
             "two\\cell\\row\\pard after\\par}");
    ExpectSameThroughTheDoor(slot);

    // A metafile picture, which the control converts and keeps as an
    // enhanced metafile of its own making.
    int picture = NewNote("picture", "");
    StreamIn(ZettlyTable[picture].editWindow,
             "{\\rtf1 before{\\pict\\wmetafile8\\picw100\\pich100\\picwgoal600\\pichgoal600 "
             "010009000003220000000000050000000000050000000b0200000000050000000c02640064000400"
             "000004010d000300000000000}after\\par}");
    ExpectSameThroughTheDoor(picture);
    // `objects` holds the direct picture note's count from the call just above: exactly one
    // picture.
    EXPECT_EQ(objects, 1);
}

TEST_F(RichTextRoundTrip, NegativeLineSpacingFromOutsideLeavesNoStrayTextAfterSavesAndLoads)
{
    // Exact line spacing as troff's converters write it: Wine's control
    // writes \sl-272 back as \sl--272 and reads that as the text "-272".
    const std::string outside = "{\\rtf1\\ansi\\pard\\sl-272\\slmult0 first\\par"
                                "\\pard\\sl-816 second\\par}";
    std::string door;
    // The door rewrites the outside text once; after that only the control's own writer and reader
    // are used.
    ASSERT_EQ(RewriteRichText(outside.data(), outside.size(), &door), 0);
    int slot = NewNote("spacing", "");
    StreamIn(ZettlyTable[slot].editWindow, door);
    for (int round = 1; round <= 2; ++round) {
        std::string saved = StreamOut(ZettlyTable[slot].editWindow);
        ASSERT_FALSE(saved.empty());
        // Each round loads the saved text into a fresh note, so a stray "-272" written back by the
        // control would show in that note's plain text.
        int loaded = NewNote("loaded", "");
        StreamIn(ZettlyTable[loaded].editWindow, saved);
        char text[256] = {};
        GetWindowTextA(ZettlyTable[loaded].editWindow, text, sizeof text);
        EXPECT_STREQ(text, "first\r\nsecond") << "round " << round << ", saved as:\n" << saved;
        // The next round saves the note just loaded, so the second round tests what the first one
        // wrote.
        slot = loaded;
    }
}
