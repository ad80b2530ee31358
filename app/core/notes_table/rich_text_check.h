// Decides whether a note text from outside may be given to the rich-edit
// control as RTF. The control's reader is the system's, and some builds of it
// fall over on shapes no real note has (groups nested a few dozen deep,
// control words thousands of characters long, font names of a thousand
// characters): such text is shown as plain text instead, so nothing is lost
// and nothing crashes. No windows.h here.
#pragma once
#include <cstddef>

enum RichTextVerdict {
    RICH_TEXT_OK = 0,
    RICH_TEXT_NOT_RTF = -1,        // starts with neither "{\rtf" nor "{\urtf": plain text anyway
    RICH_TEXT_TOO_LARGE = -2,
    RICH_TEXT_UNBALANCED = -3,     // a group closed that was never opened, or left open
    RICH_TEXT_TOO_DEEP = -4,
    RICH_TEXT_LONG_WORD = -5,      // a control word or its number past any real one
    RICH_TEXT_BAD_BINARY = -6,     // \binN past the end, over braces, or outside pictures
    RICH_TEXT_BAD_ESCAPE = -7,     // \' not followed by two hex digits
    RICH_TEXT_BAD_TABLE = -8,      // a font, colour or style table shaped as none is
    RICH_TEXT_LONG_NAME = -9,      // text in a table entry or a hidden group past any real one
    RICH_TEXT_NUL_CHARACTER = -10, // a \u the control turns into a NUL character
    // Not the check's own: a note from outside whose text, laid out apart
    // before the note took it, cost the control too much processor time or
    // memory, could not be laid out apart in time, or was refused by the
    // control (the answer to a refused poke carries these numbers).
    RICH_TEXT_TOO_MUCH_LAYOUT = -11,
    RICH_TEXT_TOO_MUCH_MEMORY = -12,
    RICH_TEXT_NOT_LAID_OUT = -13,
    RICH_TEXT_CONTROL_REFUSED = -14,
};

enum {
    // Real notes nest a handful of groups (fonts, colours, lists, fields);
    // the control of some systems dies at 33.
    RICH_TEXT_MAX_DEPTH = 24,
    // RTF words are at most 32 letters; numbers fit in 32 bits with a sign.
    RICH_TEXT_MAX_WORD = 32,
    RICH_TEXT_MAX_DIGITS = 10,
    RICH_TEXT_MAX_BYTES = 32 * 1024 * 1024,
    // A face name fills a LOGFONT's 32 characters with its NUL; Wine's
    // reader copies table names into a buffer of about a thousand and runs
    // over it. Style and other table names are longer in real documents.
    RICH_TEXT_MAX_FACE_NAME = 31,
    RICH_TEXT_MAX_TABLE_TEXT = 255,
    // Text in groups that are not shown (fields' instructions, document
    // information, unknown starred groups): a long web address fits.
    RICH_TEXT_MAX_HIDDEN_TEXT = 2048,
};

// RICH_TEXT_OK, or the first reason the text must not be read as RTF.
int CheckRichText(const char *text, size_t bytes);
