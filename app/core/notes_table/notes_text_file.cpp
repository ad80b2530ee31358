#include "notes_file_format.h"
#include "little_endian.h"
#include "notes_file_ids.h"
#include "notes_text_parts.h"
#include "zettly_record_layout.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The stamp lives in fields the loader clears: every copy, older ones too,
// ignores what a file holds there.
#define STORED_AT(off, field) static constexpr int field = off;
struct StoredAt {
    ZETTLY_INT_FIELDS(STORED_AT)
    ZETTLY_HANDLE_FIELDS(STORED_AT)
};
#undef STORED_AT
static_assert(StoredAt::textLength == NOTE_TEXT_STAMP_LENGTH_AT &&
                  StoredAt::pendingText == NOTE_TEXT_STAMP_CHECK_AT,
              "the text stamp sits in the plain-text length and pointer");

} // namespace

void AppendNoteText(ByteBuffer *out, const uint8_t *rtf, size_t length)
{
    // The control ends its output with a 0 byte, and writes a NUL character
    // of the text (typed, pasted or brought in) as one more: neither is RTF,
    // and a 0 byte inside would end the text where the file is read.
    for (size_t i = 0; i < length; ++i)
        if (rtf[i] != 0)
            out->push_back(rtf[i]);
    out->push_back(0);
    out->push_back(0);
}

namespace note_text_parts {

bool IsSpace(uint8_t c)
{
    return c == ' ' || c == '\r' || c == '\n' || c == '\t';
}

size_t ZeroRun(const uint8_t *data, size_t size, size_t at)
{
    size_t n = 0;
    while (at + n < size && data[at + n] == 0)
        ++n;
    return n;
}

// Whether the bytes look like the rest of a rich text whose start is gone:
// control words, and a close below the level they started at as the last
// thing in them.
bool LooksLikeTextTail(const uint8_t *data, size_t start, size_t end)
{
    while (end > start && (IsSpace(data[end - 1]) || data[end - 1] == 0))
        --end;
    if (end <= start || data[end - 1] != '}')
        return false;
    long depth = 0, lowest = 0;
    bool words = false;
    for (size_t i = start; i < end; ++i) {
        uint8_t c = data[i];
        if (c == '\\') {
            if (i + 1 < end && std::isalpha(data[i + 1]))
                words = true;
            ++i;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            --depth;
            if (depth < lowest)
                lowest = depth;
        }
    }
    return words && lowest < 0 && depth == lowest;
}

// Reads one stretch from at: a text from its header (or the file's first
// byte) up to the 0 bytes that end it, the next text's header or the end of
// the file; or, where no text starts, a piece up to the next ending or header.
// Braces are counted to find where a text's outer group closes.
size_t ReadPart(const uint8_t *data, size_t size, size_t at, bool isText, TextPart *part)
{
    part->start = at;
    part->isText = isText;
    long depth = 0;
    bool opened = false;
    size_t i = at;
    for (;;) {
        if (i >= size) {
            part->end = size;
            part->damaged = part->damaged || isText;
            return size;
        }
        uint8_t c = data[i];
        if (c == 0) {
            size_t zeros = ZeroRun(data, size, i);
            bool next = i + zeros == size || StartsRichText(data + i + zeros, size - i - zeros);
            if (zeros >= 2 || next) {
                part->end = i;
                return i;
            }
            part->skipped.push_back(i); // a stray 0 byte: the bytes after it go on
            part->damaged = true;
            ++i;
            continue;
        }
        if (i > at && c == '{' && StartsRichText(data + i, size - i)) {
            part->end = i; // a header where no ending was: the ending is damaged
            part->damaged = true;
            return i;
        }
        if (c == '\\') {
            // No writer escapes a brace before a header: a backslash there
            // is damage, and the header still starts the next text.
            bool header = i + 1 < size && StartsRichText(data + i + 1, size - i - 1);
            i += i + 1 < size && data[i + 1] != 0 && !header ? 2 : 1;
            continue;
        }
        if (c == '{') {
            ++depth;
            opened = true;
        } else if (c == '}' && opened && depth > 0 && --depth == 0 && !part->closeAt) {
            part->closeAt = i + 1;
        }
        ++i;
    }
}

void AppendBytes(ByteBuffer *out, const uint8_t *data, const TextPart &p, size_t from, size_t to)
{
    size_t at = from;
    for (size_t skip : p.skipped) {
        if (skip < from || skip >= to)
            continue;
        out->insert(out->end(), data + at, data + skip);
        at = skip + 1;
    }
    out->insert(out->end(), data + at, data + to);
}

// Bytes no writer of these files puts into a text: older copies wrote
// accented letters raw, so bytes above 0x7E say nothing.
bool HoldsControlBytes(const uint8_t *data, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        if (data[i] < 0x20 && !IsSpace(data[i]) && data[i] != 0)
            return true;
    return false;
}

// A text has one header, one font table and one colour table; a second of
// any is the next text's, run into this one after its opening brace was lost.
bool HoldsTwoHeads(const uint8_t *data, size_t from, size_t to)
{
    int seen[HEAD_WORDS] = {};
    bool two = false;
    ForEachHeadWord(data, from, to, [&](int w, size_t) { two = two || ++seen[w] == 2; });
    return two;
}

bool OnlySpace(const uint8_t *data, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        if (!IsSpace(data[i]) && data[i] != 0)
            return false;
    return true;
}

// How many of the parts before end start a note's text.
long TextsBefore(const std::vector<TextPart> &parts, size_t end)
{
    long texts = 0;
    for (size_t i = 0; i < end && i < parts.size(); ++i)
        texts += parts[i].isText;
    return texts;
}

} // namespace note_text_parts

