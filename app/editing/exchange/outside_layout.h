// The program's side of laying a note's text out apart before the note takes
// it (see layout_request.h): the helper is started, given the text and
// waited for, answering meanwhile what other programs send and repainting
// the program's windows, never longer than the deadlines.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>

#include "core/notes_table/zettly_record.h"
#include "layout_request.h"

struct LayoutFigures {
    int verdict; // a LayoutVerdict, or LAYOUT_PENDING when no answer came
    DWORD milliseconds; // the layout and its dearest screen
    DWORD bytes;
    DWORD screens, drawingMs; // screens drawn, and what drawing them all took
    ULONGLONG programBytes;   // what the program held when the answer came
};

// The program's side of one helper: the block they share, and the helper
// while one serves it. A session kept across texts (Import All) has one
// helper lay them out in turn, each under its own budget and deadline, where
// each would otherwise start its own. All zero before its first text.
struct LayoutSession {
    char name[LAYOUT_NAME_CHARS];
    HANDLE mapping;
    LayoutSessionBlock *block;
    HANDLE asked, answered;
    HANDLE helper;
    int32_t sequence;
    long helpersStarted;
};

// RICH_TEXT_OK when a helper laid the text out and drew every screen of it
// within its budgets in a note made from record, put in by way (on top of
// base, the RTF the note holds, for an append, measured together), and the
// program stays below its ceiling holding it; else why not:
// RICH_TEXT_TOO_MUCH_LAYOUT, RICH_TEXT_TOO_MUCH_MEMORY (the note's own
// budget or the program's ceiling), RICH_TEXT_CONTROL_REFUSED, or
// RICH_TEXT_NOT_LAID_OUT when no helper answered in time. With session null
// the text has a session of its own.
// answerBy is the tick count by which the program answers for this text,
// whatever helpers it starts and whatever retry follows: a caller that lays
// one text out more than once (a rich text the control refused, tried again
// as plain text) takes LayoutAnswerBy() once and passes it to each call.
// 0 gives this call alone the whole time.
int LayOutApart(LayoutSession *session, const ZettlyRecord &record, int way, const char *text,
                size_t bytes, const std::string *base = nullptr, LayoutFigures *figures = nullptr,
                DWORD answerBy = 0);
// The tick count by which a text's answer is due, LAYOUT_WHOLE_ANSWER_MS
// from now.
DWORD LayoutAnswerBy(void);
// Lets the session's helper go and closes what the session holds.
void EndLayoutSession(LayoutSession *session);

// Whether a refusal came from laying the text out apart.
bool IsLayoutRefusal(int refusal);

// For tests: another helper program (given the same arguments), other
// deadlines, budgets and ceiling. Null puts back the program itself and the
// figures of layout_request.h.
struct LayoutHelperSettings {
    const char *program;
    DWORD startDeadlineMs, answerDeadlineMs;
    DWORD processorBudgetMs, memoryBudgetBytes;
    DWORD drawingBudgetMs;
    ULONGLONG programCeilingBytes;
    DWORD wholeAnswerMs;
};
void SetLayoutHelperSettings(const LayoutHelperSettings *settings);
