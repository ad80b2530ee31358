#include "layout_meter.h"

#include <cstring>

namespace {

// Measured as cheap as letters between blanks: a line of "The quick brown
// fox jumps over the lazy dog. " as one of letters.
const char ProsePunctuation[] = ".,;:!?'\"()-";

enum : uint32_t {
    CLASS_ASCII_DIGITS = CLASS_FIRST_DEAR,
    // Han ideographs were measured as one class: a line of them cost the
    // control no more than letters.
    CLASS_IDEOGRAPHS,
    // Each other ASCII mark is a class of its own; characters beyond ASCII
    // go by blocks of sixteen, so that digits, letters and marks of one
    // script are kept apart wherever their code points are.
    CLASS_ASCII_MARKS,
    CLASS_BEYOND_ASCII = CLASS_ASCII_MARKS + 0x80,
};

bool IsDear(uint32_t cls)
{
    return cls >= CLASS_FIRST_DEAR;
}

} // namespace

uint32_t ClassOfCharacter(uint32_t unit)
{
    if (unit == ' ' || unit == '\t')
        return CLASS_BLANK;
    if ((unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z'))
        return CLASS_LETTER;
    if (unit >= '0' && unit <= '9')
        return CLASS_ASCII_DIGITS;
    if (unit < 0x80)
        return unit != 0 && std::strchr(ProsePunctuation, (int)unit) ? CLASS_PROSE
                                                                     : CLASS_ASCII_MARKS + unit;
    if (unit >= 0x4E00 && unit <= 0x9FFF)
        return CLASS_IDEOGRAPHS;
    return CLASS_BEYOND_ASCII + (unit >> 4);
}

void StartLayout(OutsideLayout *layout)
{
    std::memset(layout, 0, sizeof *layout);
}

void MeterCharacter(OutsideLayout *layout, uint32_t unit)
{
    ++layout->characters;
    ++layout->length;
    if (unit == '\t') {
        ++layout->tabs;
        ++layout->paragraphTabs;
    }
    uint32_t cls = ClassOfCharacter(unit);
    if (IsDear(cls))
        ++layout->dear;
    uint32_t last = layout->lastClass;
    bool blankAndCheap = (cls == CLASS_BLANK || last == CLASS_BLANK) && !IsDear(cls) && !IsDear(last);
    if (last != CLASS_NONE && cls != last && !blankAndCheap) {
        ++layout->joins;
        ++layout->paragraphJoins;
    }
    layout->lastClass = cls;
}

void MeterParagraphEnd(OutsideLayout *layout)
{
    layout->wrapCost += layout->length * layout->length;
    layout->dearCost += layout->dear * layout->length;
    layout->tabCost += layout->paragraphTabs * layout->length;
    layout->joinCost += layout->paragraphJoins * layout->paragraphJoins;
    ++layout->paragraphs;
    layout->length = layout->dear = layout->paragraphTabs = layout->paragraphJoins = 0;
    layout->lastClass = CLASS_NONE;
}

void MeterFontSize(OutsideLayout *layout, int32_t halfPoints)
{
    if (halfPoints > 0 && (uint32_t)halfPoints > layout->largestFontSize)
        layout->largestFontSize = (uint32_t)halfPoints;
}

void MeterIndent(OutsideLayout *layout, bool left, int32_t twips)
{
    int32_t *largest = left ? &layout->largestLeftIndent : &layout->largestRightIndent;
    if (twips > *largest)
        *largest = twips;
}

void MeterPlainText(const char *text, size_t bytes, OutsideLayout *layout)
{
    StartLayout(layout);
    for (size_t i = 0; text && i < bytes; ++i) {
        char ch = text[i];
        // The control breaks the line at a vertical tab as at a paragraph end.
        if (ch == '\r' || ch == '\n' || ch == '\v') {
            if (ch == '\r' && i + 1 < bytes && text[i + 1] == '\n')
                ++i;
            MeterParagraphEnd(layout);
            continue;
        }
        MeterCharacter(layout, (unsigned char)ch);
    }
    MeterParagraphEnd(layout);
}