namespace note_text_parts {

// Whether the text's bytes are whole up to the close of its outer group:
// the damage shows only after it, if anywhere.
bool WholeUpToClose(const uint8_t *data, const TextPart &p)
{
    return p.closeAt && !HoldsControlBytes(data, p.start, p.closeAt) &&
           !HoldsTwoHeads(data, p.start, p.closeAt) &&
           (p.skipped.empty() || p.skipped.front() >= p.closeAt);
}

// Whether the text is whole up to a close that ends as every whole text's
// does. A close that random bytes made, or one of another text run into
// this one, ends some other way.
bool WholeToItsOwnClose(const uint8_t *data, const TextPart &p, const Closing &closing)
{
    return WholeUpToClose(data, p) && closing.length >= 4 &&
           p.closeAt - p.start >= closing.length &&
           std::memcmp(data + p.closeAt - closing.length, closing.bytes, closing.length) == 0;
}

// Whether the bytes show that a text was damaged there, beyond being cut by
// the end of the file: it never closed, it goes on after its close, it holds
// a second header or table, a stray 0 byte or bytes no writer puts there.
bool ShowsDamage(const uint8_t *data, size_t size, const TextPart &p)
{
    if (p.empty || p.end >= size)
        return false;
    return !p.closeAt || !OnlySpace(data, p.closeAt, p.end) || p.damaged ||
           HoldsControlBytes(data, p.start, p.end) || HoldsTwoHeads(data, p.start, p.end);
}

// A text followed by an odd run of three or more 0 bytes: two of them end
// it and one is left over, or one ends it (the other overwritten) and two
// are an empty text's.
bool OddZerosAfter(const uint8_t *data, size_t size, const TextPart &p)
{
    size_t zeros = p.empty ? 0 : ZeroRun(data, size, p.end);
    return zeros >= 3 && zeros % 2;
}

// A text ended otherwise than by its two 0 bytes, while the file goes on:
// by one 0 byte before the next header, or with an odd one left over. No
// writer ends a text so; a 0 byte of the ending, or of an empty text after
// it, was overwritten there.
bool EndsIrregularly(const uint8_t *data, size_t size, const TextPart &p)
{
    return p.isText && !p.empty && p.next < size &&
           (p.next == p.end + 1 ||
            (OddZerosAfter(data, size, p) && p.end + ZeroRun(data, size, p.end) < size));
}

// Whether the text's own bytes are all there: whole up to its close, and
// that close ends as every whole text's does where the file tells how.
bool OwnBytesWhole(const uint8_t *data, const TextPart &p, const Closing &closing)
{
    return closing.length < 4 ? WholeUpToClose(data, p) : WholeToItsOwnClose(data, p, closing);
}

Closing CommonClosing(const uint8_t *data, size_t size, const std::vector<TextPart> &parts)
{
    Closing closing = {nullptr, 0, 0};
    int whole = 0;
    bool sameTrail = true;
    for (const TextPart &p : parts) {
        if (!p.isText || p.empty || !p.closeAt || p.damaged || ShowsDamage(data, size, p) ||
            EndsIrregularly(data, size, p))
            continue;
        size_t length = p.closeAt - p.start;
        const uint8_t *end = data + p.closeAt;
        if (whole++ == 0) {
            closing.length = length < 32 ? length : 32;
            closing.bytes = end - closing.length;
            closing.trail = p.end - p.closeAt;
            continue;
        }
        sameTrail = sameTrail && p.end - p.closeAt == closing.trail;
        size_t same = 0;
        while (same < closing.length && same < length &&
               end[-1 - (long)same] == closing.bytes[closing.length - 1 - same])
            ++same;
        closing.bytes += closing.length - same;
        closing.length = same;
    }
    if (whole < 2 || !sameTrail)
        closing.length = 0;
    return closing;
}

// Where only a text's ending was overwritten: the text is whole to its own
// close, and after the two bytes of its ending come nothing but 0 bytes, in
// pairs, up to the next text's header or the end of the file. Nothing of a
// text can hide there: the text ends at its close and those 0 bytes are the
// empty texts saved after it, though the stray reading of the bytes put
// them to its ending; as many as the records miss texts at most, so that
// no later text moves. Counts each such ending, no note's bytes, in pieces.
std::vector<TextPart> MendEndings(const uint8_t *data, size_t size,
                                  const std::vector<TextPart> &parts, const Closing &closing,
                                  long expectedTexts, int *pieces)
{
    long found = TextsBefore(parts, parts.size());
    size_t emptiesLeft = expectedTexts > found ? (size_t)(expectedTexts - found) : 0;
    std::vector<TextPart> mended;
    mended.reserve(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        mended.push_back(parts[i]);
        const TextPart &p = parts[i];
        if (!p.isText || p.empty || !WholeToItsOwnClose(data, p, closing))
            continue;
        size_t ending = p.closeAt + closing.trail;
        if (ending + 2 > size || !OnlySpace(data, p.closeAt, ending) ||
            (!data[ending] && !data[ending + 1]))
            continue;
        size_t header = ending + 2;
        while (header < size && !data[header])
            ++header;
        size_t empties = (header - ending - 2) / 2;
        if ((header < size && !StartsRichText(data + header, size - header)) ||
            (header - ending) % 2 || empties > emptiesLeft)
            continue;
        emptiesLeft -= empties;
        TextPart &t = mended.back();
        t.end = ending;
        t.next = ending + 2;
        t.damaged = t.tailAfterClose = false;
        t.skipped.clear();
        for (size_t at = ending + 2; at < header; at += 2) {
            TextPart empty = {};
            empty.start = empty.end = at;
            empty.next = at + 2;
            empty.isText = empty.empty = empty.afterEnding = true;
            mended.push_back(empty);
        }
        while (i + 1 < parts.size() && parts[i + 1].start < header)
            ++i;
        ++*pieces;
    }
    return mended;
}

// Whether the parts from first on are whole texts up to a whole end of the
// file, the last one ended by its two 0 bytes: those are the last records'
// texts, wherever the damage before them shifted them to.
bool WholeToTheEnd(const uint8_t *data, size_t size, const std::vector<TextPart> &parts,
                   size_t first)
{
    if (parts.empty() || parts.back().next != size || parts.back().end + 2 != size)
        return false;
    for (size_t i = first; i < parts.size(); ++i)
        if (!parts[i].isText || parts[i].damaged || ShowsDamage(data, size, parts[i]) ||
            EndsIrregularly(data, size, parts[i]))
            return false;
    return true;
}

// Whether the texts lost among the parts first..last-1 (damaged texts; the
// records up to lastRecord were saved there and before) are exactly the
// empty texts that the odd runs of 0 bytes after them can hold: with no
// piece of a text whose header is gone, nothing else can have been lost.
bool EmptyTextsExplainTheLoss(const uint8_t *data, size_t size,
                              const std::vector<TextPart> &parts, size_t first, size_t last,
                              long lastRecord)
{
    long before = TextsBefore(parts, first), among = 0, odd = 0;
    for (size_t i = first; i < last; ++i) {
        if (!parts[i].isText)
            return false;
        ++among;
        odd += OddZerosAfter(data, size, parts[i]);
    }
    return odd > 0 && lastRecord - before - among == odd;
}

// Where the notes that a run of 0 bytes over a text lost begin: at the first
// damage, with the empty texts right before it where it is the rest of a
// text after the run (the run began at an ending and took the header); with
// no damage shown (a whole text overwritten to its ending), at the first two
// empty texts in a row.
size_t ExcessStart(const uint8_t *data, const std::vector<TextPart> &parts,
                   const std::vector<size_t> &damage, long expectedTexts)
{
    size_t from = 0;
    if (!damage.empty()) {
        from = damage[0];
        // More texts before it than records: the run is before it, whatever
        // it looks like.
        if (TextsBefore(parts, from) <= expectedTexts &&
            (parts[from].isText || !LooksLikeTextTail(data, parts[from].start, parts[from].end)))
            return from;
    } else {
        while (from + 1 < parts.size() && !(parts[from].empty && parts[from + 1].empty))
            ++from;
    }
    while (from > 0 && parts[from - 1].empty)
        --from;
    return from;
}

// The notes that a run of 0 bytes, read as more texts than the records
// hold, leaves without a text: the parts from *from up to *to give out none;
// whole texts after the damage up to a whole end of the file keep the last
// notes, counted back from the end (*tailTexts of them).
void SpanOfRun(const uint8_t *data, size_t size, const std::vector<TextPart> &parts,
               const std::vector<size_t> &damage, const Closing &closing, long expectedTexts,
               size_t *from, size_t *to, long *tailTexts)
{
    *from = ExcessStart(data, parts, damage, expectedTexts);
    *to = parts.size();
    *tailTexts = 0;
    size_t after = damage.empty() ? *from : damage.back() + 1;
    // A text the run began after, whole to its own close, keeps its note.
    if (*from < after && parts[*from].isText && !parts[*from].empty &&
        WholeToItsOwnClose(data, parts[*from], closing))
        ++*from;
    long before = TextsBefore(parts, *from);
    if (after >= parts.size() || !WholeToTheEnd(data, size, parts, after))
        return;
    // The empty texts read out of the 0 bytes right after the damage are the
    // ones with no record.
    *tailTexts = std::max(0L, std::min((long)(parts.size() - after), expectedTexts - before));
    *to = parts.size() - (size_t)*tailTexts;
    // Where the run reaches the tail (it follows the last damage, a text or
    // the head of one, or took a whole text), an empty text at the tail's
    // head cannot be told from the run's: its note is left empty, and counted.
    const TextPart *d = damage.empty() ? nullptr : &parts[damage.back()];
    bool runReachesTail = !d || d->isText || !LooksLikeTextTail(data, d->start, d->end);
    while (runReachesTail && *to < parts.size() && parts[*to].empty) {
        ++*to;
        --*tailTexts;
    }
}

// Whether the last damage is the rest of a text after a run of 0 bytes that
// took its header and reads as empty texts; damage before it is only the
// text that the same run cut.
bool HeaderZeroedAt(const uint8_t *data, const std::vector<TextPart> &parts,
                    const std::vector<size_t> &damage)
{
    if (damage.empty() || damage.size() > 2)
        return false;
    size_t rest = damage.back();
    if (rest == 0 || parts[rest].isText || !parts[rest - 1].empty ||
        !LooksLikeTextTail(data, parts[rest].start, parts[rest].end))
        return false;
    for (size_t i = damage[0] + 1; damage.size() == 2 && i < rest; ++i)
        if (!parts[i].empty)
            return false;
    return true;
}

// Splits by the shape of the texts alone, for files without stamps. Damage
// in two places or more goes to PlaceTextsAroundDamage. A text count short
// of the records is put down to the end of the file when no damage shows
// anywhere (the file was cut). One text lost where one piece of damage
// shows is placed there when the damage tells where its rest starts.
// Otherwise what the place lost cannot be known: the notes from the damage
// on get no text rather than a neighbour's, except that whole texts after it
// up to a whole end of the file go to the last notes, counted back from the
// end. More texts than records come from 0 bytes written over texts, read
// as empty texts: the notes in such a run are left empty the same way.
int SplitByShape(const uint8_t *data, size_t size, const std::vector<TextPart> &read,
                 long expectedTexts, const TextStamp *stamps, std::vector<NoteText> *texts)
{
    Closing closing = CommonClosing(data, size, read);
    int garbage = 0;
    const std::vector<TextPart> parts =
        MendEndings(data, size, read, closing, expectedTexts, &garbage);
    if (expectedTexts > 0 &&
        PlaceTextsAroundDamage(data, size, parts, closing, expectedTexts, stamps, texts))
        return garbage;
    long found = TextsBefore(parts, parts.size());
    long missing = expectedTexts > found ? expectedTexts - found : 0;
    // More texts than records: 0 bytes written over a text read as empty texts.
    bool excess = expectedTexts > 0 && found > expectedTexts;

    // The places where damage shows; a piece of no text is one too.
    std::vector<size_t> damage;
    for (size_t i = 0; i < parts.size(); ++i) {
        const TextPart &p = parts[i];
        bool piece = !p.isText && p.afterEnding && i > 0;
        bool lostZero = EndsIrregularly(data, size, p) && !OwnBytesWhole(data, p, closing);
        if (piece || (p.isText && ShowsDamage(data, size, p)) || lostZero)
            damage.push_back(i);
    }
    // A separator overwritten together with the next text's header: the
    // lost text's rest is the piece after a text's close, or a piece of its
    // own that ends the way a text ends.
    size_t splitAt = parts.size(), restAt = parts.size(), fakeEmptyAt = parts.size();
    // The parts from unknownFrom up to unknownTo give out no text: the notes
    // saved there are left empty.
    size_t unknownFrom = parts.size(), unknownTo = parts.size();
    long tailTexts = 0;
    bool evenUp = false; // an odd run of 0 bytes after a damaged text holds one more empty text
    if (excess) {
        SpanOfRun(data, size, parts, damage, closing, expectedTexts, &unknownFrom, &unknownTo,
                  &tailTexts);
    } else if (missing == 0 && HeaderZeroedAt(data, parts, damage)) {
        // 0 bytes written over a text's header read as an empty text before
        // the text's rest, and no text seems missing: the rest is that note's.
        restAt = damage.back();
        fakeEmptyAt = restAt - 1;
    } else if (missing > 0 && !damage.empty()) {
        const TextPart &p = parts[damage[0]];
        if (missing == 1 && damage.size() == 1 && p.isText && p.tailAfterClose &&
            WholeToItsOwnClose(data, p, closing)) {
            splitAt = damage[0];
        } else if (missing == 1 && damage.size() == 1 && !p.isText &&
                   LooksLikeTextTail(data, p.start, p.end)) {
            restAt = damage[0];
        } else {
            unknownFrom = damage[0];
            if (WholeToTheEnd(data, size, parts, damage.back() + 1)) {
                unknownTo = damage.back() + 1;
                tailTexts = (long)(parts.size() - unknownTo);
                if (EmptyTextsExplainTheLoss(data, size, parts, unknownFrom, unknownTo,
                                             expectedTexts - tailTexts)) {
                    unknownFrom = unknownTo = parts.size();
                    evenUp = true;
                }
            }
        }
    }

    NoteText *last = nullptr;
    bool lastOpen = false; // the last text never closed: a piece after it is its rest
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i == unknownFrom) {
            long empty = expectedTexts - (long)texts->size() - tailTexts;
            for (long n = 0; n < empty; ++n) {
                texts->push_back(NoteText());
                NoteText &u = texts->back();
                u.damaged = u.missing = u.unplaced = true;
            }
            last = nullptr;
            if (unknownTo == parts.size())
                break;
            i = unknownTo;
        }
        if (i == fakeEmptyAt)
            continue;
        const TextPart &p = parts[i];
        if (p.isText || i == restAt) {
            texts->push_back(NoteText());
            NoteText &t = texts->back();
            if (i == splitAt) {
                AppendBytes(&t.rtf, data, p, p.start, p.closeAt);
                texts->push_back(NoteText());
                NoteText &rest = texts->back();
                AppendBytes(&rest.rtf, data, p, p.closeAt, p.end);
                rest.damaged = true;
                rest.startLost = true;
            } else if (p.end >= size && WholeToItsOwnClose(data, p, closing) &&
                       !OnlySpace(data, p.closeAt, p.end)) {
                // Damage from its ending to the end of the file: the text is whole.
                AppendBytes(&t.rtf, data, p, p.start, p.closeAt);
                ++garbage;
            } else {
                AppendBytes(&t.rtf, data, p, p.start, p.end);
                // Cut by the end of the file after its close: nothing is lost.
                bool cutAfterClose = p.end >= size && WholeUpToClose(data, p) &&
                                     OnlySpace(data, p.closeAt, p.end);
                t.damaged = (p.damaged && !cutAfterClose) || i == restAt ||
                            ShowsDamage(data, size, p) ||
                            (EndsIrregularly(data, size, p) && !OwnBytesWhole(data, p, closing));
                t.startLost = i == restAt;
            }
            last = &texts->back();
            lastOpen = p.isText && !p.empty && !p.closeAt;
            if (evenUp && OddZerosAfter(data, size, p)) {
                texts->push_back(NoteText());
                last = &texts->back();
                lastOpen = false;
            }
            continue;
        }
        // A piece that starts no text: the rest of the text before it when
        // nothing properly ended that one, else garbage, skipped so that the
        // notes after it keep their own texts.
        if (last && (!p.afterEnding || lastOpen)) {
            AppendBytes(&last->rtf, data, p, p.start, p.end);
            last->damaged = true;
        } else {
            ++garbage;
        }
    }
    return garbage;
}

