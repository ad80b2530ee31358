// The text file's splitter, inside: the stretches it reads a text file into
// and what their bytes show, shared by the split by shape and the placing of
// whole texts between damaged places. Only the splitter's files include it.
#pragma once
#include <cstddef>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

#include "notes_file_format.h"

namespace note_text_parts {

// One stretch of the text file as the reader finds it.
struct TextPart {
    size_t start, end;    // the bytes, 0 bytes that ended it not included
    size_t next;          // just after the 0 bytes that ended it
    size_t closeAt;       // just after the close of the outer group; 0: never closed
    bool isText;          // starts a note's text: its header, or the start of the file
    bool empty;           // an empty text: two 0 bytes of their own
    bool damaged;         // cut by the end of the file, or a stray 0 byte skipped
    bool afterEnding;     // follows a proper ending of two 0 bytes
    bool tailAfterClose;  // what follows the close looks like the rest of a text
    std::vector<size_t> skipped; // stray 0 bytes left out
};

// What every whole text of a file ends with up to its close, and how many
// bytes (of space) lie between its close and its ending: one writer wrote
// them all (the control in use ends each with \par, a line end and the
// close, and nothing after it). Empty with fewer than two whole texts to
// tell it from, or when they differ after the close.
struct Closing {
    const uint8_t *bytes;
    size_t length;
    size_t trail;
};

// The words a text's head holds once each, in the order they come.
enum { HEAD_RTF = 0, HEAD_FONTS = 1, HEAD_COLOURS = 2, HEAD_WORDS = 3 };
static const char *const HeadWords[HEAD_WORDS] = {"rtf", "fonttbl", "colortbl"};
// Calls seen(word, at) for each head word in the bytes, at its backslash.
template <class Seen>
inline void ForEachHeadWord(const uint8_t *data, size_t from, size_t to, Seen seen)
{
    for (size_t i = from; i + 1 < to; ++i) {
        if (data[i] != '\\')
            continue;
        size_t word = i + 1, end = word;
        while (end < to && std::isalpha(data[end]))
            ++end;
        for (int w = 0; w < HEAD_WORDS; ++w)
            if (end - word == std::strlen(HeadWords[w]) &&
                std::memcmp(data + word, HeadWords[w], end - word) == 0)
                seen(w, i);
        // A control symbol such as an escaped backslash starts no word.
        i = end > word ? end - 1 : word;
    }
}

size_t ZeroRun(const uint8_t *data, size_t size, size_t at);
bool LooksLikeTextTail(const uint8_t *data, size_t start, size_t end);
void AppendBytes(ByteBuffer *out, const uint8_t *data, const TextPart &p, size_t from, size_t to);
bool HoldsControlBytes(const uint8_t *data, size_t from, size_t to);
bool OnlySpace(const uint8_t *data, size_t from, size_t to);
bool WholeUpToClose(const uint8_t *data, const TextPart &p);
bool WholeToItsOwnClose(const uint8_t *data, const TextPart &p, const Closing &closing);
bool ShowsDamage(const uint8_t *data, size_t size, const TextPart &p);
bool EndsIrregularly(const uint8_t *data, size_t size, const TextPart &p);
bool OwnBytesWhole(const uint8_t *data, const TextPart &p, const Closing &closing);

// Where a file without stamps shows damage in two places or more: the whole
// texts between them are placed where their count from both ends of the
// file agrees. stamps (expectedTexts of them, or none) tell which records
// are groups. false, with nothing given out, where fewer than two places
// show damage or the counts cannot hold; the split by shape then goes on.
bool PlaceTextsAroundDamage(const uint8_t *data, size_t size, const std::vector<TextPart> &parts,
                            const Closing &closing, long expectedTexts, const TextStamp *stamps,
                            std::vector<NoteText> *texts);

} // namespace note_text_parts
