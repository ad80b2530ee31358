// Whole texts between damaged places of a text file without stamps. The
// whole texts cut the file into gaps; each gap holds at least the notes
// whose starts its bytes show, and, where its damage is a short run of 0
// bytes, at most as many as the run has room for. A whole text is placed
// where the notes in the gaps before it, counted from the start of the file,
// and those after it, counted back from the end, leave it one place.
#include "notes_text_parts.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>

namespace note_text_parts {
namespace {

// The fewest bytes a text can have up to each word's backslash, that
// backslash included: "{\", "{\rtf{\", "{\rtf{\fonttbl}{\".
const long BytesThroughHeadWord[HEAD_WORDS] = {2, 7, 17};

const long Unbounded = LONG_MAX / 4;
const long MaxCounted = 4096;

long AddBounded(long a, long b)
{
    return a >= Unbounded || b >= Unbounded ? Unbounded : std::min(Unbounded, a + b);
}

unsigned HeadWordsIn(const uint8_t *data, size_t from, size_t to)
{
    unsigned mask = 0;
    ForEachHeadWord(data, from, to, [&](int w, size_t) { mask |= 1u << w; });
    return mask;
}

// A text that is one note's, whole: its header, its bytes whole to its own
// close, nothing after the close but its two 0 bytes.
bool IsWholeText(const uint8_t *data, size_t size, const TextPart &p, const Closing &closing)
{
    return p.isText && !p.empty && !p.damaged && p.skipped.empty() && p.end < size &&
           StartsRichText(data + p.start, size - p.start) && !ShowsDamage(data, size, p) &&
           !EndsIrregularly(data, size, p) && OwnBytesWhole(data, p, closing);
}

// Where a gap's bytes show a note to start: exact where its first byte is
// known (a header, the rest after a whole text's close, the first bytes
// after a whole text's ending, an empty text), else only somewhere before a
// head word that its note's head cannot hold again.
struct NoteStart {
    size_t part;
    size_t at;
    bool exact;
    bool startLost;
    bool empty;
};

// The stretch of parts between two whole texts (or an end of the file).
struct Gap {
    size_t first, last; // parts [first, last)
    bool clean;         // empty texts only: one note each
    bool open;          // reaches a cut end of the file: notes may be gone past it
    long least, most;   // the notes it can hold
    long empties;       // empty texts it surely holds
    std::vector<NoteStart> starts;
    std::vector<bool> emptyNote; // per part from first: an empty text that is a note's
};

// Whether the part's bytes end as every whole text's do.
bool EndsAsATextEnds(const uint8_t *data, const TextPart &p, const Closing &closing)
{
    size_t tail = closing.length + closing.trail;
    if (closing.length >= 4 && p.end - p.start >= tail &&
        OnlySpace(data, p.end - closing.trail, p.end) &&
        std::memcmp(data + p.end - tail, closing.bytes, closing.length) == 0)
        return true;
    if (p.isText)
        return p.closeAt && OnlySpace(data, p.closeAt, p.end);
    // The rest of a text after a run: it ends with its outer group's close.
    size_t end = p.end;
    while (end > p.start && OnlySpace(data, end - 1, end))
        --end;
    long depth = 0, lowest = 0;
    for (size_t i = p.start; i < end; ++i) {
        if (data[i] == '\\')
            ++i;
        else if (data[i] == '{')
            ++depth;
        else if (data[i] == '}' && --depth < lowest)
            lowest = depth;
    }
    return end > p.start && data[end - 1] == '}' && lowest < 0 && depth == lowest;
}

// The first bytes of a header that a run of 0 bytes cut.
bool StartOfAHeader(const uint8_t *data, const TextPart &p)
{
    return p.end > p.start && p.end - p.start < 5 &&
           std::memcmp(data + p.start, "{\\rtf", p.end - p.start) == 0;
}

// An empty text between a text that ends as texts end and a header is a
// note's: a run of 0 bytes that took texts whole would have to begin and
// end just there, which no reader can tell from empty texts. Each row of
// empty texts is looked at once.
void FindEmptyNotes(const uint8_t *data, const std::vector<TextPart> &parts,
                    const Closing &closing, Gap *g)
{
    g->emptyNote.assign(g->last - g->first, false);
    for (size_t left = g->first; left < g->last;) {
        if (!parts[left].empty) {
            ++left;
            continue;
        }
        size_t right = left;
        while (right < g->last && parts[right].empty)
            ++right;
        const TextPart &r = parts[std::min(right, parts.size() - 1)];
        bool endedBefore = left == g->first || EndsAsATextEnds(data, parts[left - 1], closing);
        bool headerAfter = right == g->last
                               ? g->last < parts.size() || !g->open
                               : (r.isText && StartsRichText(data + r.start, r.end - r.start)) ||
                                     StartOfAHeader(data, r);
        for (size_t i = left; i < right; ++i)
            g->emptyNote[i - g->first] = endedBefore && headerAfter;
        left = right;
    }
}

// The notes a gap's bytes show, counted as few as they can be: each header
// or headless first piece starts one, the rest after a whole text's close
// one more, each empty text between ended texts and headers one, and a head
// word its note already had (or one that comes before a word it had) starts
// another.
void FindNoteStarts(const uint8_t *data, const std::vector<TextPart> &parts,
                    const Closing &closing, Gap *g)
{
    int lastWord = -1;
    bool shown = false;
    auto start = [&](size_t part, size_t at, bool exact, bool lost, bool empty) {
        g->starts.push_back(NoteStart{part, at, exact, lost, empty});
        lastWord = -1;
    };
    auto scan = [&](size_t part, size_t from, size_t to) {
        ForEachHeadWord(data, from, to, [&](int w, size_t at) {
            if (w <= lastWord)
                start(part, at, false, true, false);
            lastWord = w;
        });
    };
    for (size_t i = g->first; i < g->last; ++i) {
        const TextPart &p = parts[i];
        if (p.empty) {
            if (g->emptyNote[i - g->first]) {
                start(i, p.start, true, false, true);
                ++g->empties;
            }
            continue;
        }
        if (OnlySpace(data, p.start, p.end))
            continue;
        if (p.isText || StartOfAHeader(data, p) || !shown)
            start(i, p.start, true, !StartsRichText(data + p.start, p.end - p.start), false);
        shown = true;
        if (p.isText && p.tailAfterClose && WholeToItsOwnClose(data, p, closing)) {
            scan(i, p.start, p.closeAt);
            start(i, p.closeAt, true, true, false);
            scan(i, p.closeAt, p.end);
        } else {
            scan(i, p.start, p.end);
        }
    }
}

// What the whole texts of a file tell of every text in it: one writer
// wrote them all.
struct TextShape {
    unsigned words;  // the head words every text holds
    long fewestBytes; // the fewest bytes a note takes, its ending included
};

// The fewest bytes of a note's text after its first bytes, as the part
// shows them, up to its ending: the letters of the head words every whole
// text holds and the part does not yet, and its close as every whole
// text's ends.
long RestOfTextAfter(const uint8_t *data, const TextPart &p, const Closing &closing,
                     const TextShape &shape)
{
    if (WholeToItsOwnClose(data, p, closing))
        return 0;
    int lastHeld = -1;
    ForEachHeadWord(data, p.start, p.end, [&](int w, size_t) { lastHeld = std::max(lastHeld, w); });
    long words = 0;
    for (int w = lastHeld + 1; w < HEAD_WORDS; ++w)
        if (shape.words >> w & 1)
            words += (long)std::strlen(HeadWords[w]);
    if (closing.length < 4)
        return words + 1;
    size_t overlap = std::min(closing.length - 1, p.end - p.start);
    while (overlap > 0 &&
           std::memcmp(data + p.end - overlap, closing.bytes, overlap) != 0)
        --overlap;
    return words + (long)(closing.length - overlap + closing.trail);
}

// The fewest bytes of a note's text before the piece, where the piece is
// the rest of a text whose first bytes are gone: every head word that every
// whole text holds and the piece does not was there.
long TextBefore(const uint8_t *data, const TextPart &piece, const TextShape &shape)
{
    unsigned held = HeadWordsIn(data, piece.start, piece.end);
    long need = 1;
    for (int w = 0; w < HEAD_WORDS; ++w)
        if ((shape.words >> w & 1) && !(held >> w & 1))
            need = BytesThroughHeadWord[w];
    return need;
}


// The most notes a gap can hold. Only the gaps that a run of 0 bytes made
// are bounded: a text's head and its rest, or a note's text and the text
// after it, with nothing but 0 bytes between them. Each note wholly in the
// run takes at least its two 0 bytes; a rest that another note's text
// would have before it needs room for that text's first bytes too.
long MostNotes(const uint8_t *data, size_t size, const std::vector<TextPart> &parts,
               const Closing &closing, const TextShape &shape, const Gap &g)
{
    if (g.open)
        return Unbounded;
    std::vector<size_t> shown;
    for (size_t i = g.first; i < g.last; ++i)
        if (!parts[i].empty && !OnlySpace(data, parts[i].start, parts[i].end))
            shown.push_back(i);
    const TextPart *head = nullptr, *rest = nullptr;
    // The head: a text's first bytes, a header or what a run left of one.
    if (!shown.empty() && (parts[shown[0]].isText || StartOfAHeader(data, parts[shown[0]])))
        head = &parts[shown[0]];
    if (!shown.empty() && !parts[shown.back()].isText && (shown.size() > 1 || !head))
        rest = &parts[shown.back()];
    if (shown.empty() || shown.size() != (size_t)(head != nullptr) + (rest != nullptr))
        return Unbounded;
    // Bytes a run of 0 bytes cut and nothing else touched: the head never
    // closed, or closed as texts close; the rest ends as texts end.
    for (const TextPart *p : {head, rest})
        if (p && (!p->skipped.empty() || HoldsControlBytes(data, p->start, p->end)))
            return Unbounded;
    if (head && head->closeAt &&
        !(WholeToItsOwnClose(data, *head, closing) && OnlySpace(data, head->closeAt, head->end)))
        return Unbounded;
    if (rest && !EndsAsATextEnds(data, *rest, closing))
        return Unbounded;
    long texts = (long)g.starts.size() - g.empties;
    size_t from = head ? head->end : g.first > 0 ? parts[g.first - 1].end : 0;
    size_t to = rest ? rest->start : g.last < parts.size() ? parts[g.last].start : size;
    for (size_t i = from; i < to; ++i)
        if (data[i])
            return Unbounded;
    // Empty texts outside the run that may be notes of their own.
    long mayBeNotes = 0;
    for (size_t i = g.first; i < g.last; ++i)
        mayBeNotes += parts[i].empty && (parts[i].start < from || parts[i].start >= to) &&
                      !g.emptyNote[i - g.first];
    long run = (long)(to - from);
    // Two 0 bytes are an ending: damage of another kind took the text's close.
    if (run < 4)
        return Unbounded;
    long need = (head ? RestOfTextAfter(data, *head, closing, shape) : 0) +
                (head || g.first > 0 ? 2 : 0) +
                (rest ? TextBefore(data, *rest, shape) : 0);
    long most = -1;
    // The run inside one text: its head and its rest are one note's.
    if (head && rest && texts == 1 && !WholeToItsOwnClose(data, *head, closing))
        most = 1;
    if (run >= need)
        most = std::max(most, (long)shown.size() + (run - need) / shape.fewestBytes);
    // No run could have left these bytes: damage of another kind.
    if (most < 0)
        return Unbounded;
    return std::max(most + g.empties + mayBeNotes, (long)g.starts.size());
}

NoteText Unplaced()
{
    NoteText t = NoteText();
    t.damaged = t.missing = t.unplaced = true;
    return t;
}

// The note's bytes from its start up to end (the next note's start or the
// end of its gap), empty texts between left out.
NoteText TextOf(const uint8_t *data, size_t size, const std::vector<TextPart> &parts,
                const Closing &closing, const NoteStart &s, size_t lastPart, size_t end)
{
    NoteText t = NoteText();
    if (s.empty)
        return t;
    const TextPart &first = parts[s.part];
    bool onePart = s.at == first.start && first.isText;
    for (size_t i = s.part; i <= lastPart && i < parts.size(); ++i) {
        const TextPart &p = parts[i];
        if (p.empty)
            continue;
        size_t from = std::max(p.start, s.at), to = std::min(p.end, end);
        if (from < to)
            AppendBytes(&t.rtf, data, p, from, to);
        if (i != s.part && !OnlySpace(data, p.start, p.end))
            onePart = false;
    }
    t.startLost = s.startLost;
    if (onePart && end == first.closeAt && WholeToItsOwnClose(data, first, closing))
        return t; // whole to its close, the rest after it another note's
    t.damaged = !onePart || end < first.end || first.damaged || ShowsDamage(data, size, first) ||
                (EndsIrregularly(data, size, first) && !OwnBytesWhole(data, first, closing));
    return t;
}

} // namespace

bool PlaceTextsAroundDamage(const uint8_t *data, size_t size, const std::vector<TextPart> &parts,
                            const Closing &closing, long expectedTexts, const TextStamp *stamps,
                            std::vector<NoteText> *texts)
{
    std::vector<size_t> whole;
    TextShape shape = {1u << HEAD_RTF, 2};
    unsigned common = ~0u;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (IsWholeText(data, size, parts[i], closing)) {
            whole.push_back(i);
            common &= HeadWordsIn(data, parts[i].start, parts[i].closeAt);
        }
    }
    // One writer wrote them all: what two whole texts hold, every text held.
    if (whole.size() >= 2)
        shape.words |= common;