// Where the records' stamps tie texts to notes. A text whose bytes match its
// record's stamp is that note's own, wherever it is found; every other byte
// lies between two such texts (or the file's ends), and only there is it
// given to the notes saved between them. Bytes that cannot be told apart go
// to no note at all.
class StampedSplit {
public:
    StampedSplit(const uint8_t *data, size_t size, const std::vector<TextPart> &parts,
                 const TextStamp *stamps, size_t count, std::vector<NoteText> *texts)
        : data_(data), size_(size), parts_(parts), stamps_(stamps), count_(count),
          texts_(texts), span_(count + 1, 0)
    {
        for (size_t i = 0; i < count; ++i) {
            span_[i + 1] = span_[i] + stamps[i].length + 2;
            if (stamps[i].length > 0)
                index_.push_back(Key{Pack(stamps[i]), i});
        }
        std::sort(index_.begin(), index_.end());
    }

    // false when no text is tied to its record (an older copy's file, or
    // every text damaged): the file is then split by its shape alone.
    bool Run(int *garbage)
    {
        texts_->assign(count_, NoteText());
        size_t record = 0, at = 0;
        bool tied = false;
        for (const TextPart &p : parts_) {
            if (record >= count_)
                break;
            if (p.start < at || p.end <= p.start || !p.skipped.empty() ||
                p.end - p.start > 0xFFFFFFFFu)
                continue;
            size_t own = OwnerOf(p, record, at);
            if (own == NoOwner)
                continue;
            Between(record, own, at, p.start, false);
            (*texts_)[own].rtf.assign(data_ + p.start, data_ + p.end);
            record = own + 1;
            at = p.next;
            tied = true;
        }
        if (!tied)
            return false;
        // Records past the end of the file have no text there.
        Between(record, count_, at, size_, true);
        while (!texts_->empty() && texts_->back().missing && !texts_->back().unplaced)
            texts_->pop_back();
        *garbage = garbage_;
        return true;
    }

private:
    static const size_t NoOwner = (size_t)-1;
    struct Key {
        uint64_t stamp;
        size_t record;
        bool operator<(const Key &o) const
        {
            return stamp != o.stamp ? stamp < o.stamp : record < o.record;
        }
    };
    static uint64_t Pack(TextStamp s) { return (uint64_t)s.length << 32 | s.checksum; }

