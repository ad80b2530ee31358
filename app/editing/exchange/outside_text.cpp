#include "outside_text.h"

#include "rich_text_door.h"

namespace {

// Measured with Wine 8's control in a note 200 pixels wide, in processor time
// on a machine busy with other work, on both widths (tests/app/editing/
// exchange/rich_edit_costs.cpp prints the figures): each character costs
// about 1 us, 3 us with word wrap; each paragraph or line end of any kind
// 25-40 us and 2-3 KB; a wrapped paragraph of L characters about L * L / 60
// us and L * L bytes more at a 13-pixel font, and wrapping grows with the
// font and the indents, up to about 7.5 times as much once a line holds one
// character or two. Characters other than letters, blanks and prose marks
// cost at any width: the dearest, an ASCII digit, about 1 us per 1,000
// characters of its paragraph (25,000 in one line took 0.24-0.45 s;
// superscripts and full-width digits as much), a tab 1 us per 200 and a
// kilobyte (20,000 tabs in one line 1.2-1.8 s); and n changes between
// classes in one paragraph n * n / 60 us and a kilobyte each, as the dearest
// measured for its number of changes: "+49 30 1234567 " in 20 KB (9,300
// changes) took 1.06-1.33 s and "2024-01-02 " (10,900) 1.24-1.49 s, where
// "9%" 10,000 times (20,000) took 2.3-3.8 s and 16 MB, a superscript and an
// Arabic-Indic digit 1.6 s, "a." 0.63-0.74 s and a letter and an ideograph
// or a superscript 0.56-0.72 s. Automatic link detection adds a quarter at
// most: the control itself is dear on runs.
const uint64_t MICROSECONDS_PER_CHARACTER = 1;
const uint64_t MICROSECONDS_PER_WRAPPED_CHARACTER = 3;
const uint64_t MICROSECONDS_PER_PARAGRAPH = 30;
const uint64_t SQUARES_PER_MICROSECOND = 60;
const uint64_t DEAR_SPAN_PER_MICROSECOND = 1000;
const uint64_t TAB_SPAN_PER_MICROSECOND = 200;
const uint64_t JOIN_SQUARES_PER_MICROSECOND = 60;
const uint64_t MICROSECONDS_PER_JOIN = 5;
const uint64_t BYTES_PER_CHARACTER = 40;
const uint64_t BYTES_PER_PARAGRAPH = 2500;
const uint64_t BYTES_PER_TAB = 1000;
const uint64_t BYTES_PER_JOIN = 1000;
const uint64_t LINE_FACTOR_MOST = 75; // in tenths
const int64_t TWIPS_PER_PIXEL = 15;   // at 96 dots per inch

// How much dearer wrapping is than at the default font in the narrowest
// note, in tenths: a line holds the note's width less its indents, at least
// one character of about half the font's height, and wrapping costs more the
// fewer characters a line holds.
uint64_t LineFactor(const OutsideLayout &layout, int fontPixels, int notePixels)
{
    // A LOGFONT height below 0 is the characters' height, above 0 the cell's.
    int64_t height = fontPixels < 0 ? -(int64_t)fontPixels : fontPixels;
    uint64_t pixels = (uint64_t)height;
    // \fs counts half points: at 96 dots per inch a point is 4/3 pixels.
    uint64_t richPixels = (uint64_t)layout.largestFontSize * 2 / 3;
    if (richPixels > pixels)
        pixels = richPixels;
    if (pixels < OUTSIDE_DEFAULT_FONT_PIXELS)
        pixels = OUTSIDE_DEFAULT_FONT_PIXELS;
    // A note the user made narrower than a new one wraps in its own width.
    int64_t line = (int64_t)notePixels -
                   ((int64_t)layout.largestLeftIndent + layout.largestRightIndent) / TWIPS_PER_PIXEL;
    int64_t character = (int64_t)(pixels / 2);
    if (line < character)
        line = character;
    uint64_t factor =
        pixels * 10 * OUTSIDE_NOTE_PIXELS / ((uint64_t)OUTSIDE_DEFAULT_FONT_PIXELS * (uint64_t)line);
    return factor < 10 ? 10 : (factor > LINE_FACTOR_MOST ? LINE_FACTOR_MOST : factor);
}

// The control writes other control characters out raw, and a saved text
// holding them no longer reads whole by its shape alone.
void TakePlainText(const char *text, size_t bytes, std::string *plain)
{
    plain->clear();
    plain->reserve(bytes);
    for (size_t i = 0; text && i < bytes; ++i) {
        unsigned char c = (unsigned char)text[i];
        if ((c >= 0x20 && c != 0x7F) || c == '\t' || c == '\r' || c == '\n')
            plain->push_back((char)c);
    }
}

int Bound(const OutsideLayout &layout, bool wordWrap, int fontPixels, int notePixels)
{
    return EstimateLayoutMicroseconds(layout, wordWrap, fontPixels, notePixels) >
                       OUTSIDE_LAYOUT_BUDGET ||
                   EstimateLayoutBytes(layout, wordWrap, fontPixels, notePixels) >
                       OUTSIDE_LAYOUT_BYTES
               ? RICH_TEXT_TOO_MUCH_LAYOUT
               : RICH_TEXT_OK;
}

} // namespace

