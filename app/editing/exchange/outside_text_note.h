// A note's text from outside (a poke, an imported, inserted or dropped file,
// a file a second copy names, the installer's note) on its way into a note:
// the record placed where the user sees it, the text planned (outside_text.h),
// laid out apart first (outside_layout.h), and put in by the very steps the
// helper measured; and what the user is told when a note cannot take it.
#pragma once
#include <windows.h>

#include <cstddef>

#include "core/notes_table/zettly_record.h"

struct OutsideTextPlan;
struct LayoutSession;

// A record from outside, unrolled and put wholly on the screen's work area.
void PlaceForeignNote(ZettlyRecord *record);
// The default record as a note from outside gets it, titled with at most
// most characters of title (none when title is null).
ZettlyRecord OutsideRecordTitled(const char *title, size_t most);

// A free slot, or -1 once the user was told so with text and caption (each
// way in has its own words for a full table).
struct FullTableWords {
    const char *text, *caption;
};
int FreeSlotOrTell(const FullTableWords &full);

// Makes a note from record and the text planned for it: the text is laid out
// apart (by the helper of session when given) and the note made only when it
// may take it. Returns the new slot, or -1 with *refusal the RICH_TEXT_
// reason the text was refused for, or RICH_TEXT_OK when the table was full or
// the window could not be made (the user was told). show: the note is shown
// as it is made (a note for a group is shown by its group).
int CreateOutsideNote(ZettlyRecord record, const char *text, size_t bytes, OutsideTextPlan *plan,
                      bool show, const FullTableWords &full, LayoutSession *session,
                      int *refusal);

// Puts content into the note of slot, over what it holds or appended to it,
// once laid out apart as the note would then hold it. 0, or -1 with *refusal
// the RICH_TEXT_ reason, or RICH_TEXT_OK when the note went meanwhile.
int InsertOutsideText(int slot, const char *content, size_t bytes, bool append, int *refusal);

// What the user is told of a text from outside refused for refusal.
const char *RefusedTextMessage(int refusal);
// The box of a refused text; named (a file of a folder being imported) opens
// it with the name, so that one refused file of many can be told apart.
void TellRefusedText(int refusal, const char *named = nullptr);
