// The marker reader over hand-made streams: where reads stop, what the
// segments leave in the record, file and memory sources.
#include <gtest/gtest.h>

#include <stdio.h>

#include "jpeg_decoder.h"
#include "jpeg_test_files.h"

namespace {

// Returns the index of the 0xFF that starts the first occurrence of the marker, or (size_t)-1 when
// it is absent; i + 1 < size keeps the pair in range. For example, in {0x00, 0xFF, 0xD8}, marker
// 0xD8 gives 1.
size_t OffsetOf(const Bytes &bytes, int marker)
{
    for (size_t i = 0; i + 1 < bytes.size(); i++)
        if (bytes[i] == 0xFF && bytes[i + 1] == marker)
            return i;
    return (size_t)-1;
}

TEST(JpegStream, HeaderReadOfACraftedGrayImage)
{
    MemoryReader reader(CraftGray(20, 12).Join());
    ASSERT_EQ(0, reader.Read(JPG_READ_HEADER_MEMORY));
    EXPECT_EQ(20, reader.record.jpgWidth);
    EXPECT_EQ(12, reader.record.jpgHeight);
    EXPECT_EQ(1, reader.record.jpgChannels);
    EXPECT_EQ(JPG_COLOUR_GRAY, reader.record.jpgColour);
    EXPECT_EQ(0, reader.record.jpgSubsampling);
    EXPECT_EQ(1, reader.record.props.jfifSeen);
}

TEST(JpegStream, ConsumedCountStopsAtTheFrameOrTheFirstScan)
{
    Bytes jpeg = CraftGray(8, 8).Join();
    MemoryReader tables(jpeg);
    // A tables read stops before the frame marker and a header read stops before the first scan
    // marker, so consumed equals the offset of that marker's 0xFF.
    ASSERT_EQ(0, tables.Read(JPG_READ_TABLES_MEMORY));
    EXPECT_EQ(OffsetOf(jpeg, JPG_SOF0), tables.record.props.input.consumed);
    MemoryReader header(jpeg);
    ASSERT_EQ(0, header.Read(JPG_READ_HEADER_MEMORY));
    EXPECT_EQ(OffsetOf(jpeg, JPG_SOS), header.record.props.input.consumed);
}

TEST(JpegStream, BytesBeforeTheStartMarkerArePassedOver)
{
    // Three bytes of noise before the start marker are skipped. A stream whose first marker is
    // 0xFF 0xD9 is refused, even though a whole JPEG follows it.
    Bytes jpeg = Concat({{0x00, 0x12, 0x34}, CraftGray(8, 8).Join()});
    MemoryReader reader(jpeg);
    EXPECT_EQ(0, reader.Read(JPG_READ_HEADER_MEMORY));
    MemoryReader notJpeg(Concat({{0xFF, 0xD9}, CraftGray(8, 8).Join()}));
    EXPECT_EQ(JPG_ERR_NOT_JPEG, notJpeg.Read(JPG_READ_HEADER_MEMORY));
}

TEST(JpegStream, FillBytesAndStuffedPairsBetweenSegmentsArePassedOver)
{
    CraftedJpeg j = CraftGray(8, 8);
    // Puts 0xFF 0x00 and 0xFF 0xFF before the table segment and an extra 0xFF before the end
    // marker; a full coefficient read must still succeed.
    j.dht = Concat({{0xFF, 0x00, 0xFF, 0xFF}, j.dht});
    j.eoi = {0xFF, 0xFF, 0xD9};
    CoefficientPlanes planes;
    EXPECT_EQ(0, ReadCoefficients(j.Join(), &planes));
}

TEST(JpegStream, QuantisationTablesByIdentifierAndPrecision)
{
    CraftedJpeg j = CraftGray(8, 8);
    // A high nibble of 1 means 16-bit entries, and the low nibble 3 is the table identifier. Each
    // entry then takes two bytes, big-endian.
    Bytes dqt{0x13};
    for (int k = 0; k < 64; k++) {
        dqt.push_back(0x01);
        // Entry k is 0x01 then k, so table[k] reads 0x100 + k.
        dqt.push_back((uint8_t)k);
    }
    j.dqt = Concat({j.dqt, MarkerSegment(JPG_DQT, dqt)});
    MemoryReader reader(j.Join());
    uint8_t raw[128];
    // The raw bytes go only where the caller supplies a buffer; 128 bytes hold 64 two-byte
    // entries.
    reader.record.props.rawQuant[3].buffer = raw;
    ASSERT_EQ(0, reader.Read(JPG_READ_HEADER_MEMORY));
    const int16_t *table = reader.record.props.quantTables[3].values;
    EXPECT_EQ(0x100, table[0]);
    EXPECT_EQ(0x100 + 63, table[63]);
    EXPECT_EQ(0x01, raw[0]);
    EXPECT_EQ(1, reader.record.props.rawQuant[3].precision);
    // Two tables are loaded, the crafted one and this one, and the highest-identifier field reads
    // 4 after identifier 3.
    EXPECT_EQ(2, reader.record.props.quantTablesLoaded);
    EXPECT_EQ(4, reader.record.props.quantHighestId);
}

TEST(JpegStream, CommentGoesToTheCallersBuffer)
{
    CraftedJpeg j = CraftGray(8, 8);
    // 28 characters, placed in the segment without the terminating zero.
    const char text[] = "a comment of 28 characters!!";
    j.app0 = Concat({j.app0, MarkerSegment(JPG_COM, Bytes(text, text + 28))});
    char buffer[40] = {};
    {
        MemoryReader reader(j.Join());
        reader.record.props.jpegComment = buffer;
        reader.record.props.jpegCommentSize = sizeof buffer;
        ASSERT_EQ(0, reader.Read(JPG_READ_HEADER_MEMORY));
        // On success, the size is set to the comment's length, 28, instead of staying at the
        // buffer's 40.
        EXPECT_EQ(28, reader.record.props.jpegCommentSize);
        EXPECT_EQ(0, memcmp(buffer, text, 28));
    }
    char small[10] = {};
    MemoryReader reader(j.Join());
    reader.record.props.jpegComment = small;
    reader.record.props.jpegCommentSize = sizeof small;
    // A 10-byte buffer is too small: the read fails and reports 28 as the size, and its first 10
    // bytes hold the start of the comment.
    EXPECT_EQ(JPG_ERR_COMMENT_ACCESS, reader.Read(JPG_READ_HEADER_MEMORY));
    EXPECT_EQ(28, reader.record.props.jpegCommentSize);
    EXPECT_EQ(0, memcmp(small, text, 10));
}

// Pixel i is (i, 3i, 200 - i) cut to bytes, so each position can be told from its values; pixel 3
// is (3, 9, 197).
Bytes ThumbPixels(int width, int height)
{
    Bytes pixels;
    for (int i = 0; i < width * height; i++) {
        pixels.push_back((uint8_t)i);
        pixels.push_back((uint8_t)(i * 3));
        pixels.push_back((uint8_t)(200 - i));
    }
    return pixels;
}

TEST(JpegStream, JfifThumbnailIntoRgbAndBgrBitmaps)
{
    CraftedJpeg j = CraftGray(8, 8);
    j.app0 = JfifApp0(3, 2, ThumbPixels(3, 2));
    Bytes jpeg = j.Join();
    for (int colour : {JPG_COLOUR_RGB, JPG_COLOUR_BGR}) {
        MemoryReader reader(jpeg);
        // 4 pixels by 3 rows at 3 bytes a pixel puts rows 12 bytes apart, with no padding.
        uint8_t dib[4 * 3 * 3] = {};
        reader.record.dibPixels = dib;
        reader.record.dibWidth = 4;
        reader.record.dibHeight = -3; // bottom-up: the first row lands last
        reader.record.dibColour = colour;
        ASSERT_EQ(0, reader.Read(JPG_READ_THUMB_MEMORY));
        EXPECT_EQ(3, reader.record.jpgThumbWidth);
        EXPECT_EQ(2, reader.record.jpgThumbHeight);
        // In a 3-row bottom-up bitmap, thumbnail row 0 lands at bitmap row 2 (24 bytes in) and row
        // 1 at 12; bitmap row 0 lies beyond the 2-row thumbnail.
        const uint8_t *first = dib + 2 * 12; // row 0 of the thumbnail
        const uint8_t *second = dib + 1 * 12;
        // r is where red sits: byte 0 in RGB, byte 2 in BGR.
        int r = colour == JPG_COLOUR_RGB ? 0 : 2;
        EXPECT_EQ(0, first[r]);
        EXPECT_EQ(200, first[2 - r]);
        EXPECT_EQ(3, second[r]) << "pixel 3 starts the second row";
        EXPECT_EQ(9, second[1]);
        EXPECT_EQ(0, dib[0]) << "rows below the thumbnail stay untouched";
    }
}

TEST(JpegStream, ThumbnailLargerThanTheBitmapIsRefused)
{
    CraftedJpeg j = CraftGray(8, 8);
    j.app0 = JfifApp0(5, 2, ThumbPixels(5, 2));
    uint8_t dib[4 * 4 * 3];
    MemoryReader reader(j.Join());
    reader.record.dibPixels = dib;
    reader.record.dibWidth = 4;
    reader.record.dibHeight = 4;
    // 5 thumbnail columns do not fit in a 4-wide bitmap.
    EXPECT_EQ(JPG_ERR_THUMB_TOO_SMALL, reader.Read(JPG_READ_THUMB_MEMORY));
    MemoryReader narrow(j.Join());
    narrow.record.dibPixels = dib;
    narrow.record.dibWidth = 8;
    narrow.record.dibHeight = 2;
    // An 8 x 2 bitmap is large enough, so this refusal comes from the four-channel RGBA output.
    narrow.record.dibColour = JPG_COLOUR_RGBA;
    narrow.record.dibChannels = 4;
    EXPECT_EQ(JPG_ERR_THUMB_COLOUR, narrow.Read(JPG_READ_THUMB_MEMORY));
}

TEST(JpegStream, PaletteThumbnailIsLookedUp)
{
    CraftedJpeg j = CraftGray(8, 8);
    // A JFXX extension with code 0x11 (a palette thumbnail) of 2 by 1 pixels. It is followed by
    // 256 palette entries of three bytes each and then one index per pixel.
    Bytes content{'J', 'F', 'X', 'X', 0, 0x11, 2, 1};
    for (int i = 0; i < 256; i++) {
        content.push_back((uint8_t)i);
        // Entry i is (i, 255 - i, 7), so index 10 gives (10, 245, 7) and index 20 gives (20, 235,
        // 7).
        content.push_back((uint8_t)(255 - i));
        content.push_back(7);
    }
    content.push_back(10);
    content.push_back(20);
    j.app0 = Concat({j.app0, MarkerSegment(JPG_APP0, content)});
    uint8_t dib[2 * 3] = {};
    MemoryReader reader(j.Join());
    reader.record.dibPixels = dib;
    reader.record.dibWidth = 2;
    reader.record.dibHeight = 1;
    reader.record.dibColour = JPG_COLOUR_RGB;
    ASSERT_EQ(0, reader.Read(JPG_READ_THUMB_MEMORY));
    EXPECT_EQ(2, reader.record.jpgThumbWidth);
    EXPECT_EQ((Bytes{10, 245, 7, 20, 235, 7}), Bytes(dib, dib + 6));
}

TEST(JpegStream, AdobeSegmentNamesTheColour)
{
    CraftedJpeg j = CraftGray(8, 8);
    // The identifier, then version 100, then flag bytes, with transform 0 in the last byte.
    j.app0 = MarkerSegment(JPG_APP14, {'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, 0});
    MemoryReader reader(j.Join());
    ASSERT_EQ(0, reader.Read(JPG_READ_HEADER_MEMORY));
    EXPECT_EQ(1, reader.record.props.adobeSeen);
    EXPECT_EQ(100, reader.record.props.adobeVersion);
    // The header read sets dibChannels to 1 for this single-component picture.
    EXPECT_EQ(1, reader.record.dibChannels);
    EXPECT_EQ(JPG_COLOUR_GRAY, reader.record.jpgColour);
}

// Any restart marker ends an interval, whatever its number; another marker
// where a restart is due is a bad one.
TEST(JpegStream, EveryRestartMarkerEndsAnInterval)
{
    // Three 8 x 8 blocks side by side, and the DRI segment sets the interval to 1 block.
    CraftedJpeg j = CraftGray(24, 8); // three blocks, one a restart interval
    j.app0 = MarkerSegment(JPG_DRI, {0, 1});
    j.data = {0x3F, 0xFF, 0xD0, 0x3F, 0xFF, 0xD1, 0x3F};
    CoefficientPlanes planes;
    EXPECT_EQ(0, ReadCoefficients(j.Join(), &planes));
    // D0 then D5, and D7 twice, are out of sequence, yet both read like the in-order D0, D1.
    j.data = {0x3F, 0xFF, 0xD0, 0x3F, 0xFF, 0xD5, 0x3F};
    EXPECT_EQ(0, ReadCoefficients(j.Join(), &planes));
    j.data = {0x3F, 0xFF, 0xD7, 0x3F, 0xFF, 0xD7, 0x3F};
    EXPECT_EQ(0, ReadCoefficients(j.Join(), &planes));
    // A COM marker where the restart is due gives JPG_ERR_BAD_RST.
    j.data = {0x3F, 0xFF, 0xD0, 0x3F, 0xFF, JPG_COM, 0x3F};
    EXPECT_EQ(JPG_ERR_BAD_RST, ReadCoefficients(j.Join(), &planes));
}

TEST(JpegStream, CoefficientsOfACraftedImageLandInTheirBlocks)
{
    CraftedJpeg j = CraftGray(16, 8);
    // DC table: "00" category 0, "01" category 1; block 0 diff +1, block 1 diff -1.
    j.dht = MarkerSegment(JPG_DHT, {0x00, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01,
                                    0x10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00});
    // "01" "1" "0" | "01" "0" "0" -> 0110 0100 then padding.
    j.data = {0x64, 0xFF, 0x00};
    CoefficientPlanes planes;
    ASSERT_EQ(0, ReadCoefficients(j.Join(), &planes));
    EXPECT_EQ(1, planes.plane[0][0]);
    EXPECT_EQ(0, planes.plane[0][8]) << "the predictor carries: 1 - 1";
}

struct TempFile {
    std::string path;
    // The file is written on construction and deleted on destruction, so it is removed even when
    // an ASSERT returns early.
    explicit TempFile(const Bytes &bytes) : path(TempPath("stream.jpg")) { WriteWholeFile(path, bytes); }
    ~TempFile() { remove(path.c_str()); }
};

// Segments that straddle the 4096-byte file buffer come out whole.
TEST(JpegStream, FileReadsAcrossTheBufferEdge)
{
    CraftedJpeg j = CraftGray(64, 64);
    // A thumbnail of 60 x 60 x 3 = 10800 bytes plus a 4091-byte comment makes the segments run
    // across several 4096-byte buffer edges.
    Bytes comment(4091, 'c');
    j.app0 = Concat({JfifApp0(60, 60, ThumbPixels(60, 60)), MarkerSegment(JPG_COM, comment)});
    Bytes jpeg = j.Join();
    TempFile file(jpeg);

    JPEG_IMAGE_PROPS record;
    ASSERT_EQ(0, JpgLibInit(&record));
    record.jpgFileName = file.path.c_str();
    std::vector<uint8_t> dib(60 * 60 * 3);
    record.dibPixels = dib.data();
    record.dibWidth = record.dibHeight = 60;
    record.dibColour = JPG_COLOUR_RGB;
    // The bitmap is 60 wide and top-down at 180 bytes a row, so the thumbnail must match
    // ThumbPixels' RGB triples byte for byte.
    ASSERT_EQ(0, JpgLibRead(&record, JPG_READ_THUMB_FILE));
    Bytes expected = ThumbPixels(60, 60);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), dib.begin()));
    ASSERT_EQ(0, JpgLibRead(&record, JPG_READ_HEADER_FILE)) << "a second header read starts over";
    EXPECT_EQ(64, record.jpgWidth);
    // consumed is counted from the start of the file again, as on the memory path.
    EXPECT_EQ(OffsetOf(jpeg, JPG_SOS), record.props.input.consumed);
    EXPECT_EQ(0, JpgLibFree(&record));
}

