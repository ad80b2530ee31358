// The program's side of laying a note's text out apart before the note takes
// it (see layout_request.h): the helper is started, given the text and
// waited for, answering meanwhile what other programs send and repainting
// the program's windows, never longer than the deadlines.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>

#include "core/notes_table/zettly_record.h"

struct LayoutFigures {
    int verdict; // a LayoutVerdict, or LAYOUT_PENDING when no answer came
    DWORD milliseconds;
    DWORD bytes;
};

// RICH_TEXT_OK when the helper laid the text out within its budget in a note
// made from record, put in by way (on top of base, the RTF the note holds,
// for an append); else why not: RICH_TEXT_TOO_MUCH_LAYOUT,
// RICH_TEXT_TOO_MUCH_MEMORY, RICH_TEXT_CONTROL_REFUSED, or
// RICH_TEXT_NOT_LAID_OUT when no helper answered in time.
int LayOutApart(const ZettlyRecord &record, int way, const char *text, size_t bytes,
                const std::string *base = nullptr, LayoutFigures *figures = nullptr);

// Whether a refusal came from laying the text out apart.
bool IsLayoutRefusal(int refusal);

// Between these, the texts are laid out in turn by one helper, each under its
// own budget and deadline, where each would otherwise start its own.
void BeginLayoutBatch(void);
void EndLayoutBatch(void);

// For tests: another helper program (given the same arguments), other
// deadlines and budgets. Null puts back the program itself and the figures
// of layout_request.h.
struct LayoutHelperSettings {
    const char *program;
    DWORD startDeadlineMs, answerDeadlineMs;
    DWORD processorBudgetMs, memoryBudgetBytes;
};
void SetLayoutHelperSettings(const LayoutHelperSettings *settings);
// Helper processes started so far.
long LayoutHelpersStarted(void);
