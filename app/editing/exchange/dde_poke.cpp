/*
 * Sorts a block poked over DDE into an export record, the marked text form or unknown text,
 * filling a ZettlyPoke whose text points into the caller's block. It also keeps fingerprints of
 * recent blocks so that a repeated poke can be recognised.
 */
#include "dde_poke.h"

#include <cstring>

#include "export_record.h"

static size_t BytesBeforeNul(const uint8_t *p, size_t size)
{
    const void *nul = std::memchr(p, 0, size);
    return nul ? (size_t)((const uint8_t *)nul - p) : size;
}

// The text up to its first NUL, and whether anything but NULs follows it.
static void TakeTextBeforeNul(const uint8_t *text, size_t size, ZettlyPoke *out)
{
    out->text = text;
    out->textBytes = BytesBeforeNul(text, size);
    // cut starts false from ParseZettlyPoke's memset, and the loop stops at the first non-NUL byte
    // after the text: "ab\0\0x" gives textBytes 2 and cut true.
    for (size_t i = out->textBytes; i < size && !out->cut; ++i)
        out->cut = text[i] != 0;
}

// The title line of the text form: CR kept, cut at 256 bytes, and anything
// that is not printable ASCII shown as a blank.
static void TakeTitleLine(const uint8_t *line, size_t length, char *title)
{
    // The CR before the LF is part of the line and becomes a blank, so "Shopping\r" gives
    // "Shopping ".
    if (length > POKE_TITLE_LIMIT)
        length = POKE_TITLE_LIMIT;
    for (size_t i = 0; i < length; ++i)
        title[i] = line[i] >= 32 && line[i] <= 126 ? (char)line[i] : ' ';
    // This may write title[256], which the static_assert below keeps inside the record's title.
    title[length] = 0;
}

static_assert((int)POKE_TITLE_LIMIT < (int)ZETTLY_TITLE_BYTES, "title line fits the record");

void ParseZettlyPoke(const uint8_t *data, size_t size, ZettlyPoke *out)
{
    // Zeroing first leaves text null, textBytes 0, hasTitle 0 and cut false wherever a path does
    // not set them.
    std::memset(out, 0, sizeof *out);
    if (!data)
        size = 0;

    size_t textStart = 0;
    int read = ReadExportRecord(data, size, &out->record, &textStart);
    if (read == EXPORT_READ_TRUNCATED) {
        out->form = POKE_REFUSED;
        return;
    }
    if (read == EXPORT_READ_OK) {
        out->form = POKE_BINARY;
        TakeTextBeforeNul(data + textStart, size - textStart, out);
        return;
    }

    if (size >= POKE_TEXT_MARKER_BYTES &&
        std::memcmp(data, POKE_TEXT_MARKER, POKE_TEXT_MARKER_BYTES) == 0) {
        out->form = POKE_TEXT;
        const uint8_t *line = data + POKE_TEXT_MARKER_BYTES;
        size_t rest = size - POKE_TEXT_MARKER_BYTES;
        const uint8_t *lf = (const uint8_t *)std::memchr(line, '\n', rest);
        // With no LF after the marker, the result is the text form with no title and no text.
        if (!lf)
            return;
        out->hasTitle = 1;
        TakeTitleLine(line, (size_t)(lf - line), out->title);
        out->text = lf + 1;
        // Unlike the other forms, this text runs to the block's end, NULs included.
        out->textBytes = (size_t)(data + size - out->text);
        return;
    }

    out->form = POKE_UNKNOWN;
    out->hasTitle = 1;
    std::strcpy(out->title, POKE_UNKNOWN_TITLE);
    if (size)
        TakeTextBeforeNul(data, size, out);
}

static uint64_t Fingerprint(const uint8_t *data, size_t size)
{
    // FNV-1a: two different notes of the same size agreeing by chance is as
    // likely as a stray cosmic ray.
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 1099511628211ull;
    return hash;
}

bool PokeTakenRecently(const RecentPokes *recent, const uint8_t *data, size_t size, uint32_t now)
{
    uint64_t fingerprint = Fingerprint(data, size);
    for (const RecentPokes::Taken &t : recent->taken)
        if (t.used && t.size == size && t.fingerprint == fingerprint &&
            now - t.at < (uint32_t)POKE_REPEAT_WINDOW_MS)
            return true;
    return false;
}

void RememberPoke(RecentPokes *recent, const uint8_t *data, size_t size, uint32_t now)
{
    // This is a ring of 16 entries, so the seventeenth poke overwrites the oldest.
    RecentPokes::Taken &t = recent->taken[recent->next];
    recent->next = (recent->next + 1) % POKES_REMEMBERED;
    t.fingerprint = Fingerprint(data, size);
    t.size = size;
    t.at = now;
    t.used = true;
}