    // The record a whole text belongs to: one not yet given a text, the one
    // whose place it stands at when two notes hold the same text.
    size_t OwnerOf(const TextPart &p, size_t record, size_t at) const
    {
        uint64_t stamp = Pack(StampNoteText(data_ + p.start, p.end - p.start));
        auto it = std::lower_bound(index_.begin(), index_.end(), Key{stamp, record});
        size_t first = NoOwner;
        for (; it != index_.end() && it->stamp == stamp; ++it) {
            if (first == NoOwner)
                first = it->record;
            if (at + (span_[it->record] - span_[record]) == p.start)
                return it->record;
        }
        return first;
    }

    bool ZerosAt(size_t at) const { return at + 2 <= size_ && !data_[at] && !data_[at + 1]; }

    void Take(size_t record, size_t from, size_t to)
    {
        NoteText &t = (*texts_)[record];
        const TextStamp &s = stamps_[record];
        if (to - from > s.length &&
            StampNoteText(data_ + from, s.length).checksum == s.checksum) {
            // Whole as saved: what follows it is its overwritten ending.
            t.rtf.assign(data_ + from, data_ + from + s.length);
            t.damaged = false;
            if (!OnlySpace(data_, from + s.length, to))
                ++garbage_;
            return;
        }
        for (size_t i = from; i < to; ++i)
            if (data_[i])
                t.rtf.push_back(data_[i]);
        t.damaged = !(to - from == s.length && from + s.length <= size_ &&
                      StampNoteText(data_ + from, s.length).checksum == s.checksum);
    }