    // The file ends whole where its last part ends with its two 0 bytes.
    bool endsWhole = !parts.empty() && parts.back().next == size &&
                     (parts.back().empty || parts.back().end + 2 == size);
    std::vector<Gap> gaps;
    size_t from = 0;
    for (size_t k = 0; k <= whole.size(); ++k) {
        Gap g = {};
        g.first = from;
        g.last = k < whole.size() ? whole[k] : parts.size();
        from = g.last + 1;
        g.clean = true;
        for (size_t i = g.first; i < g.last; ++i)
            g.clean = g.clean && parts[i].empty;
        g.open = k == whole.size() && !endsWhole;
        gaps.push_back(g);
    }
    // Every copy saves a note's text as the control writes it, an empty
    // note's too, and a group's empty. Where no record is a group's and no
    // empty text shows, a note lost whole in a run took at least a text's
    // head words, its close and its ending.
    bool emptyShown = false;
    for (const Gap &g : gaps)
        emptyShown = emptyShown || (g.clean && g.last > g.first);
    for (long n = 0; stamps && n < expectedTexts; ++n)
        emptyShown = emptyShown || stamps[n].group;
    if (!emptyShown && whole.size() >= 2 && closing.length >= 4) {
        int last = HEAD_RTF;
        for (int w = 0; w < HEAD_WORDS; ++w)
            if (shape.words >> w & 1)
                last = w;
        shape.fewestBytes = BytesThroughHeadWord[last] + (long)std::strlen(HeadWords[last]) +
                            (long)(closing.length + closing.trail) + 2;
    }
    auto measure = [&](Gap &g) {
        g.starts.clear();
        g.empties = 0;
        if (g.clean && !g.open) {
            g.least = g.most = (long)(g.last - g.first);
            return;
        }
        FindEmptyNotes(data, parts, closing, &g);
        FindNoteStarts(data, parts, closing, &g);
        g.least = (long)g.starts.size();
        g.most = MostNotes(data, size, parts, closing, shape, g);
    };
    for (Gap &g : gaps)
        measure(g);
    long inGaps = expectedTexts - (long)whole.size();
    long least = 0, most = 0;
    int damaged = 0;
    for (int round = 0; round < 2; ++round) {
        least = most = 0;
        damaged = 0;
        for (const Gap &g : gaps) {
            least += g.least;
            most = AddBounded(most, g.most);
            damaged += !g.clean || g.open;
        }
        // More notes than the gaps can hold: the file was cut where a text
        // ended, and the notes past the cut are gone.
        if (inGaps <= most || gaps.back().open)
            break;
        gaps.back().open = true;
        measure(gaps.back());
    }
    // A gap that shows more than a head and a rest, or two rests, took
    // damage twice.
    for (const Gap &g : gaps) {
        int shown = 0, rests = 0;
        for (size_t i = g.first; i < g.last; ++i) {
            bool bytes = !parts[i].empty && !OnlySpace(data, parts[i].start, parts[i].end);
            shown += bytes;
            rests += bytes && !parts[i].isText;
        }
        damaged += shown > 2 || rests > 1;
    }
    // More notes than a record file of this program holds: no sums over them.
    if (damaged < 2 || inGaps < least || inGaps > most || (long)gaps.size() > MaxCounted ||
        inGaps > MaxCounted)
        return false;

