// What Wine's rich-edit control has to lay out for a note's text, counted
// character by character as the door writes it or as plain text arrives.
// The control is cheap only on what it was measured cheap on: ASCII letters,
// blanks and the punctuation of prose. Every other character (digits of any
// script, superscripts, full-width forms, symbols, marks, letters outside
// ASCII, anything never measured) costs it time in proportion to the length
// of its paragraph. Each change between two classes of characters splits the
// control's runs, at a cost that grows with the square of their number in a
// paragraph ("a." and "9%" alike), except between a blank and a letter or a
// mark of prose, which costs nothing: prose is words between blanks.
// No windows.h.
#pragma once
#include <cstddef>
#include <cstdint>

struct OutsideLayout {
    uint32_t characters;
    uint32_t paragraphs;
    uint64_t wrapCost;        // over paragraphs: the square of their length
    uint32_t largestFontSize; // in half points, as \fs gives it; 0 without one
    int32_t largestLeftIndent, largestRightIndent; // in twips; 0 without one
    uint32_t tabs;
    uint32_t joins;    // changes between classes but a blank's and a cheap one's
    uint64_t dearCost; // over paragraphs: their dear characters times their length
    uint64_t tabCost;  // over paragraphs: their tabs times their length
    uint64_t joinCost; // over paragraphs: the square of their joins

    // The paragraph so far.
    uint64_t length, dear, paragraphTabs, paragraphJoins;
    uint32_t lastClass; // of the last character; CLASS_NONE at a paragraph's start
};

enum CharacterClass : uint32_t {
    CLASS_NONE,
    CLASS_BLANK,  // the space and the tab
    CLASS_LETTER, // ASCII letters
    CLASS_PROSE,  // the punctuation of prose
    CLASS_FIRST_DEAR,
};

// The class of a UTF-16 unit, or of a byte of a code page (every byte
// above 0x7F is dear, in whatever page).
uint32_t ClassOfCharacter(uint32_t unit);

void StartLayout(OutsideLayout *layout);
void MeterCharacter(OutsideLayout *layout, uint32_t unit);
// Every kind of paragraph and line end costs about as much.
void MeterParagraphEnd(OutsideLayout *layout);
// A paragraph's or a style's formats.
void MeterFontSize(OutsideLayout *layout, int32_t halfPoints);
void MeterIndent(OutsideLayout *layout, bool left, int32_t twips);

// The layout of text the control takes as plain characters: a paragraph ends
// at CR LF, at a lone CR, at a lone LF and at a vertical tab.
void MeterPlainText(const char *text, size_t bytes, OutsideLayout *layout);