    // The notes first..last-1, saved between the bytes from and to.
    void Between(size_t first, size_t last, size_t from, size_t to, bool toEnd)
    {
        if (first == last && toEnd) {
            // After the last record's text: texts no record was saved with.
            for (const TextPart &p : parts_) {
                if (p.start < from || p.empty)
                    continue;
                if (p.isText)
                    texts_->push_back(NoteText());
                else if (!OnlySpace(data_, p.start, p.end))
                    ++garbage_;
            }
            return;
        }
        if (first == last) {
            if (!OnlySpace(data_, from, to))
                ++garbage_;
            return;
        }
        // The damage left the bytes where they were saved: each note's
        // bytes are where its stamp's length puts them.
        bool inPlace = to - from == span_[last] - span_[first];
        size_t at = from;
        for (size_t r = first; r < last; ++r) {
            NoteText &t = (*texts_)[r];
            uint64_t length = stamps_[r].length;
            if (at >= to) {
                // Nothing of it is left before the end of the file; between
                // two texts its bytes are gone.
                t.missing = true;
                t.damaged = true;
                t.unplaced = !toEnd;
                continue;
            }
            if (r + 1 == last || at + length + 2 >= to) {
                // The last of them, or the bytes left are no more than its
                // own: everything up to the next text (or the end of a cut
                // file) is its own.
                size_t end = to;
                while (end > at && !data_[end - 1])
                    --end;
                Take(r, at, end);
                at = to;
                continue;
            }
            if (inPlace || (at + length <= to && ZerosAt(at + length))) {
                size_t end = at + length < to ? (size_t)(at + length) : to;
                Take(r, at, end);
                at = end + 2 <= to ? end + 2 : to;
                continue;
            }
            // Where this text ends cannot be known: it and the notes after
            // it up to the next text get nothing, not a neighbour's bytes.
            for (; r < last; ++r) {
                NoteText &u = (*texts_)[r];
                u.rtf.clear();
                u.damaged = u.missing = u.unplaced = true;
            }
            return;
        }
    }

