/*
 * Turns a data folder into the paths of every notes file and names its save mutex. It writes and
 * strictly reads the small text files beside the notes: the save marker, the commit record, the
 * unsaved note and the session note. It computes the checksums that commit records hold, and reads
 * and writes the binary record file head, its records and the check-list item stream. It also
 * picks the save progress icon and builds the message that tells the user what a load found
 * damaged. Every parser rejects input with extra, missing or embedded 0 bytes rather than taking
 * part of it.
 */
#include "notes_file_format.h"
#include "core/core_ids.h"
#include "little_endian.h"
#include "notes_file_ids.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// The other paths of a kind are its current name plus a suffix, in this same order; the damage
// messages below use the same order.
const char *const CurrentNames[ZETTLY_FILE_KINDS] = {"zettly.rec", "zettly.str",
                                                     "zettly_chklist.str"};
const char *const MarkerName = "zettly.ok";

// Puts a backslash between folder and name only when the folder does not already end in a
// separator, so "notes" and "notes\" both give "notes\zettly.rec_saving" for that name and suffix;
// an empty folder gives "\zettly.rec".
int JoinPath(const char *folder, const char *name, const char *suffix, char *out)
{
    size_t length = std::strlen(folder);
    bool separated = length > 0 && (folder[length - 1] == '\\' || folder[length - 1] == '/');
    int n = std::snprintf(out, ZETTLY_PATH_CHARS, "%s%s%s%s", folder, separated ? "" : "\\",
                          name, suffix);
    // snprintf returns the length it would have written, so a path that did not fit
    // ZETTLY_PATH_CHARS fails here instead of being kept cut off.
    return n > 0 && n < ZETTLY_PATH_CHARS ? 0 : -1;
}

void Append32(ByteBuffer *out, uint32_t v)
{
    uint8_t b[4];
    Put32(b, v);
    out->insert(out->end(), b, b + 4);
}

} // namespace

// A null folder or any path too long fails with -1, and the set may then hold only some of its
// paths; the zeroing leaves the rest empty.
int BuildZettlyFileSet(const char *folder, ZettlyFileSet *set)
{
    std::memset(set, 0, sizeof *set);
    // With an empty name and suffix this stores the folder itself, always ending in a separator.
    if (!folder || JoinPath(folder, "", "", set->folder))
        return -1;
    for (int kind = 0; kind < ZETTLY_FILE_KINDS; ++kind) {
        if (JoinPath(folder, CurrentNames[kind], "", set->current[kind]) ||
            JoinPath(folder, CurrentNames[kind], "_priorsave", set->prior[kind]) ||
            JoinPath(folder, CurrentNames[kind], "_damaged", set->damaged[kind]) ||
            JoinPath(folder, CurrentNames[kind], "_saving", set->saving[kind]) ||
            JoinPath(folder, CurrentNames[kind], "_lastgood", set->held[kind]) ||
            JoinPath(folder, CurrentNames[kind], "_aside", set->aside[kind]))
            return -1;
    }
    // The commit file is the marker's name with "_saving", beside the saving copies of the notes
    // files.
    if (JoinPath(folder, MarkerName, "_saving", set->committing) ||
        JoinPath(folder, "zettly.unsaved", "", set->unsaved) ||
        JoinPath(folder, "zettly.session", "", set->sessionNote))
        return -1;
    return JoinPath(folder, MarkerName, "", set->marker);
}

// A name that starts with a separator or with a drive letter and colon is copied as it is; any
// other name is joined to the folder. -1 when out is too small.
int ResolveInFolder(const char *folder, const char *name, char *out, size_t outSize)
{
    bool full = name[0] == '\\' || name[0] == '/' ||
                (std::isalpha((unsigned char)name[0]) && name[1] == ':');
    size_t length = std::strlen(folder);
    bool separated = length > 0 && (folder[length - 1] == '\\' || folder[length - 1] == '/');
    int n = full ? std::snprintf(out, outSize, "%s", name)
                 : std::snprintf(out, outSize, "%s%s%s", folder, separated ? "" : "\\", name);
    return n > 0 && (size_t)n < outSize ? 0 : -1;
}

