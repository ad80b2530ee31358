#include "outside_text_note.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/note_window/note_window.h"
#include "core/note_window/window_creation.h"
#include "core/notes_table/rich_text_check.h"
#include "core/notes_table/rich_text_stream.h"
#include "core/notes_table/zettly_slots.h"
#include "exchange_ids.h"
#include "layout_request.h"
#include "outside_layout.h"
#include "outside_text.h"
#include "text_into_editor.h"
#include "ui_seams.h"

static_assert(SHOW_COMMAND_NORMAL == SW_SHOWNORMAL, "notes from outside arrive shown normally");

void PlaceForeignNote(ZettlyRecord *record)
{
    RECT area;
    if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0) || IsRectEmpty(&area))
        SetRect(&area, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    FitForeignRecordOnScreen(record, ZettlyRect{area.left, area.top, area.right, area.bottom});
}

ZettlyRecord OutsideRecordTitled(const char *title, size_t most)
{
    ZettlyRecord record = ZettlyTable[ZETTLY_DEFAULT_SLOT];
    SanitiseZettlyRecord(&record, ZETTLY_SANITISE_FOREIGN);
    if (title) {
        if (most > sizeof record.title - 1)
            most = sizeof record.title - 1;
        std::memset(record.title, 0, sizeof record.title);
        std::memcpy(record.title, title, strnlen(title, most));
    }
    record.textLength = 0;
    return record;
}

int FreeSlotOrTell(const FullTableWords &full)
{
    int slot = FindFreeZettlySlot();
    if (slot < 0)
        ZtMessageBox(nullptr, full.text, full.caption, MB_ICONHAND);
    return slot;
}

// ---------------------------------------------------------------- the plan's way in

// The way a planned text goes into a note; wholeAsText: a text that is no
// rich text goes in by WM_SETTEXT or EM_REPLACESEL, as an insert puts a file.
static int WayOfPlan(const OutsideTextPlan &plan, bool append, bool wholeAsText)
{
    if (plan.richVerdict == RICH_TEXT_OK)
        return append ? TEXT_WAY_APPEND_RICH : TEXT_WAY_RICH;
    // Rich text the door would not take goes in as its plain characters.
    if (plan.richVerdict != RICH_TEXT_NOT_RTF || !wholeAsText)
        return append ? TEXT_WAY_APPEND_PLAIN : TEXT_WAY_PLAIN;
    return append ? TEXT_WAY_APPEND_REPLACE : TEXT_WAY_SET_TEXT;
}

static const std::string &PlannedText(const OutsideTextPlan &plan)
{
    return plan.richVerdict == RICH_TEXT_OK ? plan.rich : plan.plain;
}

// Lays the planned text out apart, put in by way on top of base: a rich text
// the control would not read becomes its plain characters, laid out in turn.
static int LayOutPlan(LayoutSession *session, const ZettlyRecord &record, const char *text,
                      size_t bytes, int way, const std::string *base, OutsideTextPlan *plan)
{
    if (plan->refusal != RICH_TEXT_OK)
        return plan->refusal;
    const std::string &planned = PlannedText(*plan);
    if (planned.empty())
        return RICH_TEXT_OK;
    DWORD answerBy = LayoutAnswerBy(); // one answer for the text, its plain retry included
    int laid =
        LayOutApart(session, record, way, planned.data(), planned.size(), base, nullptr, answerBy);
    if (laid != RICH_TEXT_CONTROL_REFUSED || plan->richVerdict != RICH_TEXT_OK)
        return plan->refusal = laid;
    PlanOutsideText(text, bytes, false, plan);
    plan->richVerdict = RICH_TEXT_CONTROL_REFUSED;
    way = IsAppendingWay(way) ? TEXT_WAY_APPEND_PLAIN : TEXT_WAY_PLAIN;
    return plan->refusal =
               plan->plain.empty()
                   ? RICH_TEXT_OK
                   : LayOutApart(session, record, way, plan->plain.data(), plan->plain.size(), base,
                                 nullptr, answerBy);
}

static void PutPlan(HWND edit, const OutsideTextPlan &plan, bool append, bool wholeAsText)
{
    const std::string &planned = PlannedText(plan);
    PutTextIntoEditor(edit, WayOfPlan(plan, append, wholeAsText), planned.data(), planned.size());
}

// ---------------------------------------------------------------- new notes and inserts

