// The enhanced metafiles the picture filter writes, given to the system's
// drawing library and its rich-edit control as a note from outside would
// give them: they draw the picture's own pixels, and the control writes the
// note back out whole with the picture in it.
#include <gtest/gtest.h>

#include <windows.h>

#include <richedit.h>

#include <string>
#include <vector>

#include "core/core_ids.h"
#include "editing/exchange/pictures/picture_filter.h"
#include "picture_samples.h"

namespace {

using Bytes = PictureBytes;

// The colour at x, y of a metafile drawn into a size x size bitmap.
struct Drawn {
    // Row-major, top row first: size * size colours, filled with 0x123456 until a drawing
    // succeeds.
    std::vector<COLORREF> pixels;
    int size;
    // The index is y * size + x, so in a 40-pixel picture At(34, 5) reads entry 5 * 40 + 34 = 234.
    COLORREF At(int x, int y) const { return pixels[(size_t)(y * size + x)]; }
};

// Plays the metafile stretched over a size x size 32-bit bitmap held in memory, then reads the
// bitmap back. Every pixel keeps the filler colour if the DC, the bitmap or the metafile cannot be
// made, or if playing fails. No case expects that colour, so the pixel checks fail instead of
// reading memory that was never drawn.
Drawn Draw(const Bytes &emf, int size)
{
    Drawn drawn = {std::vector<COLORREF>((size_t)(size * size), 0x123456), size};
    BITMAPINFO info = {};
    // A negative height makes the rows run top-down, so the first pixel in memory is the top-left
    // one, as At expects.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB};
    void *bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Returns null when GDI does not take the bytes as an enhanced metafile.
    HENHMETAFILE picture = SetEnhMetaFileBits((UINT)emf.size(), emf.data());
    if (!dc || !bitmap || !picture)
        return drawn;
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, size, size};
    // Black ground: any area the picture leaves undrawn reads black.
    FillRect(dc, &all, (HBRUSH)GetStockObject(BLACK_BRUSH));
    bool played = PlayEnhMetaFile(dc, picture, &all) != 0;
    // GDI may batch its drawing; flushing makes the bits current before they are read straight
    // from memory.
    GdiFlush();
    for (int i = 0; played && i < size * size; ++i) {
        // Each pixel is four bytes: blue, green, red, unused. RGB puts them back in COLORREF
        // order.
        const uint8_t *p = (const uint8_t *)bits + 4 * i;
        drawn.pixels[(size_t)i] = RGB(p[2], p[1], p[0]);
    }
    // The bitmap is taken out of the DC before it is deleted, because a bitmap still selected
    // cannot be.
    SelectObject(dc, old);
    DeleteEnhMetaFile(picture);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return drawn;
}

// The text to stream in, and how much of it the control has taken so far.
struct StreamBlock {
    std::string bytes;
    size_t at;
};

// Hands the control up to count bytes from where it last stopped. Once everything is given it
// reports 0 bytes, which ends the stream. Returning 0 means no error.
DWORD CALLBACK ReadBlock(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG *done)
{
    StreamBlock *block = (StreamBlock *)cookie;
    size_t n = block->bytes.size() - block->at;
    if (n > (size_t)count)
        n = (size_t)count;
    memcpy(buffer, block->bytes.data() + block->at, n);
    block->at += n;
    *done = (LONG)n;
    return 0;
}

// Takes every byte the control writes and appends it to the string the cookie points to.
DWORD CALLBACK WriteBlock(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG *done)
{
    ((std::string *)cookie)->append((const char *)buffer, (size_t)count);
    *done = count;
    return 0;
}

// The picture group as the note's reader writes it.
std::string PictureGroup(const PictureOut &out)
{
    // The sizes the filter gave, then the metafile as hex lines, closed by the group's brace.
    return "{\\pict\\emfblip\\picw" + std::to_string(out.picw) + "\\pich" + std::to_string(out.pich) +
           "\\picwgoal" + std::to_string(out.picwgoal) + "\\pichgoal" + std::to_string(out.pichgoal) +
           "\r\n" + HexLines(out.emf) + "}";
}

// The hex digits of the first \emfblip group of an RTF text, as bytes.
Bytes BlipBytes(const std::string &rtf)
{
    // Returns empty when the text holds no \emfblip.
    Bytes bytes;
    size_t at = rtf.find("\\emfblip");
    if (at == std::string::npos)
        return bytes;
    // Skips the 8 characters of "\emfblip" itself.
    at += 8;
    // Past the group's other words to its data.
    while (at < rtf.size() && rtf[at] != '}') {
        if (rtf[at] == '\\') {
            ++at;
            // Digits and a minus sign belong to the control word's parameter. Without this,
            // "\picw1270" would be read as the hex bytes 12 and 70.
            while (at < rtf.size() && (isalpha((uint8_t)rtf[at]) || isdigit((uint8_t)rtf[at]) || rtf[at] == '-'))
                ++at;
            continue;
        }
        // Two hex digits in a row make one byte, so "ff" gives 255. Spaces, line breaks and a lone
        // digit fall to the step below and are passed over.
        if (isxdigit((uint8_t)rtf[at]) && at + 1 < rtf.size() && isxdigit((uint8_t)rtf[at + 1])) {
            bytes.push_back((uint8_t)std::stoi(rtf.substr(at, 2), nullptr, 16));
            at += 2;
            continue;
        }
        ++at;
    }
    return bytes;
}