    // before[k]: the notes in gaps 0..k-1 where the counts from both ends
    // of the file leave one number; -1 otherwise. A whole text is never a
    // group's, whose text every copy saves empty.
    size_t m = gaps.size();
    auto fits = [&](size_t k, long notes) { // whole text k-1 after notes in gaps
        return k == 0 || k == m || !stamps || !stamps[k - 1 + (size_t)notes].group;
    };
    // Each side in one pass per gap: a count of the reachable numbers in
    // the window of the gap's least to most notes.
    std::vector<std::vector<char>> fromStart(m + 1, std::vector<char>((size_t)inGaps + 1)),
        fromEnd = fromStart;
    fromStart[0][0] = 1;
    for (size_t k = 0; k < m; ++k) {
        long reachable = 0, least = gaps[k].least, most = std::min(gaps[k].most, inGaps);
        for (long c = 0; c <= inGaps; ++c) {
            if (c - least >= 0)
                reachable += fromStart[k][(size_t)(c - least)];
            if (c - most - 1 >= 0)
                reachable -= fromStart[k][(size_t)(c - most - 1)];
            fromStart[k + 1][(size_t)c] = reachable > 0 && fits(k + 1, c);
        }
    }
    fromEnd[m][(size_t)inGaps] = 1;
    for (size_t k = m; k-- > 0;) {
        long reachable = 0, least = gaps[k].least, most = std::min(gaps[k].most, inGaps);
        for (long b = inGaps; b >= 0; --b) {
            if (b + least <= inGaps)
                reachable += fromEnd[k + 1][(size_t)(b + least)];
            if (b + most + 1 <= inGaps)
                reachable -= fromEnd[k + 1][(size_t)(b + most + 1)];
            fromEnd[k][(size_t)b] = reachable > 0 && fits(k, b);
        }
    }
    std::vector<long> before(m + 1, -1);
    for (size_t k = 0; k <= m; ++k) {
        int ways = 0;
        for (long b = 0; b <= inGaps; ++b)
            if (fromStart[k][(size_t)b] && fromEnd[k][(size_t)b]) {
                ++ways;
                before[k] = b;
            }
        if (ways != 1)
            before[k] = -1;
    }
    if (before[m] != inGaps)
        return false;