TEST(JpegStream, TablesThenFrameFromOneFile)
{
    Bytes jpeg = CraftGray(8, 8).Join();
    TempFile file(jpeg);
    JPEG_IMAGE_PROPS record;
    ASSERT_EQ(0, JpgLibInit(&record));
    record.jpgFileName = file.path.c_str();
    ASSERT_EQ(0, JpgLibRead(&record, JPG_READ_TABLES_FILE));
    // After a tables-only read the frame is still needed. Quantisation table 0 comes before the
    // frame, but the crafted stream puts its Huffman tables after it.
    EXPECT_EQ(1, record.props.frameNeeded);
    EXPECT_TRUE(record.props.quantLoaded[0]);
    EXPECT_FALSE(record.props.dcLoaded[0]) << "the Huffman tables follow the frame";
    // The read leaves no file open in the record.
    EXPECT_EQ(nullptr, record.props.input.file);
    EXPECT_EQ(0, JpgLibFree(&record));
}

TEST(JpegStream, MissingFileIsAnInvalidName)
{
    JPEG_IMAGE_PROPS record;
    ASSERT_EQ(0, JpgLibInit(&record));
    // Nothing is written at this path, so the open fails.
    std::string path = TempPath("missing.jpg");
    record.jpgFileName = path.c_str();
    EXPECT_EQ(JPG_ERR_FILE_NAME, JpgLibRead(&record, JPG_READ_HEADER_FILE));
    EXPECT_EQ(0, JpgLibFree(&record));
}