    const uint8_t *data_;
    size_t size_;
    const std::vector<TextPart> &parts_;
    const TextStamp *stamps_;
    size_t count_;
    std::vector<NoteText> *texts_;
    std::vector<uint64_t> span_; // where each text starts when nothing moved
    std::vector<Key> index_;
    int garbage_ = 0;
};

} // namespace note_text_parts

using namespace note_text_parts;

TextStamp StampNoteText(const uint8_t *rtf, size_t length)
{
    // The length goes in first so that an empty text has a checksum no
    // older copy writes into these fields (it leaves them 0).
    uint8_t head[4];
    Put32(head, (uint32_t)length);
    return TextStamp{(uint32_t)length, ChecksumBytes(ChecksumBytes(0, head, 4), rtf, length)};
}

void AppendSavedNote(ByteBuffer *records, ByteBuffer *texts, const ZettlyRecord *record,
                     const uint8_t *rtf, size_t length)
{
    size_t textAt = texts->size();
    AppendNoteText(texts, rtf, length);
    TextStamp stamp = StampNoteText(texts->data() + textAt, texts->size() - textAt - 2);
    size_t recordAt = records->size();
    AppendRecord(records, record);
    Put32(records->data() + recordAt + NOTE_TEXT_STAMP_LENGTH_AT, stamp.length);
    Put32(records->data() + recordAt + NOTE_TEXT_STAMP_CHECK_AT, stamp.checksum);
}