uint64_t EstimateLayoutMicroseconds(const OutsideLayout &layout, bool wordWrap, int fontPixels,
                                    int notePixels)
{
    uint64_t time = layout.paragraphs * MICROSECONDS_PER_PARAGRAPH +
                    layout.dearCost / DEAR_SPAN_PER_MICROSECOND +
                    layout.tabCost / TAB_SPAN_PER_MICROSECOND +
                    layout.joinCost / JOIN_SQUARES_PER_MICROSECOND +
                    layout.joins * MICROSECONDS_PER_JOIN;
    // Without word wrap a paragraph is one line, whatever its width.
    if (!wordWrap)
        return time + layout.characters * MICROSECONDS_PER_CHARACTER;
    uint64_t factor = LineFactor(layout, fontPixels, notePixels);
    return time + layout.characters * MICROSECONDS_PER_WRAPPED_CHARACTER * factor / 10 +
           layout.wrapCost / SQUARES_PER_MICROSECOND * factor / 10;
}

uint64_t EstimateLayoutBytes(const OutsideLayout &layout, bool wordWrap, int fontPixels,
                             int notePixels)
{
    uint64_t bytes = layout.characters * BYTES_PER_CHARACTER +
                     layout.paragraphs * BYTES_PER_PARAGRAPH + layout.tabs * BYTES_PER_TAB +
                     layout.joins * BYTES_PER_JOIN;
    if (!wordWrap)
        return bytes;
    return bytes + layout.wrapCost * LineFactor(layout, fontPixels, notePixels) / 10;
}

void PlanOutsideText(const char *text, size_t bytes, bool mayBeRich, bool wordWrap, int fontPixels,
                     OutsideTextPlan *plan, int notePixels)
{
    plan->richVerdict = RICH_TEXT_NOT_RTF;
    plan->rich.clear();
    plan->refusal = RICH_TEXT_OK;
    plan->wrapOff = false;
    plan->plain.clear();
    if (bytes > OUTSIDE_TEXT_BYTES) {
        plan->refusal = RICH_TEXT_TOO_LARGE;
        return;
    }
    OutsideLayout layout;
    if (mayBeRich) {
        plan->richVerdict = RewriteRichText(text, bytes, &plan->rich, &layout);
        if (plan->richVerdict == RICH_TEXT_OK)
            plan->richVerdict = CheckRichText(plan->rich.data(), plan->rich.size());
        if (plan->richVerdict != RICH_TEXT_OK)
            plan->rich.clear();
        if (plan->richVerdict == RICH_TEXT_OK) {
            // What the writer wrote is what the note holds and what its
            // saves and exports carry: a picture the filter made a whole
            // metafile of counts as the metafile.
            plan->refusal = plan->rich.size() > OUTSIDE_TEXT_BYTES
                                ? RICH_TEXT_TOO_LARGE
                                : Bound(layout, wordWrap, fontPixels, notePixels);
            return;
        }
    }
    TakePlainText(text, bytes, &plan->plain);
    MeterPlainText(plan->plain.data(), plan->plain.size(), &layout);
    if (Bound(layout, wordWrap, fontPixels, notePixels) == RICH_TEXT_OK)
        return;
    plan->refusal = Bound(layout, false, fontPixels, notePixels);
    plan->wrapOff = wordWrap && plan->refusal == RICH_TEXT_OK;
}
