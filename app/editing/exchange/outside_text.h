// How much text a note from outside (a poke, a file, the installer) may
// bring, and in which form it goes into the note. No windows.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/notes_table/rich_text_check.h"

enum {
    // More than any note needs, below the 2 MB from which Wine's DDE cannot
    // deliver a poke at all, and read by the control in tens of milliseconds
    // (pictures, tables and formatting cost little).
    OUTSIDE_TEXT_BYTES = 1024 * 1024,
};

struct OutsideTextPlan {
    int richVerdict;  // RICH_TEXT_OK: rich goes in as RTF; otherwise why not
    std::string rich; // the text as our own writer wrote it again: all the control is given
    int refusal;      // RICH_TEXT_OK, or why the text cannot become a note's at all
    // When rich is not taken: the text as plain text goes in, without the
    // control characters no note's text holds (all but the tab and line ends).
    std::string plain;
};

// mayBeRich: the text goes in as RTF when it is RTF (file contents, the
// binary form of a poke); false for text that is plain by its form. Rich text
// is read and written again at the door first; the bound is that of what
// the writer wrote. What the text costs the control to lay out is measured
// apart afterwards (outside_layout.h).
void PlanOutsideText(const char *text, size_t bytes, bool mayBeRich, OutsideTextPlan *plan);