int ReadTextStamps(const uint8_t *recordFile, size_t size, std::vector<TextStamp> *stamps)
{
    stamps->clear();
    ByteReader r = {recordFile, size, 0};
    RecordFileHead head;
    if (ReadRecordFileHead(&r, &head) != 0)
        return -1;
    for (; BytesLeft(&r) >= ZETTLY_RECORD_BYTES; r.position += ZETTLY_RECORD_BYTES) {
        const uint8_t *p = r.data + r.position;
        stamps->push_back(TextStamp{Get32(p + NOTE_TEXT_STAMP_LENGTH_AT),
                                    Get32(p + NOTE_TEXT_STAMP_CHECK_AT),
                                    Get32(p + StoredAt::isGroup) != 0});
    }
    return (int)stamps->size();
}

int SplitRichNoteTexts(const uint8_t *data, size_t size, std::vector<NoteText> *texts,
                       long expectedTexts, const TextStamp *stamps)
{
    texts->clear();
    std::vector<TextPart> parts;
    size_t at = 0;
    bool afterEnding = true;
    while (at < size) {
        if (data[at] == 0) {
            // Where a text is expected: empty texts, two 0 bytes each; one
            // left over is a stray byte.
            size_t zeros = ZeroRun(data, size, at);
            for (size_t i = 0; i < zeros / 2; ++i) {
                TextPart empty = {};
                empty.start = empty.end = at + 2 * i;
                empty.next = empty.start + 2;
                empty.isText = empty.empty = true;
                parts.push_back(empty);
            }
            at += zeros;
            afterEnding = true;
            continue;
        }
        TextPart part = {};
        // The end of a cut file may fall inside a text's header.
        bool headerCut = size - at < 5 && std::memcmp(data + at, "{\\rtf", size - at) == 0;
        bool isText = at == 0 || headerCut || StartsRichText(data + at, size - at);
        part.afterEnding = afterEnding;
        at = ReadPart(data, size, at, isText, &part);
        part.tailAfterClose = part.closeAt && !OnlySpace(data, part.closeAt, part.end) &&
                              LooksLikeTextTail(data, part.closeAt, part.end);
        // The two 0 bytes that end this part; any beyond are empty texts.
        size_t zeros = ZeroRun(data, size, at);
        at += zeros < 2 ? zeros : 2;
        part.next = at;
        parts.push_back(part);
        afterEnding = zeros >= 2;
    }
    if (stamps && expectedTexts > 0) {
        int garbage = 0;
        StampedSplit split(data, size, parts, stamps, (size_t)expectedTexts, texts);
        if (split.Run(&garbage))
            return garbage;
        texts->clear();
    }
    return SplitByShape(data, size, parts, expectedTexts, stamps, texts);
}