TEST(JpegStream, GrayPixelsWhateverTheSamplingFactorsSay)
{
    for (int factors : {0x11, 0x22, 0x21}) {
        CraftedJpeg j = CraftGray(13, 11);
        // Byte 11 of the frame segment holds the single component's sampling factors; the marker,
        // length, precision, height, width, count and identifier come before it. A gray picture
        // must decode the same whatever those factors are.
        j.sof[11] = (uint8_t)factors;
        MemoryReader reader(j.Join());
        std::vector<uint8_t> dib(13 * 11 * 3, 0);
        reader.record.dibPixels = dib.data();
        reader.record.dibWidth = 13;
        reader.record.dibHeight = 11;
        ASSERT_EQ(0, reader.Read(JPG_READ_HEADER_MEMORY)) << factors;
        ASSERT_EQ(0, reader.Read(JPG_READ_IMAGE_MEMORY)) << factors;
        // The crafted gray image decodes to 128 in every byte.
        for (uint8_t value : dib)
            ASSERT_EQ(128, value) << factors;
    }
}

} // namespace

namespace {

TEST(JpegStream, FlatSubsampledPictureStaysFlatWhenSmoothed)
{
    // Every sample is 128: smoothing must find a neighbour for each edge
    // sample, at the picture's edges too, and give 128 everywhere.
    const int sizes[][4] = {{40, 24, 2, 2}, {33, 17, 2, 2}, {24, 17, 2, 1}, {7, 5, 2, 1}};
    for (const auto &size : sizes) {
        // The trace shows width * 100 + height, for example 3317 for 33 x 17.
        SCOPED_TRACE(size[0] * 100 + size[1]);
        MemoryReader reader(CraftColour(size[0], size[1], size[2], size[3]).Join());
        ASSERT_EQ(0, reader.Read(JPG_READ_HEADER_MEMORY));
        std::vector<uint8_t> dib((size_t)size[0] * size[1] * 3, 0);
        reader.record.dibPixels = dib.data();
        reader.record.dibWidth = size[0];
        // A negative height makes the bitmap bottom-up.
        reader.record.dibHeight = -size[1];
        reader.record.props.fourRowBuffers = 1;
        ASSERT_EQ(0, reader.Read(JPG_READ_IMAGE_MEMORY));
        for (size_t i = 0; i < dib.size(); i++)
            ASSERT_EQ(128, dib[i]) << i;
    }
}

} // namespace
