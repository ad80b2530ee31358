// What a note from outside may bring to the rich-edit control, and how the
// program asks its layout helper to lay it out apart.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editing/exchange/layout_request.h"
#include "editing/exchange/outside_text.h"
#include "pictures/picture_samples.h"

namespace {

OutsideTextPlan Plan(const std::string &text, bool mayBeRich)
{
    OutsideTextPlan plan;
    PlanOutsideText(text.data(), text.size(), mayBeRich, &plan);
    return plan;
}

std::string Repeat(const std::string &piece, size_t bytes)
{
    std::string text;
    while (text.size() + piece.size() <= bytes)
        text += piece;
    return text;
}

} // namespace

TEST(OutsideText, TheBoundIsOnWhatTheWriterWrites)
{
    std::string huge(OUTSIDE_TEXT_BYTES + 1, 'x');
    EXPECT_EQ(Plan(huge, false).refusal, RICH_TEXT_TOO_LARGE);
    EXPECT_EQ(Plan("{\\rtf1 " + huge + "}", true).refusal, RICH_TEXT_TOO_LARGE);
    // Each tiny bitmap becomes a whole metafile: 976 KB of them made a note
    // of 4.9 MB.
    std::string dib = "{\\pict\\dibitmap0\\picw2\\pich2 " + HexLines(QuadrantDib()) + "}";
    EXPECT_EQ(Plan("{\\rtf1 " + Repeat(dib, 900000) + "}", true).refusal, RICH_TEXT_TOO_LARGE);
    EXPECT_EQ(Plan("{\\rtf1 " + Repeat(dib, 9000) + "}", true).refusal, RICH_TEXT_OK);
    // Each byte that is no UTF-8 is written as an escape of its own: 240 KB
    // of them made 1.2 MB.
    EXPECT_EQ(Plan("{\\urtf1 " + std::string(240000, '\xFF') + "}", true).refusal,
              RICH_TEXT_TOO_LARGE);
    // Pictures cost the control little to read: most of a megabyte of
    // picture data around a line of text is taken.
    std::string picture =
        "{\\rtf1{\\pict\\pngblip " + std::string(OUTSIDE_TEXT_BYTES - 100, 'f') + "}x}";
    EXPECT_EQ(Plan(picture, true).refusal, RICH_TEXT_OK);
}

TEST(OutsideText, WhatTheDoorCannotReadAsRichTextGoesInAsItsPlainCharacters)
{
    // A word past any real one is left out at the door; the text is taken.
    OutsideTextPlan taken = Plan("{\\rtf1 \\" + std::string(40, 'w') + " x}", true);
    EXPECT_EQ(taken.richVerdict, RICH_TEXT_OK);
    EXPECT_EQ(taken.rich.find("www"), std::string::npos);
    EXPECT_EQ(taken.refusal, RICH_TEXT_OK);

    OutsideTextPlan cut = Plan("{\\rtf1 a\x01{\\b b", true);
    EXPECT_EQ(cut.richVerdict, RICH_TEXT_UNBALANCED);
    EXPECT_TRUE(cut.rich.empty());
    EXPECT_EQ(cut.refusal, RICH_TEXT_OK);
    EXPECT_EQ(cut.plain, "{\\rtf1 a{\\b b") << "without the control character";

    OutsideTextPlan plain = Plan("{\\rtf1 not read as RTF}", false);
    EXPECT_EQ(plain.richVerdict, RICH_TEXT_NOT_RTF);
    EXPECT_EQ(plain.plain, "{\\rtf1 not read as RTF}");
    EXPECT_EQ(Plan("tab\tand\r\nline\x7f\x0b" "end", false).plain, "tab\tand\r\nlineend");
}

TEST(LayoutRequest, TheHelperReadsTheNoteAndItsTextsAsTheProgramAskedAndNothingBeyond)
{
    ZettlyRecord record;
    FillDefaultRecord(&record, 1280, 1024);
    record.windowRect.right = record.windowRect.left + 333;
    record.wordWrap = 1;
    record.vertScroll = 1;
    record.editFont.lfHeight = -19;
    std::strcpy(record.editFont.lfFaceName, "Courier New");
    std::string base = "{\\rtf1 held}", text = "appended";
    std::string block = MakeLayoutRequest(record, TEXT_WAY_APPEND_PLAIN, text.data(), text.size(),
                                          base.data(), base.size());
    LayoutRequest read;
    ASSERT_EQ(ReadLayoutRequest((const uint8_t *)block.data(), block.size(), &read), 0);
    EXPECT_EQ(read.way, TEXT_WAY_APPEND_PLAIN);
    EXPECT_EQ(std::string(read.base, read.baseBytes), base);
    EXPECT_EQ(std::string(read.text, read.textBytes), text);
    EXPECT_EQ(read.record.windowRect.right - read.record.windowRect.left, 333);
    EXPECT_EQ(read.record.wordWrap, 1);
    EXPECT_EQ(read.record.vertScroll, 1);
    EXPECT_EQ(read.record.editFont.lfHeight, -19);
    EXPECT_STREQ(read.record.editFont.lfFaceName, "Courier New");

    // A block cut anywhere, or counting more than it holds, is no request.
    for (size_t size = 0; size < block.size(); ++size)
        EXPECT_NE(ReadLayoutRequest((const uint8_t *)block.data(), size, &read), 0) << size;
    std::string lying = block;
    LayoutRequestHead head;
    std::memcpy(&head, lying.data(), sizeof head);
    head.textBytes = 0xFFFFFFF0u;
    std::memcpy(&lying[0], &head, sizeof head);
    EXPECT_NE(ReadLayoutRequest((const uint8_t *)lying.data(), lying.size(), &read), 0);
    head.textBytes = (uint32_t)text.size();
    head.way = TEXT_WAYS;
    std::memcpy(&lying[0], &head, sizeof head);
    EXPECT_NE(ReadLayoutRequest((const uint8_t *)lying.data(), lying.size(), &read), 0);
}