bool StartsRichText(const uint8_t *data, size_t size)
{
    return size >= 5 && std::memcmp(data, "{\\rtf", 5) == 0;
}

int TakePlainNoteText(ByteReader *r, const uint8_t **text, size_t *length)
{
    *text = nullptr;
    *length = 0;
    if (BytesLeft(r) < 4) {
        r->position += BytesLeft(r);
        return NOTE_TEXT_CUT;
    }
    int32_t stored = (int32_t)Get32(r->data + r->position);
    r->position += 4;
    if (stored < 0)
        return NOTE_TEXT_WHOLE;
    size_t left = BytesLeft(r);
    *text = r->data + r->position;
    if ((uint64_t)stored + 1 > left) {
        *length = left;
        r->position += left;
        return NOTE_TEXT_CUT;
    }
    *length = (size_t)stored;
    r->position += (size_t)stored + 1;
    return NOTE_TEXT_WHOLE;
}

bool LooksLikePlainNoteText(const ByteReader *r)
{
    size_t left = BytesLeft(r);
    if (left < 5)
        return false;
    const uint8_t *p = r->data + r->position;
    // An empty rich text starts with its 0 byte; RTF starts with a brace.
    if (p[0] == 0 || p[0] == '{')
        return false;
    int32_t stored = (int32_t)Get32(p);
    return stored >= 0 && (uint64_t)stored + 1 <= left - 4 && p[4 + stored] == 0;
}