    texts->assign((size_t)expectedTexts, Unplaced());
    long cutAt = -1; // notes from here on are past a cut end of the file
    for (size_t k = 0; k < m; ++k) {
        const Gap &g = gaps[k];
        if (k > 0 && before[k] >= 0) {
            const TextPart &p = parts[whole[k - 1]];
            NoteText &t = (*texts)[(size_t)(k - 1 + before[k])];
            t = NoteText();
            AppendBytes(&t.rtf, data, p, p.start, p.end);
        }
        // Empty texts at either end of a gap whose end is pinned: nothing
        // can hide between them and that end.
        if (!g.clean && before[k] >= 0)
            for (size_t n = 0; n < g.starts.size() && g.starts[n].empty; ++n)
                (*texts)[k + (size_t)before[k] + n] = NoteText();
        if (!g.clean && !g.open && before[k + 1] >= 0)
            for (size_t n = g.starts.size(); n > 0 && g.starts[n - 1].empty; --n)
                (*texts)[k + (size_t)before[k + 1] - (g.starts.size() - n) - 1] = NoteText();
        if (before[k] < 0)
            continue;
        size_t first = k + (size_t)before[k];
        if (g.open) {
            // Only the first note's start is known: its text, cut by the
            // end of the file, is its own where nothing else shows.
            if (g.starts.size() == 1 && g.starts[0].exact && g.last == parts.size() &&
                g.last - g.starts[0].part == 1 && parts.back().end >= size &&
                parts.back().skipped.empty() &&
                !HoldsControlBytes(data, parts.back().start, parts.back().end)) {
                const TextPart &p = parts.back();
                NoteText &t = (*texts)[first];
                t = NoteText();
                AppendBytes(&t.rtf, data, p, p.start, p.end);
                // Cut after its close: nothing of it is lost.
                t.damaged = !WholeUpToClose(data, p) || !OnlySpace(data, p.closeAt, p.end);
                cutAt = (long)first + 1;
            }
            continue;
        }
        if (before[k + 1] < 0)
            continue;
        long count = before[k + 1] - before[k];
        if (g.clean) {
            for (long n = 0; n < count; ++n)
                (*texts)[first + (size_t)n] = NoteText();
            continue;
        }
        // As many notes as the bytes show: each start is one note's.
        if (count != g.least)
            continue;
        for (size_t n = 0; n < g.starts.size(); ++n) {
            const NoteStart &s = g.starts[n];
            bool endKnown = n + 1 == g.starts.size() || g.starts[n + 1].exact;
            if (!s.exact || !endKnown)
                continue;
            size_t end = n + 1 < g.starts.size() ? g.starts[n + 1].at : SIZE_MAX;
            size_t lastPart = n + 1 < g.starts.size() ? g.starts[n + 1].part : g.last - 1;
            (*texts)[first + n] = TextOf(data, size, parts, closing, s, lastPart, end);
        }
    }
    if (cutAt >= 0)
        texts->resize((size_t)cutAt);
    return true;
}

} // namespace note_text_parts