// Before hashing, each character is lowercased and '/' becomes '\', so "C:\Data" and "c:/data/"
// give the same mutex name, "ZettliesSave-" followed by 16 hex digits.
int MakeSaveMutexName(const char *folder, char *out, size_t outSize)
{
    // The folder itself may be longer than a mutex name may be and holds
    // backslashes, which names must not; a hash of it names it well enough.
    uint64_t hash = 14695981039346656037ull;
    for (const char *p = folder; p && *p; ++p) {
        unsigned char c = (unsigned char)std::tolower((unsigned char)*p);
        if (c == '/')
            c = '\\';
        // Only the very last character is skipped, so a folder ending in two separators hashes
        // differently from one ending in one.
        if (c == '\\' && (p[1] == 0))
            break; // a trailing separator names the same folder
        hash = (hash ^ c) * 1099511628211ull;
    }
    int n = std::snprintf(out, outSize, "ZettliesSave-%016llx", (unsigned long long)hash);
    return n > 0 && (size_t)n < outSize ? 0 : -1;
}

// Returns the length written, or -1 when out is too small. A weekday or month out of range shows
// the first table entry instead of reading outside the tables; %3d pads the day to three
// characters.
int FormatSaveMarker(const struct tm *t, char *out, size_t outSize)
{
    static const char Days[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char Months[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int day = t->tm_wday >= 0 && t->tm_wday < 7 ? t->tm_wday : 0;
    int month = t->tm_mon >= 0 && t->tm_mon < 12 ? t->tm_mon : 0;
    int n = std::snprintf(out, outSize,
                          "Last save completed with out problems at %s %s%3d %02d:%02d:%02d %d\n",
                          Days[day], Months[month], t->tm_mday, t->tm_hour, t->tm_min, t->tm_sec,
                          t->tm_year + 1900);
    return n > 0 && (size_t)n < outSize ? n : -1;
}

namespace {
// A byte at a time: every load checks its files, a few megabytes at most.
struct CrcTable {
    uint32_t entry[256];
    // The table is built at compile time. Each entry is the remainder of its byte value after
    // eight shift steps; 0u - (crc & 1u) is all ones when the low bit is set, so the polynomial is
    // xored in without a branch.
    constexpr CrcTable() : entry()
    {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t crc = n;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
            entry[n] = crc;
        }
    }
};
constexpr CrcTable Crc;
} // namespace

// The inversion on entry and on return lets calls be chained: ChecksumBytes(ChecksumBytes(0, a),
// b) equals the checksum of a followed by b, and no bytes with running 0 give 0.
uint32_t ChecksumBytes(uint32_t running, const uint8_t *data, size_t size)
{
    uint32_t crc = ~running;
    for (size_t i = 0; i < size; ++i)
        crc = (crc >> 8) ^ Crc.entry[(crc ^ data[i]) & 0xFFu];
    return ~crc;
}

static const char CommitTag[] = "ZettlyCommit1";

// Writes one line of the tag followed by size and checksum for each of the three kinds; checksums
// are eight zero-padded hex digits, so a file of 10 bytes with checksum 0x1a appears as "10
// 0000001a".
int FormatCommitRecord(const CommitRecord *c, char *out, size_t outSize)
{
    int n = std::snprintf(out, outSize, "%s %lu %08lx %lu %08lx %lu %08lx\n", CommitTag,
                          (unsigned long)c->files[0].size, (unsigned long)c->files[0].checksum,
                          (unsigned long)c->files[1].size, (unsigned long)c->files[1].checksum,
                          (unsigned long)c->files[2].size, (unsigned long)c->files[2].checksum);
    return n > 0 && (size_t)n < outSize ? n : -1;
}

// Bytes of a short record file as a C string; false when they are empty, too
// long or hold a 0 byte.
static bool TakeShortText(const uint8_t *data, size_t size, char *text, size_t textSize)
{
    // size must stay below textSize so the terminator fits; a strlen shorter than size reveals an
    // embedded 0 byte.
    if (size == 0 || size >= textSize)
        return false;
    std::memcpy(text, data, size);
    text[size] = 0;
    return std::strlen(text) == size;
}

int ParseCommitRecord(const uint8_t *data, size_t size, CommitRecord *c)
{
    // Zeroed first, so a record that fails to parse leaves no values from an earlier one.
    std::memset(c, 0, sizeof *c);
    char text[128];
    if (!TakeShortText(data, size, text, sizeof text))
        return -1;
    unsigned long v[6];
    char tag[16], end = 0;
    int consumed = 0;
    // %c takes the character after the last checksum, which must be the newline, and %n is not
    // counted in got. consumed equal to size rejects any byte after that newline.
    int got = std::sscanf(text, "%15s %lu %lx %lu %lx %lu %lx%c%n", tag, &v[0], &v[1], &v[2],
                          &v[3], &v[4], &v[5], &end, &consumed);
    if (got != 8 || end != '\n' || (size_t)consumed != size || std::strcmp(tag, CommitTag) != 0)
        return -1;
    // Where unsigned long is wider than 32 bits, a value that does not fit a size or checksum is
    // refused instead of being cut.
    for (int i = 0; i < 6; ++i)
        if (v[i] > 0xFFFFFFFFul)
            return -1;
    // Values alternate size then checksum, one pair per kind in file-kind order.
    for (int kind = 0; kind < ZETTLY_FILE_KINDS; ++kind)
        c->files[kind] = CommitFile{(uint32_t)v[2 * kind], (uint32_t)v[2 * kind + 1]};
    return 0;
}

int ParseSaveMarkerRecord(const uint8_t *data, size_t size, CommitRecord *c)
{
    std::memset(c, 0, sizeof *c);
    // The first line of a marker is its time line and is skipped; the rest must be exactly one
    // commit record. A marker without a newline, or with nothing after it, fails.
    const void *line = size ? std::memchr(data, '\n', size) : nullptr;
    if (!line)
        return -1;
    size_t at = (size_t)((const uint8_t *)line - data) + 1;
    return ParseCommitRecord(data + at, size - at, c);
}

static const char UnsavedTag[] = "ZettlyUnsaved1";

// Writes "ZettlyUnsaved1" followed by the error code and a newline; -1 when out is too small.
int FormatUnsavedNote(uint32_t error, char *out, size_t outSize)
{
    int n = std::snprintf(out, outSize, "%s %lu\n", UnsavedTag, (unsigned long)error);
    return n > 0 && (size_t)n < outSize ? n : -1;
}

int ParseUnsavedNote(const uint8_t *data, size_t size, uint32_t *error)
{
    *error = 0;
    char text[64];
    if (!TakeShortText(data, size, text, sizeof text))
        return -1;
    char tag[16], end = 0;
    unsigned long value = 0;
    int consumed = 0;
    // %10lu reads at most ten digits; together with the newline and length checks, a value padded
    // with extra text is refused.
    if (std::sscanf(text, "%15s %10lu%c%n", tag, &value, &end, &consumed) != 3 || end != '\n' ||
        (size_t)consumed != size || std::strcmp(tag, UnsavedTag) != 0 || value > 0xFFFFFFFFul)
        return -1;
    *error = (uint32_t)value;
    return 0;
}

static const char SessionTag[] = "ZettlySession1";

// %010lu pads the error to ten digits, and "open" and "lost" are the same length, so every note
// has exactly SESSION_NOTE_BYTES characters; an open session always writes 0.
int FormatSessionNote(bool lost, uint32_t error, char *out, size_t outSize)
{
    int n = std::snprintf(out, outSize, "%s %s %010lu\n", SessionTag, lost ? "lost" : "open",
                          lost ? (unsigned long)error : 0ul);
    return n == SESSION_NOTE_BYTES && (size_t)n < outSize ? n : -1;
}

int ParseSessionNote(const uint8_t *data, size_t size, bool *lost, uint32_t *error)
{
    *lost = false;
    *error = 0;
    char text[SESSION_NOTE_BYTES + 1];
    // Any length other than SESSION_NOTE_BYTES is refused before the text is read.
    if (size != SESSION_NOTE_BYTES || !TakeShortText(data, size, text, sizeof text))
        return -1;
    char tag[16], state[8], end = 0;
    unsigned long value = 0;
    int consumed = 0;
    if (std::sscanf(text, "%15s %7s %10lu%c%n", tag, state, &value, &end, &consumed) != 4 ||
        end != '\n' || (size_t)consumed != size || std::strcmp(tag, SessionTag) != 0 ||
        value > 0xFFFFFFFFul)
        return -1;
    // Only "lost" and "open" are accepted, and an open note must carry error 0.
    if (std::strcmp(state, "lost") == 0)
        *lost = true;
    else if (std::strcmp(state, "open") != 0 || value != 0)
        return -1;
    *error = (uint32_t)value;
    return 0;
}

int SaveProgressIcon(int saved, int used)
{
    static const int Icons[9] = {IDI_SAVE_0, IDI_SAVE_1, IDI_SAVE_2, IDI_SAVE_3, IDI_SAVE_4,
                                 IDI_SAVE_5, IDI_SAVE_6, IDI_SAVE_7, IDI_SAVE_8};
    if (used <= 0 || saved <= 0)
        return Icons[0];
    // 9 * saved / used gives one of nine steps; saved 5 of used 10 gives 4. saved equal to used
    // gives 9, which is capped to the last icon. long long keeps the product from overflowing.
    long long index = 9LL * saved / used;
    return Icons[index > 8 ? 8 : index];
}

// ---------------------------------------------------------------- record file

int ReadRecordFileHead(ByteReader *r, RecordFileHead *head)
{
    // The head is an int32 scheme count, 12 bytes per scheme, then the defaults record. A negative
    // count reads as no schemes, while storedSchemeCount keeps the raw value.
    std::memset(head, 0, sizeof *head);
    if (BytesLeft(r) < 4)
        return -1;
    head->storedSchemeCount = (int32_t)Get32(r->data + r->position);
    r->position += 4;
    uint32_t stored = head->storedSchemeCount > 0 ? (uint32_t)head->storedSchemeCount : 0;
    // The 64-bit product keeps a huge count from wrapping past the check.
    if ((uint64_t)stored * 12 > BytesLeft(r))
        return -1;
    uint32_t kept = stored < (uint32_t)ZETTLY_MAX_SCHEMES ? stored : (uint32_t)ZETTLY_MAX_SCHEMES;
    for (uint32_t i = 0; i < kept; ++i) {
        const uint8_t *p = r->data + r->position + i * 12;
        head->schemes[i] = ZettlyColourScheme{Get32(p), Get32(p + 4), Get32(p + 8)};
    }
    head->schemeCount = (int32_t)kept;
    // Every stored scheme is skipped, also those beyond ZETTLY_MAX_SCHEMES, so the reader lands on
    // the defaults record.
    r->position += (size_t)stored * 12;
    return ReadNextRecord(r, &head->defaults);
}

int ReadNextRecord(ByteReader *r, ZettlyRecord *record)
{
    // A partial record leaves position where it was and returns -1.
    if (BytesLeft(r) < ZETTLY_RECORD_BYTES)
        return -1;
    UnpackZettlyRecord(r->data + r->position, record);
    r->position += ZETTLY_RECORD_BYTES;
    return 0;
}

void AppendRecordFileHead(ByteBuffer *out, const ZettlyColourScheme *schemes, int32_t count,
                          const ZettlyRecord *defaults)
{
    // Clamped the same way the reader keeps schemes, so the count written always matches the
    // entries that follow it.
    if (count < 0)
        count = 0;
    if (count > ZETTLY_MAX_SCHEMES)
        count = ZETTLY_MAX_SCHEMES;
    Append32(out, (uint32_t)count);
    for (int32_t i = 0; i < count; ++i) {
        Append32(out, schemes[i].text);
        Append32(out, schemes[i].back);
        Append32(out, schemes[i].blink);
    }
    AppendRecord(out, defaults);
}

void AppendRecord(ByteBuffer *out, const ZettlyRecord *record)
{
    size_t at = out->size();
    out->resize(at + ZETTLY_RECORD_BYTES);
    PackZettlyRecord(record, out->data() + at);
}

// Maps a member's group slot in the table to the index the group is stored under in the file; a
// negative entry marks a slot that was not stored.
int32_t StoredGroupSlot(const ZettlyRecord *member, const int *storedIndexOfSlot)
{
    int32_t group = member->groupSlot;
    if (!member->isMember || group < 0 || group >= ZETTLY_SLOTS || storedIndexOfSlot[group] < 0)
        return group; // left as it is: the loader offers to re-link it
    return storedIndexOfSlot[group];
}

// ---------------------------------------------------------------- check lists

int TakeCheckList(ByteReader *r, std::vector<CheckListItem> *items)
{
    // Each item is a flag byte '0' or '1', a comma, and its text up to a 0 byte; a 0 flag byte
    // ends the list. "1,milk\0" "0,eggs\0" "\0" gives two items, the first checked. Items point
    // into the reader's bytes, so those must outlive them.
    bool damaged = false;
    for (;;) {
        if (!BytesLeft(r))
            return NOTE_TEXT_CUT;
        uint8_t flag = r->data[r->position++];
        if (flag == 0)
            return damaged ? NOTE_TEXT_CUT : NOTE_TEXT_WHOLE;
        if (!BytesLeft(r))
            return NOTE_TEXT_CUT;
        // An item that is not a flag digit and a comma spoils the rest of its
        // list, which is still walked to its end so the next list stays put.
        damaged = damaged || (flag != '0' && flag != '1') || r->data[r->position] != ',';
        // Steps over the comma, or over whatever byte stands in its place.
        ++r->position;
        const uint8_t *start = r->data + r->position;
        size_t left = BytesLeft(r);
        const void *end = std::memchr(start, 0, left);
        // With no ending 0 the rest of the bytes is consumed, leaving the reader at its end.
        if (!end) {
            r->position += left;
            return NOTE_TEXT_CUT;
        }
        size_t length = (size_t)((const uint8_t *)end - start);
        r->position += length + 1;
        if (damaged)
            continue;
        CheckListItem item;
        item.checked = flag == '1';
        item.text = start;
        // The text kept is capped, but the position above has already moved past the whole text.
        item.length = length < (size_t)CHECK_LIST_TEXT_CHARS ? length : (size_t)CHECK_LIST_TEXT_CHARS;
        items->push_back(item);
    }
}

void AppendCheckListItem(ByteBuffer *out, bool checked, const char *text, size_t length)
{
    if (length > CHECK_LIST_TEXT_CHARS)
        length = CHECK_LIST_TEXT_CHARS;
    // Text is cut at CHECK_LIST_TEXT_CHARS and then at its first 0 byte, so the reader finds the
    // same item and not an early end of the list.
    const void *end = length ? std::memchr(text, 0, length) : nullptr;
    if (end)
        length = (size_t)((const char *)end - text);
    out->push_back(checked ? '1' : '0');
    out->push_back(',');
    out->insert(out->end(), (const uint8_t *)text, (const uint8_t *)text + length);
    out->push_back(0);
}

// ---------------------------------------------------------------- damage

bool HasDamage(const LoadDamage *d)
{
    // notKeptAside is not counted: it only changes the closing line of the message.
    return d->missingRecordFile || d->shortHead || d->partialRecord || d->missingTextFile ||
           d->recordsBeyondTable || d->damagedTexts || d->missingTexts || d->lostTexts || d->unplacedTexts ||
           d->extraTexts || d->garbagePieces ||
           d->cutCheckLists || d->missingCheckLists || d->notesNotCreated || d->changedFiles ||
           d->folderFiles;
}

// Returns the characters written: 0 with an empty string when nothing is damaged, -1 only when
// outSize is 0. Messages without %d get a 0 that they ignore.
int DescribeLoadDamage(const LoadDamage *d, bool canRollBack, char *out, size_t outSize)
{
    if (!outSize)
        return -1;
    out[0] = 0;
    if (!HasDamage(d))
        return 0;
    size_t used = 0;
    auto add = [&](const char *format, int value) {
        if (used + 1 >= outSize)
            return;
        int n = std::snprintf(out + used, outSize - used, format, value);
        // snprintf reports the full length even when it cut the text, so used is held at outSize -
        // 1 and every later add stops at the check above.
        if (n > 0)
            used += (size_t)n < outSize - used ? (size_t)n : outSize - used - 1;
    };
    add("Some zettly data could not be read:\n", 0);
    static const char *const Folders[ZETTLY_FILE_KINDS] = {
        "- zettly.rec in the data folder is a folder, not a file\n",
        "- zettly.str in the data folder is a folder, not a file\n",
        "- zettly_chklist.str in the data folder is a folder, not a file\n"};
    if (d->missingRecordFile)
        add("- the record file zettly.rec is missing or unreadable; no zettlies were loaded\n", 0);
    if (d->shortHead)
        add("- the record file is cut off before its first zettly; no zettlies were loaded\n", 0);
    if (d->partialRecord)
        add("- the record file ends inside a zettly record\n", 0);
    if (d->recordsBeyondTable)
        add("- %d zettly records did not fit and were not loaded\n", d->recordsBeyondTable);
    if (d->missingTextFile)
        add("- the text file zettly.str is missing or unreadable\n", 0);
    if (d->damagedTexts)
        add("- %d zettly texts are damaged; what could be read is shown\n", d->damagedTexts);
    if (d->missingTexts)
        add("- %d zettlies have no text in the file\n", d->missingTexts);
    if (d->unplacedTexts)
        add("- %d zettly texts cannot be told apart from the damage around them; those "
            "zettlies are left empty\n",
            d->unplacedTexts);
    if (d->lostTexts)
        add("- %d zettly texts lost their start and ran into the text before them; that "
            "zettly shows both\n",
            d->lostTexts);
    if (d->extraTexts)
        add("- %d zettly texts have no record\n", d->extraTexts);
    if (d->garbagePieces)
        add("- %d damaged pieces of text belong to no zettly and are left out\n",
            d->garbagePieces);
    if (d->cutCheckLists)
        add("- %d check lists are cut off or damaged\n", d->cutCheckLists);
    if (d->missingCheckLists)
        add("- the check-list file zettly_chklist.str is missing or unreadable; %d check lists "
            "are empty\n",
            d->missingCheckLists);
    if (d->notesNotCreated)
        add("- %d zettlies could not be shown\n", d->notesNotCreated);
    static const char *const Changed[ZETTLY_FILE_KINDS] = {
        "- zettly.rec is not what the last save wrote: a zettly's place or look may be "
        "changed\n",
        "- zettly.str is not what the last save wrote: a zettly's text may be changed\n",
        "- zettly_chklist.str is not what the last save wrote: a check list may be changed\n"};
    // folderFiles and changedFiles are bit masks, with bit k set for file kind k.
    for (int kind = 0; kind < ZETTLY_FILE_KINDS; ++kind) {
        if (d->folderFiles & (1u << kind))
            add(Folders[kind], 0);
        if (d->changedFiles & (1u << kind))
            add(Changed[kind], 0);
    }
    if (d->notKeptAside)
        add("\nThe damaged files could not be copied aside: they stay as they are.\n", 0);
    else
        add("\nThe damaged files are kept beside them with \"_damaged\" in their names.\n", 0);
    // ROLL_BACK_CHOICES is joined to "\n" at compile time, so it must be a string literal.
    if (canRollBack)
        add("\n" ROLL_BACK_CHOICES, 0);
    else
        add("\nNo earlier save is left to roll back to.", 0);
    return (int)used;
}
