/*
 * Tests the fixed-size note record. PackZettlyRecord lays each field out in ZETTLY_RECORD_BYTES
 * little-endian bytes, and UnpackZettlyRecord reads them back. FillDefaultRecord builds a fresh
 * record, and SanitiseZettlyRecord cleans a loaded one in two modes: KEEP_GROUP keeps group links
 * for the user's own notes, while FOREIGN also drops console, hidden and reminder state. Further
 * tests cover FitForeignRecordOnScreen, cloning, MakeDefaultRecordFrom, ClampCreationRect and the
 * slot search over the global ZettlyTable, which that test clears before and after use.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/notes_table/zettly_record.h"

namespace {

// Reads four bytes at the offset, low byte first, so the checks do not depend on the host's byte
// order or alignment; for example, bytes FE FF FF FF give -2.
int32_t StoredInt(const uint8_t *bytes, int offset)
{
    return (int32_t)((uint32_t)bytes[offset] | (uint32_t)bytes[offset + 1] << 8 |
                     (uint32_t)bytes[offset + 2] << 16 | (uint32_t)bytes[offset + 3] << 24);
}

// For a 1280 by 1024 screen the default tests expect a 200 by 50 window centred on it: left 540 =
// (1280-200)/2 and top 487 = (1024-50)/2.
ZettlyRecord DefaultRecord()
{
    ZettlyRecord r;
    FillDefaultRecord(&r, 1280, 1024);
    return r;
}

// ZettlyTable is shared global state, so a test that fills it must clear it again to leave no
// handles for later tests.
void ClearTable()
{
    std::memset(ZettlyTable, 0, sizeof ZettlyTable);
}

// Gives a non-null handle value that is only stored and compared, never used as a window, so
// records can carry handles for the sanitiser and clone to clear.
HWND__ *FakeWindow(uintptr_t n)
{
    return (HWND__ *)n;
}

} // namespace

// Sets fields to distinct values and checks the byte offset each lands at, so a field moved in the
// record shows up as a wrong offset. Offsets 512 and 556 hold values left by FillDefaultRecord,
// not set here.
TEST(ZettlyRecordLayout, EachFieldIsStoredAtItsOffset)
{
    ZettlyRecord r = DefaultRecord();
    r.windowRect = {11, 12, 13, 14};
    r.unrolledRect = {21, 22, 23, 24};
    r.restoreRect = {31, 32, 33, 34};
    r.backColour = 0x00123456;
    r.showCommand = 7;
    r.wordWrap = 1;
    r.editFont.lfHeight = -17;
    std::strcpy(r.title, "Shopping");
    r.alarmMinute = 42;
    r.alarmPending = 1;
    r.ownAlpha = 1;
    r.alphaValue = 201;
    r.groupSlot = 77;
    r.checkListWidth = 0xBEEF;
    r.checkListHeight = 0x1234;
    r.checkListDocked = 1;
    uint8_t bytes[ZETTLY_RECORD_BYTES];
    PackZettlyRecord(&r, bytes);

    struct Expect {
        int offset;
        int32_t value;
    } expected[] = {
        {0, 11},       {12, 14},         {16, 21},  {36, 31},  {48, 34}, {60, 0x00123456},
        {80, 7},       {116, 1},         {128, -17}, {512, -2}, {528, 42}, {536, 1},
        {556, 0xFF},   {560, 1},         {572, 1},  {608, 1},  {640, 77},
    };
    for (const Expect &e : expected)
        EXPECT_EQ(StoredInt(bytes, e.offset), e.value) << "offset " << e.offset;
    // The title is a C string at 252, and the font blocks at 128 and 192 each keep their face name
    // 28 bytes in, after the numeric fields.
    EXPECT_STREQ((const char *)bytes + 252, "Shopping");
    EXPECT_STREQ((const char *)bytes + 128 + 28, "MS Sans Serif");
    EXPECT_STREQ((const char *)bytes + 192 + 28, "MS Sans Serif");
    // The alpha value is a single byte, while the check list width and height are 16-bit
    // little-endian values, so 0xBEEF and 0x1234 fit exactly.
    EXPECT_EQ(bytes[612], 201);
    EXPECT_EQ(bytes[648] | bytes[649] << 8, 0xBEEF);
    EXPECT_EQ(bytes[650] | bytes[651] << 8, 0x1234);
    EXPECT_EQ(bytes[652], 1);
}

// Pack, unpack and pack again must give identical bytes, so no field is lost or altered in either
// direction; the window handle passes through as raw bits.
TEST(ZettlyRecordLayout, PackedRecordUnpacksToTheSameRecord)
{
    ZettlyRecord r = DefaultRecord();
    std::strcpy(r.title, "Round trip");
    r.alarmDays = 0x55;
    r.isMember = 1;
    r.groupSlot = 3;
    r.window = FakeWindow(0x1234);
    uint8_t first[ZETTLY_RECORD_BYTES], second[ZETTLY_RECORD_BYTES];
    PackZettlyRecord(&r, first);
    ZettlyRecord back;
    UnpackZettlyRecord(first, &back);
    PackZettlyRecord(&back, second);
    EXPECT_EQ(0, std::memcmp(first, second, sizeof first));
    EXPECT_STREQ(back.title, "Round trip");
    EXPECT_EQ(back.window, FakeWindow(0x1234)); // as stored; the sanitiser clears it
}

TEST(ZettlyRecordDefaults, DefaultRecordIsAYellowNoteInTheMiddleOfTheScreen)
{
    ZettlyRecord r = DefaultRecord();
    EXPECT_EQ(r.windowRect.left, 540);
    EXPECT_EQ(r.windowRect.top, 487);
    EXPECT_EQ(r.windowRect.right, 740);
    EXPECT_EQ(r.windowRect.bottom, 537);
    // Colours are COLORREF values of the form 0x00BBGGRR, so 0x0000FFFF is yellow and 0x000000FF
    // is red.
    EXPECT_EQ(r.backColour, 0x0000FFFFu);
    EXPECT_EQ(r.blinkColour, 0x000000FFu);
    EXPECT_EQ(r.alarmYear, -2);
    EXPECT_EQ(r.alarmRepeats, 1);
    EXPECT_EQ(r.alphaValue, 137);
    EXPECT_EQ(r.showCommand, 1);
    EXPECT_EQ(r.editFont.lfPitchAndFamily, 0x22);
    EXPECT_EQ(r.titleFont.lfQuality, 1);
    EXPECT_EQ(r.titleFont.lfHeight, -10);
}

// Fills every handle, pointer and running flag a record from another run could carry. After
// sanitising, all of them are cleared except alarmPending, which KEEP_GROUP keeps, and
// checkListWindow, which becomes the marker value 1.
TEST(ZettlyRecordSanitise, ClearsEverythingThatBelongedToAnotherRun)
{
    ZettlyRecord r = DefaultRecord();
    r.window = FakeWindow(0x10);
    r.editWindow = FakeWindow(0x20);
    r.titleEdit = FakeWindow(0x30);
    r.pendingText = (char *)0x40;
    r.consoleReadPipe = (void *)0x50;
    r.consoleProcess.dwProcessId = 99;
    r.consoleRunning = 1;
    r.blinking = 1;
    r.soundPlaying = 1;
    r.alarmPending = 1;
    r.checkListWindow = FakeWindow(0x5678);
    SanitiseZettlyRecord(&r, ZETTLY_SANITISE_KEEP_GROUP);
    EXPECT_EQ(r.window, nullptr);
    EXPECT_EQ(r.editWindow, nullptr);
    EXPECT_EQ(r.titleEdit, nullptr);
    EXPECT_EQ(r.pendingText, nullptr);
    EXPECT_EQ(r.consoleReadPipe, nullptr);
    EXPECT_EQ(r.consoleProcess.dwProcessId, 0u);
    EXPECT_EQ(r.consoleRunning + r.blinking + r.soundPlaying, 0);
    EXPECT_EQ(r.alarmPending, 1) << "a reminder open at the save is shown again after loading";
    // "has a check list" survives, the stale handle does not
    EXPECT_EQ(r.checkListWindow, FakeWindow(1));

    // In KEEP_GROUP mode any non-zero alarmPending, here 0x55, becomes 1; FOREIGN mode sets it to
    // 0.
    r.alarmPending = 0x55;
    SanitiseZettlyRecord(&r, ZETTLY_SANITISE_KEEP_GROUP);
    EXPECT_EQ(r.alarmPending, 1);
    SanitiseZettlyRecord(&r, ZETTLY_SANITISE_FOREIGN);
    EXPECT_EQ(r.alarmPending, 0) << "another copy's reminder is not ours";
}

// Every byte is 0x7F, so each integer reads 0x7F7F7F7F and no string has a terminator; the
// sanitiser must terminate the strings and bring every number into range.
TEST(ZettlyRecordSanitise, TerminatesStringsAndClampsHostileValues)
{
    uint8_t bytes[ZETTLY_RECORD_BYTES];
    std::memset(bytes, 0x7F, sizeof bytes);
    ZettlyRecord r;
    UnpackZettlyRecord(bytes, &r);
    // An alpha of 3 is raised to 20, and a window rect whose right lies left of its left and whose
    // bottom lies above its top is given a non-negative size.
    r.alphaValue = 3;
    r.windowRect = {100, 100, -5000000, 90};
    SanitiseZettlyRecord(&r, ZETTLY_SANITISE_KEEP_GROUP);
    EXPECT_LT(std::strlen(r.title), (size_t)ZETTLY_TITLE_BYTES);
    EXPECT_LT(std::strlen(r.editFont.lfFaceName), sizeof r.editFont.lfFaceName);
    EXPECT_LT(std::strlen(r.titleFont.lfFaceName), sizeof r.titleFont.lfFaceName);
    EXPECT_EQ(r.alphaValue, 20);
    EXPECT_GE(r.windowRect.right, r.windowRect.left);
    EXPECT_GE(r.windowRect.bottom, r.windowRect.top);
    EXPECT_LE(r.unrolledRect.right, 32767);
    // With 0x7F bytes both isGroup and isMember are set; the record stays a group and isMember is
    // cleared.
    EXPECT_EQ(r.isMember, 0) << "a group is no member";
    EXPECT_EQ(r.alarmActive, 0) << "alarm fields out of range";
    // The top byte of each colour is cleared, leaving a plain 0x00BBGGRR value.
    EXPECT_EQ(r.textColour >> 24, 0u);
    // 0x7F7F7F7F pixels high: GDI would build glyphs of gigabytes for the title.
    for (const ZettlyLogFont *font : {&r.titleFont, &r.editFont}) {
        EXPECT_LE(font->lfHeight, 2730);
        EXPECT_LE(font->lfWidth, 2730);
        EXPECT_LE(font->lfWeight, 1000);
        EXPECT_LE(font->lfEscapement, 3600);
        EXPECT_LE(font->lfItalic, 1);
    }
    // The height cap holds for negative heights too, so -65536 comes back as -2730. Once isGroup
    // is cleared, a record marked as a member keeps isMember, normalised to 1.
    r.titleFont.lfHeight = -65536;
    r.isGroup = 0;
    r.isMember = 0x7F7F7F7F;
    SanitiseZettlyRecord(&r, ZETTLY_SANITISE_KEEP_GROUP);
    EXPECT_EQ(r.titleFont.lfHeight, -2730);
    EXPECT_EQ(r.isMember, 1) << "a member of group slot 0x7F7F7F7F stays one, to be re-linked";
}

// The control writes the face name into the note's saved text unescaped.
TEST(ZettlyRecordSanitise, FaceNamesThatWouldBreakTheSavedTextGetTheDefault)
{
    // Each case pairs a stored face name with the name that survives. Control bytes, a quote,
    // braces, a semicolon or DEL bring back the default face, while single high bytes stay. Each
    // font is checked after one of the two modes.
    static const struct {
        const char *face, *kept;
    } Cases[] = {
        {"\x01\x02\x01\"MS Sans Serif", "MS Sans Serif"},
        {"Arial}}{\\b", "MS Sans Serif"},
        {"Ari;al", "MS Sans Serif"},
        {"Tahoma\x7f", "MS Sans Serif"},
        {"Courier New", "Courier New"},
        {"caf\xe9 Sans", "caf\xe9 Sans"},
        // Double-byte names keep their trail bytes, a backslash among them.
        {"\x83\x5c\x83\x7b", "\x83\x5c\x83\x7b"},
    };
    for (const auto &c : Cases) {
        ZettlyRecord r;
        FillDefaultRecord(&r, 1024, 768);
        std::strcpy(r.editFont.lfFaceName, c.face);
        std::strcpy(r.titleFont.lfFaceName, c.face);
        SanitiseZettlyRecord(&r, ZETTLY_SANITISE_FOREIGN);
        EXPECT_STREQ(r.editFont.lfFaceName, c.kept) << c.face;
        SanitiseZettlyRecord(&r, ZETTLY_SANITISE_KEEP_GROUP);
        EXPECT_STREQ(r.titleFont.lfFaceName, c.kept) << c.face;
    }
}

// KEEP_GROUP leaves isMember and groupSlot for re-linking after a load; FOREIGN clears both
// isMember and isGroup.
TEST(ZettlyRecordSanitise, GroupLinksSurviveTheNotesFileButNotAForeignRecord)
{
    ZettlyRecord r = DefaultRecord();
    r.isMember = 1;
    r.groupSlot = 12;
    ZettlyRecord own = r, foreign = r;
    SanitiseZettlyRecord(&own, ZETTLY_SANITISE_KEEP_GROUP);
    SanitiseZettlyRecord(&foreign, ZETTLY_SANITISE_FOREIGN);
    EXPECT_EQ(own.isMember, 1);
    EXPECT_EQ(own.groupSlot, 12);
    EXPECT_EQ(foreign.isMember, 0);
    EXPECT_EQ(foreign.isGroup, 0);
}

// FOREIGN also turns console mode off and sets showCommand to 1, so the note arrives shown. In the
// title the bell, ESC, DEL, 0x80, 0x9B and 0xFF bytes each become one space, while é stays.
TEST(ZettlyRecordSanitise, ForeignNoteArrivesVisibleWithoutAConsoleAndWithAPrintableTitle)
{
    ZettlyRecord r = DefaultRecord();
    r.consoleMode = 1;
    r.showCommand = 0;
    // 0x9B is the one-byte form of ESC [ to a terminal; 0x80 and 0xFF are
    // controls too in code pages other than the sender's.
    std::strcpy(r.title, "Bell\a\x1b[2Jand \x7f caf\xe9 \x9b"
                         "31m\x80\xff!");
    ZettlyRecord own = r, foreign = r;
    SanitiseZettlyRecord(&own, ZETTLY_SANITISE_KEEP_GROUP);
    SanitiseZettlyRecord(&foreign, ZETTLY_SANITISE_FOREIGN);
    EXPECT_EQ(own.consoleMode, 1) << "the user's own notes keep their console";
    EXPECT_EQ(own.showCommand, 0) << "and stay hidden when hidden";
    EXPECT_EQ(foreign.consoleMode, 0);
    EXPECT_EQ(foreign.showCommand, 1);
    EXPECT_STREQ(foreign.title, "Bell  [2Jand   caf\xe9  31m  !");
}

TEST(ZettlyRecordSanitise, ForeignNoteLandsOnTheScreenAtASizeAUserCanHandle)
{
    // Uses a screen 1280 wide and 994 high, with rects far off it or larger than it. After
    // FitForeignRecordOnScreen all three rects must lie on the screen and be at least 200 by 50;
    // the restore rect, wider than the screen, is cut to 1280.
    const ZettlyRect screen = {0, 0, 1280, 994};
    ZettlyRecord r = DefaultRecord();
    r.windowRect = {-32767, -32767, -32700, -32760};
    r.unrolledRect = {30000, 30000, 32767, 32767};
    r.restoreRect = {-5, 100, 32000, 32000};
    // A title strip of thousands of pixels made the note taller than any screen.
    r.titleFont.lfHeight = 2730;
    r.editFont.lfHeight = -2730;
    ZettlyRecord own = r;
    // KEEP_GROUP allows a title height of 2730, but the fit step limits foreign font heights to
    // 200 in either sign.
    SanitiseZettlyRecord(&own, ZETTLY_SANITISE_KEEP_GROUP);
    EXPECT_EQ(own.titleFont.lfHeight, 2730) << "a size the font dialog offers";
    SanitiseZettlyRecord(&r, ZETTLY_SANITISE_FOREIGN);
    FitForeignRecordOnScreen(&r, screen);
    EXPECT_LE(r.titleFont.lfHeight, 200);
    EXPECT_GE(r.editFont.lfHeight, -200);
    for (const ZettlyRect &place : {r.windowRect, r.unrolledRect, r.restoreRect}) {
        EXPECT_GE(place.left, screen.left);
        EXPECT_GE(place.top, screen.top);
        EXPECT_LE(place.right, screen.right);
        EXPECT_LE(place.bottom, screen.bottom);
        EXPECT_GE(place.right - place.left, 200) << "as wide as a new note at least";
        EXPECT_GE(place.bottom - place.top, 50);
    }
    EXPECT_EQ(r.restoreRect.right - r.restoreRect.left, 1280) << "no wider than the screen";

    // A note that fits keeps its place and size.
    ZettlyRecord fits = DefaultRecord();
    // A rect already inside a work area that starts at top 30 is left unchanged, byte for byte.
    fits.windowRect = {300, 200, 520, 300};
    ZettlyRecord placed = fits;
    FitForeignRecordOnScreen(&placed, ZettlyRect{0, 30, 1280, 1024});
    EXPECT_EQ(std::memcmp(&placed.windowRect, &fits.windowRect, sizeof fits.windowRect), 0);

    // A rolled-up one arrives unrolled, at its strip's place with the size it
    // was rolled up from; without an unrolled size, at least a new note's.
    ZettlyRecord strip = DefaultRecord();
    // The rolled-up strip is 1200 by 21. Unrolling keeps its corner at 40,60 and takes the 200 by
    // 300 size of unrolledRect, giving 40,60,240,360, and clears restoreRectValid. With
    // unrolledRectValid cleared, the height falls back to 50.
    strip.windowRect = {40, 60, 1240, 81};
    strip.unrolledRect = {500, 500, 700, 800};
    strip.unrolledRectValid = 1;
    strip.restoreRect = strip.windowRect;
    strip.restoreRectValid = 1;
    strip.rolledUp = 1;
    ZettlyRecord unrolled = strip;
    FitForeignRecordOnScreen(&unrolled, ZettlyRect{0, 30, 1280, 1024});
    EXPECT_EQ(unrolled.rolledUp, 0);
    EXPECT_EQ(unrolled.windowRect.left, 40);
    EXPECT_EQ(unrolled.windowRect.top, 60);
    EXPECT_EQ(unrolled.windowRect.right, 240);
    EXPECT_EQ(unrolled.windowRect.bottom, 360);
    EXPECT_EQ(unrolled.restoreRectValid, 0) << "the next roll keeps the note's own width";
    strip.unrolledRectValid = 0;
    FitForeignRecordOnScreen(&strip, ZettlyRect{0, 30, 1280, 1024});
    EXPECT_EQ(strip.rolledUp, 0);
    EXPECT_EQ(strip.windowRect.bottom - strip.windowRect.top, 50);
}

// Cloning moves the rects 10 pixels from the source window and resets title, alarm, runtime state
// and visibility, but keeps looks such as text colour, and keeps group membership.
TEST(ZettlyClone, NewNoteSitsTenPixelsOffAndInheritsNoRuntimeState)
{
    ZettlyRecord src = DefaultRecord();
    std::strcpy(src.title, "Source");
    src.alarmActive = 1;
    src.alarmYear = 2026;
    src.consoleRunning = 1;
    src.window = FakeWindow(0x99);
    src.editWindow = FakeWindow(0x98);
    src.rolledUp = 1;
    src.showCommand = 0;
    src.isMember = 1;
    src.groupSlot = 4;
    src.textColour = 0x00ABCDEF;
    ZettlyRecord dst;
    CloneRecordInto(&src, &dst);
    EXPECT_EQ(dst.windowRect.left, src.windowRect.left + 10);
    EXPECT_EQ(dst.windowRect.bottom, src.windowRect.bottom + 10);
    // The unrolled and restore rects start from the new window's corner rather than from their own
    // stored places.
    EXPECT_EQ(dst.unrolledRect.left, dst.windowRect.left);
    EXPECT_EQ(dst.restoreRect.top, dst.windowRect.top);
    EXPECT_STREQ(dst.title, "");
    EXPECT_EQ(dst.alarmActive, 0);
    EXPECT_EQ(dst.alarmYear, -2);
    EXPECT_EQ(dst.consoleRunning, 0);
    EXPECT_EQ(dst.window, nullptr);
    EXPECT_EQ(dst.editWindow, nullptr);
    EXPECT_EQ(dst.rolledUp, 0);
    EXPECT_EQ(dst.showCommand, 1);
    EXPECT_EQ(dst.isMember, 1);
    EXPECT_EQ(dst.groupSlot, 4);
    EXPECT_EQ(dst.textColour, 0x00ABCDEFu);
}

// A note in console mode with a check list and its own brush, cloned into a
// new note and made the default: neither copy may start a console, grow a
// check list or share the brush, and the default joins no group.
TEST(ZettlyClone, ConsoleCheckListAndBrushStayWithTheirNote)
{
    ZettlyRecord src = DefaultRecord();
    src.consoleMode = 1;
    src.consoleRunning = 1;
    src.consoleProcess.hProcess = (void *)0x44;
    src.checkListWindow = FakeWindow(0x97);
    src.checkListWidth = 150;
    src.backBrush = (HBRUSH__ *)0x96;
    src.calculatorMode = 1;
    src.isGroup = 1;
    src.isMember = 1;
    src.groupSlot = 7;
    src.backColour = 0x00123456;

    ZettlyRecord copy;
    CloneRecordInto(&src, &copy);
    EXPECT_EQ(copy.consoleMode, 0);
    EXPECT_EQ(copy.consoleProcess.hProcess, nullptr);
    EXPECT_EQ(copy.checkListWindow, nullptr);
    EXPECT_EQ(copy.backBrush, nullptr);
    EXPECT_EQ(copy.checkListWidth, 150); // the list's size is a look, kept
    EXPECT_EQ(copy.calculatorMode, 1);
    EXPECT_EQ(copy.isMember, 1); // a new note from a member joins its group
    EXPECT_EQ(copy.groupSlot, 7);

    // MakeDefaultRecordFrom also drops group state, setting isGroup, isMember and groupSlot to 0,
    // yet keeps looks such as backColour.
    ZettlyRecord defaults;
    MakeDefaultRecordFrom(&src, &defaults);
    EXPECT_EQ(defaults.consoleMode, 0);
    EXPECT_EQ(defaults.checkListWindow, nullptr);
    EXPECT_EQ(defaults.backBrush, nullptr);
    EXPECT_EQ(defaults.isGroup, 0);
    EXPECT_EQ(defaults.isMember, 0);
    EXPECT_EQ(defaults.groupSlot, 0);
    EXPECT_EQ(defaults.backColour, 0x00123456u);
}

// The rect keeps its size and moves until 5 pixels overlap the screen; -300..-100 moves by 105 to
// -195..5. Beyond the bottom right, only left and top move, to 1275 = 1280-5 and 1019 = 1024-5.
TEST(ZettlyCreationRect, KeepsFivePixelsOnScreen)
{
    struct Case {
        ZettlyRect in, out;
    } cases[] = {
        {{-300, 10, -100, 60}, {-195, 10, 5, 60}},       // left of the screen: right edge at 5
        {{10, -300, 110, -250}, {10, -45, 110, 5}},    // above the screen
        {{5000, 5000, 5100, 5050}, {1275, 1019, 5100, 5050}}, // beyond the bottom right
        {{10, 10, 110, 60}, {10, 10, 110, 60}},         // on screen: unchanged
    };
    for (const Case &c : cases) {
        ZettlyRect r = ClampCreationRect(c.in, 1280, 1024);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
    }
}

// FindFreeZettlySlot gives the lowest slot from 0 to 253 that has no window, or -1 when all are
// taken; slot 254 is not offered even when it is free.
TEST(ZettlyTableSlots, NewNotesUseSlotsUpTo253Only)
{
    ClearTable();
    EXPECT_EQ(FindFreeZettlySlot(), 0);
    for (int slot = 0; slot <= 253; ++slot)
        ZettlyTable[slot].window = FakeWindow(0x100 + slot);
    EXPECT_EQ(FindFreeZettlySlot(), -1) << "slot 254 is free but never given to a new note";
    ZettlyTable[100].window = nullptr;
    EXPECT_EQ(FindFreeZettlySlot(), 100);
    ClearTable();
}