class PictureControl : public ::testing::Test {
protected:
    // Loaded once for the suite, so the control's window class exists before any SetUp makes a
    // window.
    static void SetUpTestSuite() { LoadLibraryA(RICH_EDIT_LIBRARY); }
    HWND edit = nullptr;
    void SetUp() override
    {
        // A popup that is never shown is enough for streaming; ES_MULTILINE keeps the \par lines.
        edit = CreateWindowExA(0, RICH_EDIT_CLASS, "",
                               WS_POPUP | ES_MULTILINE, 50, 50, 300, 200, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
        // A failed assert here ends SetUp, and the test body is not run.
        ASSERT_NE(edit, nullptr);
        // The control's own default is the bold system font.
        CHARFORMATA format = {sizeof format};
        // CFM_BOLD in the mask with no bold effect set turns bold off. The height of 200 is in
        // twips, 10 points, and it applies to all text.
        format.dwMask = CFM_BOLD | CFM_FACE | CFM_SIZE;
        format.yHeight = 200;
        strcpy(format.szFaceName, "Arial");
        SendMessageA(edit, EM_SETCHARFORMAT, SCF_ALL, (LPARAM)&format);
    }
    void TearDown() override
    {
        if (edit)
            DestroyWindow(edit);
    }
    // Replaces the control's whole content with rtf, then writes the whole content back out as
    // rich text. A stream error in either direction fails the test; the written text is returned.
    std::string StreamInAndOut(const std::string &rtf)
    {
        StreamBlock block = {rtf, 0};
        EDITSTREAM in = {(DWORD_PTR)&block, 0, ReadBlock};
        SendMessageA(edit, EM_STREAMIN, SF_RTF, (LPARAM)&in);
        EXPECT_EQ(in.dwError, 0u);
        std::string written;
        EDITSTREAM out = {(DWORD_PTR)&written, 0, WriteBlock};
        SendMessageA(edit, EM_STREAMOUT, SF_RTF, (LPARAM)&out);
        EXPECT_EQ(out.dwError, 0u);
        return written;
    }
};

// True when red, green and blue each differ by at most 7, which leaves room for the rounding of a
// stretched drawing.
bool Near(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) < 8 && abs(GetGValue(a) - GetGValue(b)) < 8 &&
           abs(GetBValue(a) - GetBValue(b)) < 8;
}

} // namespace

// Each sample is filtered, drawn at 40 x 40 and checked in its four quarters. It is then set in a
// note and streamed through the control and back, and the metafile the control wrote is filtered
// and drawn again.
TEST_F(PictureControl, ConvertedPicturesDrawTheirPixelsAndComeBackWhole)
{
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255),
                   white = RGB(255, 255, 255);
    struct Case {
        const char *what;
        PictureInfo info;
        Bytes data;
        COLORREF topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {"bitmap", {PICTURE_DIB}, QuadrantDib(), red, white, blue, green},
        {"metafile", {PICTURE_WMF, 8, 2540, 2540}, SquaresWmf(), red, white, white, blue},
    };
    for (const Case &c : cases) {
        PictureOut out;
        ASSERT_EQ(FilterPicture(c.info, c.data.data(), c.data.size(), &out), 0) << c.what;
        Drawn drawn = Draw(out.emf, 40);
        // Pixels 5 and 34 lie well inside the quarters on either side of the middle at 20, away
        // from the edges a stretch may blur.
        EXPECT_TRUE(Near(drawn.At(5, 5), c.topLeft)) << c.what << std::hex << drawn.At(5, 5);
        EXPECT_TRUE(Near(drawn.At(34, 5), c.topRight)) << c.what << std::hex << drawn.At(34, 5);
        EXPECT_TRUE(Near(drawn.At(5, 34), c.bottomLeft)) << c.what << std::hex << drawn.At(5, 34);
        EXPECT_TRUE(Near(drawn.At(34, 34), c.bottomRight)) << c.what << std::hex << drawn.At(34, 34);

        // Text stands before and after the picture, so its loss, or a group left open, would show
        // in what comes back.
        std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 before " + PictureGroup(out) +
                          " after the picture\\par last line\\par}";
        std::string written = StreamInAndOut(rtf);
        // Whole: the picture in it, the text behind it, the outer group closed.
        size_t picture = written.find("\\emfblip");
        ASSERT_NE(picture, std::string::npos) << c.what << ": " << written.substr(0, 200);
        EXPECT_NE(written.find("after the picture", picture), std::string::npos) << c.what;
        EXPECT_NE(written.find("last line", picture), std::string::npos) << c.what;
        // Counts each opening brace up and each closing one down; 0 means there are as many of
        // each.
        int depth = 0;
        for (char ch : written)
            depth += ch == '{' ? 1 : ch == '}' ? -1 : 0;
        EXPECT_EQ(depth, 0) << c.what;
        // Built with length 3 so that the NUL is one of the characters skipped; a plain literal
        // would stop at it.
        size_t end = written.find_last_not_of(std::string("\r\n\0", 3));
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(written[end], '}') << c.what;
        // What the control writes back passes the filter again and draws the same.
        Bytes back = BlipBytes(written);
        PictureOut again;
        ASSERT_EQ(FilterPicture({PICTURE_EMF}, back.data(), back.size(), &again), 0) << c.what;
        Drawn redrawn = Draw(again.emf, 40);
        EXPECT_TRUE(Near(redrawn.At(5, 5), c.topLeft)) << c.what;
        EXPECT_TRUE(Near(redrawn.At(34, 34), c.bottomRight)) << c.what;
    }
}