int CreateOutsideNote(ZettlyRecord record, const char *text, size_t bytes, OutsideTextPlan *plan,
                      bool show, const FullTableWords &full, LayoutSession *session, int *refusal)
{
    *refusal = RICH_TEXT_OK;
    // Asked before the text is laid out apart, so that a full table costs
    // no layout, and again after it, since the program answered others
    // meanwhile.
    if (FreeSlotOrTell(full) < 0)
        return -1;
    PlaceForeignNote(&record);
    *refusal = LayOutPlan(session, record, text, bytes, WayOfPlan(*plan, false, false), nullptr,
                          plan);
    if (*refusal != RICH_TEXT_OK)
        return -1;
    int slot = FreeSlotOrTell(full);
    if (slot < 0)
        return -1;
    ZettlyTable[slot] = record;
    ZettlyTable[slot].textLength = 0;
    ZettlyTable[slot].pendingText = nullptr;
    if (CreateZettlyWindow(MainWindow, slot, TRUE, show) != 0)
        return -1;
    // A new note is empty already.
    if (!PlannedText(*plan).empty() && IsUsedSlot(slot))
        PutPlan(ZettlyTable[slot].editWindow, *plan, false, false);
    return slot;
}

// What the note holds, as RTF, for the text appended to it to be laid out on.
static std::string HeldRichText(HWND edit)
{
    MemoryWriter held = {};
    std::string base;
    if (StreamRichTextOut(edit, &held) == STREAM_OUT_WHOLE ||
        StreamPlainTextAsRichText(edit, &held) == 0)
        base.assign(held.block ? held.block : "", held.used);
    std::free(held.block);
    return base;
}

int InsertOutsideText(int slot, const char *content, size_t bytes, bool append, int *refusal)
{
    *refusal = RICH_TEXT_OK;
    if (!IsUsedSlot(slot))
        return -1;
    // The text is laid out apart in a note such as this one is now: its
    // width (its record may not hold it yet: the user's last size, or a place
    // still held as given), and for an append what it holds.
    ZettlyRecord record = ZettlyTable[slot];
    HWND note = record.window, edit = record.editWindow;
    RECT now;
    if (note && GetWindowRect(note, &now))
        record.windowRect = ZettlyRect{now.left, now.top, now.right, now.bottom};
    std::string base;
    if (append)
        base = HeldRichText(edit);
    // Rich text goes in only as our own writer wrote it again: WM_SETTEXT and
    // EM_REPLACESEL would read the file's own RTF.
    OutsideTextPlan plan;
    PlanOutsideText(content, bytes, true, &plan);
    *refusal = LayOutPlan(nullptr, record, content, bytes, WayOfPlan(plan, append, true),
                          append ? &base : nullptr, &plan);
    if (*refusal != RICH_TEXT_OK)
        return -1;
    // The program answered others while the text was laid out: the note
    // may have gone meanwhile.
    if (!IsUsedSlot(slot) || ZettlyTable[slot].editWindow != edit)
        return -1;
    PutPlan(edit, plan, append, true);
    return 0;
}

// ---------------------------------------------------------------- refusals

static_assert(LAYOUT_PROCESSOR_BUDGET_MS == 500 && LAYOUT_MEMORY_BUDGET_BYTES == 64 << 20 &&
                  LAYOUT_PROGRAM_CEILING_BYTES == 1 << 30,
              "the refusals name the layout's budget");

const char *RefusedTextMessage(int refusal)
{
    switch (refusal) {
    case RICH_TEXT_TOO_LARGE:
        return TEXT_FILE_TOO_LARGE;
    case RICH_TEXT_TOO_MUCH_LAYOUT:
        return TEXT_TOO_MUCH_LAYOUT;
    case RICH_TEXT_TOO_MUCH_MEMORY:
        return TEXT_TOO_MUCH_MEMORY;
    case RICH_TEXT_CONTROL_REFUSED:
        return TEXT_CONTROL_REFUSED;
    }
    return TEXT_NOT_LAID_OUT;
}

void TellRefusedText(int refusal, const char *named)
{
    const char *message = RefusedTextMessage(refusal);
    if (!named) {
        ZtMessageBox(nullptr, message, TEXT_FILE_READ_ERROR, MB_ICONHAND);
        return;
    }
    std::string text = named;
    text += "\r\n\r\n";
    text += message;
    ZtMessageBox(nullptr, text.c_str(), TEXT_FILE_READ_ERROR, MB_ICONHAND);
}
