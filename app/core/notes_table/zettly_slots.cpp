/*
 * Keeps the shared note table's slots: a slot counts as live while its window handle is set, and
 * lookups scan the live slots one by one for a window or an edit control. Capturing copies a
 * note's text into the record for the caller, and releasing clears its window handles and deletes
 * the fonts and brush the record owns, so ReleaseZettlySlot has to run while the window handle is
 * still in the record. Title-font measurements are cached in a small ring of sixteen, behind a
 * reader-writer lock that the roll threads share.
 */
#include "zettly_slots.h"

#include <cstdlib>
#include <cstring>

#include "core/core_ids.h"
#include "notes_phase_times.h"
#include "zettly_settings.h"

bool IsUsedSlot(int slot)
{
    // The range check comes first, so the table is never indexed outside the note slots.
    return slot >= 0 && slot <= ZETTLY_LAST_NOTE_SLOT && ZettlyTable[slot].window;
}

// Held by the window itself, where a reminder's thread reads it safely.
HWND ZettlyFirstWindow(HWND window)
{
    // A window without the property, or one made first, stands for itself, so the result is null
    // only when window is null.
    HWND first = window ? (HWND)GetPropA(window, ZETTLY_FIRST_WINDOW_PROPERTY) : nullptr;
    return first ? first : window;
}

void HandOnZettlyFirstWindow(HWND old, HWND replacement)
{
    // Read before the property leaves old, so a note made again several times still points at its
    // very first window; if old had no property, old itself is handed on.
    HWND first = ZettlyFirstWindow(old);
    if (first && replacement)
        SetPropA(replacement, ZETTLY_FIRST_WINDOW_PROPERTY, (HANDLE)first);
    if (old)
        RemovePropA(old, ZETTLY_FIRST_WINDOW_PROPERTY);
}

int FindZettlyByWindow(HWND window)
{
    // Without this check a null handle would match the first unused slot, whose window is null
    // too.
    if (!window)
        return -1;
    for (int slot = 0; slot <= ZETTLY_LAST_NOTE_SLOT; ++slot)
        if (ZettlyTable[slot].window == window)
            return slot;
    return -1;
}

int FindZettlyByEdit(HWND edit)
{
    // An unused slot's editWindow is null, so a null edit must not reach the scan.
    if (!edit)
        return -1;
    for (int slot = 0; slot <= ZETTLY_LAST_NOTE_SLOT; ++slot)
        if (ZettlyTable[slot].editWindow == edit)
            return slot;
    return -1;
}

void CaptureZettly(int slot, BOOL withText)
{
    if (slot < 0 || slot > ZETTLY_LAST_NOTE_SLOT)
        return;
    ZettlyRecord *z = &ZettlyTable[slot];
    // Only the text is captured here; the rest of the record is already current.
    if (!withText)
        return;
    // -1 stands for a slot without an edit control, so it takes the same path as a failed length
    // query.
    LRESULT length = z->editWindow ? SendMessageA(z->editWindow, WM_GETTEXTLENGTH, 0, 0) : -1;
    // Cleared before any early return, so afterwards pendingText is either null or this call's own
    // buffer, which the caller must free.
    z->pendingText = nullptr;
    if (length < 0) {
        z->textLength = 0;
        return;
    }
    z->textLength = (int32_t)length;
    // One byte more than the reported length for the terminator; WM_GETTEXT is given length + 1 as
    // its buffer size.
    char *text = (char *)std::malloc((size_t)length + 1);
    if (!text)
        return;
    // The control may hold less than it reported a moment ago; the copy is
    // terminated at whatever it returns.
    LRESULT got = SendMessageA(z->editWindow, WM_GETTEXT, (WPARAM)length + 1, (LPARAM)text);
    // With 10 reported and 10 copied, text[10] ends the string; a negative count or one above the
    // reported length leaves the text empty.
    text[got >= 0 && got <= length ? got : 0] = 0;
    z->pendingText = text;
}

static void ReleaseRecordObjects(ZettlyRecord *z)
{
    // The first-window property is removed while the handle is still known.
    if (z->window)
        RemovePropA(z->window, ZETTLY_FIRST_WINDOW_PROPERTY);
    z->editWindow = nullptr;
    z->window = nullptr;
    // Each handle is nulled after deletion, so a second release of the same record deletes nothing
    // twice.
    if (z->editFontHandle)
        DeleteObject(z->editFontHandle);
    if (z->titleFontHandle)
        DeleteObject(z->titleFontHandle);
    if (z->backBrush)
        DeleteObject(z->backBrush);
    z->editFontHandle = nullptr;
    z->titleFontHandle = nullptr;
    z->backBrush = nullptr;
}

void ReleaseZettlySlot(HWND window)
{
    int slot = FindZettlyByWindow(window);
    if (slot >= 0)
        ReleaseRecordObjects(&ZettlyTable[slot]);
}

void ReleaseAllZettlies(void)
{
    for (int slot = 0; slot <= ZETTLY_LAST_NOTE_SLOT; ++slot)
        if (ZettlyTable[slot].window)
            ReleaseRecordObjects(&ZettlyTable[slot]);
}

