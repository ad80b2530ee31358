// What the program asks of its layout helper, and what the helper answers.
// Wine's rich-edit control cannot be priced from outside: what a text costs
// it depends on how it splits the text into runs, which no model of ours has
// kept up with. So a note's text from outside is laid out first in a helper
// process (the program itself, started for that alone), in a control made as
// the note's will be, and the helper reports what the layout cost it; a text
// that costs too much never reaches the program's own control. The two
// processes share a session block and, per text, a request block. No
// windows.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/notes_table/zettly_record.h"

enum {
    // What one note's text may cost the helper to lay out and to draw its
    // dearest screen: what the note then costs the program when it takes
    // the text, and again at each later step that lays it out anew (a
    // resize, a change of format of the whole text, the next start) or
    // scrolls to that screen.
    LAYOUT_PROCESSOR_BUDGET_MS = 500,
    // What drawing every screen of the text, one after another, may cost in
    // all: the user meets one screen at a time, but a text too long to walk
    // through in this time cannot be vouched for.
    LAYOUT_DRAWING_BUDGET_MS = 2000,
    // What laying out and drawing one note's text may take: twice the
    // dearest ordinary note (100 KB of prose in a 200 by 150 note, every
    // screen drawn: 30-34 MB on either width; 20 KB of RTF or text in any
    // script 4-12 MB).
    LAYOUT_MEMORY_BUDGET_BYTES = 64 * 1024 * 1024,
    // What the program may hold once it took a note from outside. A 32-bit
    // program has 2 GB of addresses, of which Wine's own libraries, heaps
    // and the fonts it maps take a few hundred megabytes; a note taken
    // costs as much again at each later step that lays it out anew (Select
    // All and Bold, a resize), a save streams every note's text out beside
    // the notes, and a start lays them all out at once: a program at this
    // ceiling leaves those room.
    LAYOUT_PROGRAM_CEILING_BYTES = 1024 * 1024 * 1024,
    // How long the program waits for a helper to start on a text (a process
    // start under Wine: a tenth of a second when quiet, seconds when the
    // machine is busy or the program runs emulated), and, once started, for
    // its answer: the helper ends itself at its budget, so only a helper that
    // stopped making progress is waited for this long.
    LAYOUT_START_DEADLINE_MS = 10000,
    LAYOUT_ANSWER_DEADLINE_MS = 5000,
    // The program's whole answer for one text, every helper it starts and
    // a plain-text retry included: another program waiting for that answer
    // (a second copy's hand-over) waits a fixed time, longer than this.
    LAYOUT_WHOLE_ANSWER_MS = 20000,
    // A helper that grew by more than this since it started is not given
    // another text: what one text leaves in its heap would hide part of the
    // next one's cost.
    LAYOUT_HELPER_REUSE_BYTES = 16 * 1024 * 1024,
};

static_assert(LAYOUT_START_DEADLINE_MS + LAYOUT_ANSWER_DEADLINE_MS <= LAYOUT_WHOLE_ANSWER_MS,
              "one helper's start and answer fit in the whole answer");
static_assert(LAYOUT_DRAWING_BUDGET_MS + LAYOUT_PROCESSOR_BUDGET_MS < LAYOUT_ANSWER_DEADLINE_MS,
              "a helper within its budgets answers before its deadline");

#define LAYOUT_HELPER_SWITCH "-zettlylayout"

// How a text goes into a note's editor. The program and the helper put it in
// by the same steps, so that what the helper measured is what the note pays.
enum NoteTextWay {
    TEXT_WAY_RICH,           // the whole content, read as RTF
    TEXT_WAY_PLAIN,          // the whole content, as plain characters
    TEXT_WAY_SET_TEXT,       // the whole content through WM_SETTEXT
    TEXT_WAY_APPEND_RICH,    // at the end of what the note holds, as RTF
    TEXT_WAY_APPEND_PLAIN,   // at the end, as plain characters
    TEXT_WAY_APPEND_REPLACE, // at the end, through EM_REPLACESEL
    TEXT_WAYS,
};

bool IsAppendingWay(int way);

enum LayoutVerdict {
    LAYOUT_PENDING = 0,
    LAYOUT_TAKEN = 1,           // laid out within the budget
    LAYOUT_TOO_SLOW = 2,        // past the processor budget; the helper ended itself
    LAYOUT_TOO_LARGE = 3,       // past the memory budget; the helper ended itself
    LAYOUT_CONTROL_REFUSED = 4, // the control reported an error reading the text
    LAYOUT_BAD_REQUEST = 5,
};

// The helper's steps that can fail on a request.
enum LayoutStep {
    STEP_OPEN_REQUEST = 1,
    STEP_READ_REQUEST,
    STEP_MAKE_FRAME,
    STEP_MAKE_EDITOR,
};

// The block the program and its helper share for the helper's life. The
// program writes the head and each request's number and name; the helper
// writes what it took and what it found.
enum { LAYOUT_SESSION_MAGIC = 0x53594C5A, LAYOUT_NAME_CHARS = 96 };
struct LayoutSessionBlock {
    uint32_t magic;
    uint32_t parentProcess;     // the program's process id
    uint32_t processorBudgetMs; // per text: its layout and its dearest screen
    uint32_t drawingBudgetMs;   // per text: drawing all its screens
    uint32_t memoryBudgetBytes; // per text
    volatile int32_t asked;     // number of the request waiting
    volatile int32_t taken;     // number of the request the helper started on
    volatile int32_t answered;  // number of the request the figures below are of
    volatile int32_t verdict;
    volatile uint32_t milliseconds; // processor time of the layout and its dearest screen
    volatile uint32_t bytes;        // memory it took
    volatile uint32_t screens;      // screens drawn
    volatile uint32_t drawingMs;    // processor time drawing them all took
    volatile int32_t quit;          // set by the program: no more requests
    // For LAYOUT_BAD_REQUEST: the step that failed and the system's error.
    volatile uint32_t failedStep, failedError;
    char requestName[LAYOUT_NAME_CHARS];
};

// A request: its head, then the base text (the RTF the note holds before an
// append, laid out and measured with the text as the note will hold both),
// then the text itself.
enum { LAYOUT_REQUEST_MAGIC = 0x51524C5A };
struct LayoutRequestHead {
    uint32_t magic;
    uint32_t way;
    uint32_t baseBytes;
    uint32_t textBytes;
    uint8_t record[ZETTLY_RECORD_BYTES];
};

struct LayoutRequest {
    ZettlyRecord record; // the note as it will be made: its size, font, word wrap, scroll bars
    int way;
    const char *base;
    size_t baseBytes;
    const char *text;
    size_t textBytes;
};

// The request block for a text; empty when the texts are too large for one.
std::string MakeLayoutRequest(const ZettlyRecord &record, int way, const char *text,
                              size_t textBytes, const char *base, size_t baseBytes);
// Reads a request block of size bytes; the texts point into it. 0, or -1 when
// the block is no whole request.
int ReadLayoutRequest(const uint8_t *block, size_t size, LayoutRequest *out);