// Title strips are measured at every paint, size and roll step, and a
// measurement makes a font: the metrics depend on the font alone, so each
// distinct font is measured once. The roll threads measure too, hence the lock.
enum { MEASURED_FONTS = 16 };
// A cache entry is matched by comparing the whole font structure byte for byte, so two fonts that
// differ anywhere, even after the face name's terminator, are measured separately.
struct MeasuredFont {
    ZettlyLogFont font;
    TEXTMETRICA metrics;
};
// The program's cache of measured fonts, shared by every note's thread.
static struct {
    MeasuredFont fonts[MEASURED_FONTS];
    // count is how many entries are filled, up to 16; next is the entry the next measurement
    // overwrites, so once full the oldest goes first.
    int count, next;
    SRWLOCK lock;
} Measured = {{}, 0, 0, SRWLOCK_INIT};

static bool FindMeasuredFont(const ZettlyLogFont *font, TEXTMETRICA *metrics)
{
    // A shared lock lets several threads search at once; only KeepMeasuredFont takes it
    // exclusively.
    AcquireSRWLockShared(&Measured.lock);
    bool found = false;
    for (int i = 0; i < Measured.count && !found; ++i)
        if (std::memcmp(&Measured.fonts[i].font, font, sizeof *font) == 0) {
            *metrics = Measured.fonts[i].metrics;
            found = true;
        }
    ReleaseSRWLockShared(&Measured.lock);
    return found;
}

static void KeepMeasuredFont(const ZettlyLogFont *font, const TEXTMETRICA *metrics)
{
    AcquireSRWLockExclusive(&Measured.lock);
    // With next at 15, fonts[15] is written and next wraps round to 0.
    Measured.fonts[Measured.next] = MeasuredFont{*font, *metrics};
    Measured.next = (Measured.next + 1) % MEASURED_FONTS;
    if (Measured.count < MEASURED_FONTS)
        ++Measured.count;
    ReleaseSRWLockExclusive(&Measured.lock);
}

// The slot's title font as the window's context shows it; false when it
// cannot be measured.
static bool MeasureTitleFont(HWND window, int slot, TEXTMETRICA *metrics)
{
    // A copy, so the search, the font made and the cache entry all use the same bytes even if the
    // record changes meanwhile.
    ZettlyLogFont font = ZettlyTable[slot].titleFont;
    if (FindMeasuredFont(&font, metrics))
        return true;
    HDC dc = GetDC(window);
    if (!dc)
        return false;
    HFONT handle = CreateFontIndirectA(AsLOGFONT(&font));
    HGDIOBJ old = handle ? SelectObject(dc, handle) : nullptr;
    bool measured = GetTextMetricsA(dc, metrics) != 0;
    if (old)
        SelectObject(dc, old);
    if (handle)
        DeleteObject(handle);
    ReleaseDC(window, dc);
    // When no font could be made, the context's own font was measured; that result is returned but
    // not cached under this font.
    if (measured && handle)
        KeepMeasuredFont(&font, metrics);
    return measured;
}

int GetFontCharHeight(HWND window, int slot)
{
    NotesPhaseMark mark(PHASE_FONTS);
    TEXTMETRICA metrics;
    if (MeasureTitleFont(window, slot, &metrics))
        return metrics.tmHeight;
    // lfHeight is negative when it gives a character height, hence the absolute value: the default
    // -10 gives 10.
    return std::abs(ZettlyTable[slot].titleFont.lfHeight);
}

int GetFontCharWidth(HWND window, int slot)
{
    TEXTMETRICA metrics;
    if (MeasureTitleFont(window, slot, &metrics))
        return metrics.tmAveCharWidth;
    return std::abs(ZettlyTable[slot].titleFont.lfWidth);
}

void CloneZettly(int src, int dst)
{
    // src may be any table slot, the default slot included; dst must be a slot a new note can
    // take, or the default slot itself.
    if (src < 0 || src >= ZETTLY_SLOTS || dst < 0 ||
        (dst > ZETTLY_LAST_NEW_SLOT && dst != ZETTLY_DEFAULT_SLOT))
        return;
    // The default slot also leaves any group, so new notes made from it start outside one.
    if (dst == ZETTLY_DEFAULT_SLOT)
        MakeDefaultRecordFrom(&ZettlyTable[src], &ZettlyTable[dst]);
    else
        CloneRecordInto(&ZettlyTable[src], &ZettlyTable[dst]);
}

void ResetDefaultSettings(void)
{
    // The default note is centred on the primary screen's size.
    FillDefaultRecord(&ZettlyTable[ZETTLY_DEFAULT_SLOT], GetSystemMetrics(SM_CXSCREEN),
                      GetSystemMetrics(SM_CYSCREEN));
    ZettlyInfo.latching = 1;
    ZettlyInfo.latchDistance = 10;
    ZettlyInfo.soundEffects = 1;
    SetDefaultSoundPaths(&ZettlySounds);
}
