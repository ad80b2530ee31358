// Smoothed chroma (the four-row-buffers flag) against djpeg's own smoothed
// upsampling, and its delayed output under stop and resume.
#include <gtest/gtest.h>

#include <stdio.h>

#include "jpeg_codec.h"
#include "jpeg_decoder.h"
#include "jpeg_dispatch.h"
#include "reference_jpeg.h"

namespace {

// The defaults read the whole picture from memory as 3-channel RGB at full size, with smoothing on
// and whole MCUs going through the record's MCU body.
struct Options {
    int mode = JPG_READ_IMAGE_MEMORY;
    int colour = JPG_COLOUR_RGB;
    int channels = 3;
    int fourRowBuffers = 1;
    int scale = 1;
    bool rowKernel = true; // whole smoothed MCUs through the record's MCU body
};

// Decodes after a header read into a bitmap of exactly the picture's size.
int Decode(const Bytes &jpeg, const Options &o, std::vector<uint8_t> *dib, int *width = nullptr,
           int *height = nullptr)
{
    MemoryReader reader(jpeg);
    JPEG_IMAGE_PROPS &r = reader.record;
    // The header read fills jpgWidth and jpgHeight, which size the bitmap before the image read.
    int result = reader.Read(JPG_READ_HEADER_MEMORY);
    if (result == 0) {
        // Rounds up, so a partial block still yields a pixel: 227 at scale 8 gives (227 + 7) / 8 =
        // 29, and 149 gives 19.
        int w = (r.jpgWidth + o.scale - 1) / o.scale, h = (r.jpgHeight + o.scale - 1) / o.scale;
        dib->assign((size_t)w * h * o.channels, 0);
        r.dibPixels = dib->data();
        r.dibWidth = w;
        r.dibHeight = h;
        r.dibChannels = o.channels;
        r.dibColour = o.colour;
        r.props.fourRowBuffers = o.fourRowBuffers;
        if (width)
            *width = w, *height = h;
        // Without an MCU body, whole MCUs take the same planes path as cut MCUs;
        // RowKernelWritesWhatThePlanesWrite compares the two.
        if (!o.rowKernel)
            r.props.smoothMcu = nullptr;
        result = reader.Read(o.mode);
    }
    return result;
}

struct SmoothCase {
    const char *name;
    int width, height;
    const char *cjpeg;
};

// Covers whole 16 x 16 MCUs (64 x 48), ragged right and bottom edges (61 x 47), a picture shorter
// than one 2 x 2 MCU row (9 rows against 16), a restart every MCU row, a narrow 2 x 1 picture and
// progressive scans.
const SmoothCase Cases[] = {
    {"420", 227, 149, "-sample 2x2"},
    {"420 q95 whole MCUs", 64, 48, "-sample 2x2 -quality 95"},
    {"420 odd", 61, 47, "-sample 2x2 -quality 90"},
    {"420 one MCU row", 35, 9, "-sample 2x2"},
    {"420 restart", 120, 90, "-sample 2x2 -restart 1"},
    {"422", 227, 149, "-sample 2x1 -quality 80"},
    {"422 odd", 35, 9, "-sample 2x1 -quality 95"},
    {"422 narrow", 17, 30, "-sample 2x1"},
    {"progressive 420", 101, 67, "-progressive"},
    {"progressive 422", 77, 41, "-progressive -sample 2x1"},
};

TEST(JpegSmooth, SmoothedChromaMatchesDjpegSmoothing)
{
    // The seed advances per case, so each case encodes a different synthetic picture.
    unsigned seed = 300;
    for (const SmoothCase &c : Cases) {
        SCOPED_TRACE(c.name);
        Bytes jpeg = EncodeWithCjpeg(SynthesisePicture(c.width, c.height, 3, seed++), c.cjpeg);
        // Both djpeg decodes use the integer IDCT. The second one replicates chroma instead of
        // smoothing it, and gives the baseline the smoothed result must beat.
        Picture theirs = DecodeWithDjpeg(jpeg, "-dct int");
        Picture replicated = DecodeWithDjpeg(jpeg, "-dct int -nosmooth");
        std::vector<uint8_t> ours;
        ASSERT_EQ(0, Decode(jpeg, Options(), &ours));
        ASSERT_EQ(theirs.pixels.size(), ours.size());
        Comparison smoothed = ComparePixels(ours, theirs.pixels);
        double psnrReplicated = ComparePixels(ours, replicated.pixels).psnr;
        printf("    %-22s smoothed %.2f dB (max %d), against replication %.2f dB\n", c.name, smoothed.psnr,
               smoothed.maxDiff, psnrReplicated);
        EXPECT_GE(smoothed.psnr, 54.0); // 56 dB reached: the colour conversion rounds differently
        // No byte may be off by more than 3, even where an average PSNR would hide a few large
        // errors.
        EXPECT_LE(smoothed.maxDiff, 3);
        EXPECT_GT(smoothed.psnr, psnrReplicated + 3.0) << "the chroma is smoothed, not replicated";
    }
}

TEST(JpegSmooth, SeparateComponentScansAreSmoothedAlike)
{
    std::string script = TempPath("scans.txt");
    // A cjpeg scan script that gives each of the three components its own scan, so the chroma
    // arrives in separate scans instead of interleaved ones.
    ASSERT_TRUE(WriteWholeFile(script, Bytes{'0', ';', '\n', '1', ';', '\n', '2', ';', '\n'}));
    unsigned seed = 320;
    for (const char *sampling : {"-sample 2x2", "-sample 2x1"}) {
        // At 61 a cut MCU column is left at the right edge; 64 is four whole 16-wide MCUs under
        // both samplings.
        for (int width : {61, 64}) {
            SCOPED_TRACE(std::string(sampling) + " " + std::to_string(width));
            Picture picture = SynthesisePicture(width, 35, 3, seed++);
            Bytes separate = EncodeWithCjpeg(picture, std::string(sampling) + " -scans " + script);
            Picture theirs = DecodeWithDjpeg(separate, "-dct int");
            std::vector<uint8_t> ours;
            ASSERT_EQ(0, Decode(separate, Options(), &ours));
            ASSERT_EQ(theirs.pixels.size(), ours.size());
            Comparison cmp = ComparePixels(ours, theirs.pixels);
            EXPECT_GE(cmp.psnr, 54.0);
            EXPECT_LE(cmp.maxDiff, 3);
        }
    }
    remove(script.c_str());
}

TEST(JpegSmooth, BgrAndRgbaCarryTheSameSmoothedColours)
{
    Bytes jpeg = EncodeWithCjpeg(SynthesisePicture(53, 37, 3, 12), "-sample 2x2");
    std::vector<uint8_t> rgb, bgr, rgba;
    Options o;
    ASSERT_EQ(0, Decode(jpeg, o, &rgb));
    o.colour = JPG_COLOUR_BGR;
    ASSERT_EQ(0, Decode(jpeg, o, &bgr));
    o.colour = JPG_COLOUR_RGBA;
    o.channels = 4;
    ASSERT_EQ(0, Decode(jpeg, o, &rgba));
    // Each pixel must be the RGB bytes reversed in BGR, and the same three bytes plus opaque alpha
    // in RGBA, so the smoothed colours do not depend on the output order.
    for (size_t i = 0; i < rgb.size() / 3; i++) {
        ASSERT_TRUE(rgb[3 * i] == bgr[3 * i + 2] && rgb[3 * i + 1] == bgr[3 * i + 1] && rgb[3 * i + 2] == bgr[3 * i])
            << i;
        ASSERT_TRUE(std::equal(rgb.begin() + 3 * i, rgb.begin() + 3 * i + 3, rgba.begin() + 4 * i) &&
                    rgba[4 * i + 3] == 255)
            << i;
    }
}

TEST(JpegSmooth, RowKernelWritesWhatThePlanesWrite)
{
    // Whole MCUs go through the processor's row kernel, cut ones through
    // the planes: the two must agree to the byte, or seams would show.
    for (const SmoothCase &c : Cases) {
        Bytes jpeg = EncodeWithCjpeg(SynthesisePicture(c.width, c.height, 3, 7), c.cjpeg);
        for (int colour : {JPG_COLOUR_RGB, JPG_COLOUR_BGR, JPG_COLOUR_RGBA}) {
            Options o;
            o.colour = colour;
            // RGBA needs four bytes a pixel, and Decode sizes the bitmap from channels.
            o.channels = colour == JPG_COLOUR_RGBA ? 4 : 3;
            std::vector<uint8_t> rows, planes;
            ASSERT_EQ(0, Decode(jpeg, o, &rows)) << c.name;
            // The same decode again with smoothMcu cleared, so every MCU goes through the planes.
            o.rowKernel = false;
            ASSERT_EQ(0, Decode(jpeg, o, &planes)) << c.name;
            ASSERT_EQ(planes, rows) << c.name << ", colour " << colour;
        }
    }
}

TEST(JpegSmooth, ScaledReadsStayCloseToDjpeg)
{
    // 2 x 1 chroma is smoothed at the reduced sizes too; 2 x 2 chroma comes
    // out at the luminance's size and needs none.
    Bytes jpeg422 = EncodeWithCjpeg(SynthesisePicture(227, 149, 3, 13), "-sample 2x1");
    Bytes jpeg420 = EncodeWithCjpeg(SynthesisePicture(227, 149, 3, 14), "-sample 2x2");
    const struct {
        int mode, scale;
        const char *djpeg;
    } scales[] = {{JPG_READ_HALF_MEMORY, 2, "1/2"}, {JPG_READ_QUARTER_MEMORY, 4, "1/4"}, {JPG_READ_EIGHTH_MEMORY, 8, "1/8"}};
    for (const Bytes *jpeg : {&jpeg422, &jpeg420})
        for (const auto &s : scales) {
            SCOPED_TRACE(s.djpeg);
            Options o;
            o.mode = s.mode;
            o.scale = s.scale;
            std::vector<uint8_t> ours;
            ASSERT_EQ(0, Decode(*jpeg, o, &ours));
            Picture theirs = DecodeWithDjpeg(*jpeg, std::string("-dct int -scale ") + s.djpeg);
            ASSERT_EQ(theirs.pixels.size(), ours.size());
            // A looser bound than the 54 dB of the full-size comparisons.
            EXPECT_GE(ComparePixels(ours, theirs.pixels).psnr, 33.0);
        }
}

// Reads with a stop request before every call; returns the results and the
// reported positions, and the picture in dib.
std::vector<int> ReadInSteps(const Bytes &jpeg, int width, int height, std::vector<uint8_t> *dib,
                             std::vector<std::pair<int, int>> *positions)
{
    MemoryReader reader(jpeg);
    JPEG_IMAGE_PROPS &r = reader.record;
    std::vector<int> results;
    // An empty result list means the header read failed.
    if (reader.Read(JPG_READ_HEADER_MEMORY) != 0)
        return results;
    // RGB at three bytes a pixel. Width and height must be the picture's own, since no scaling is
    // asked for.
    dib->assign((size_t)width * height * 3, 0);
    r.dibPixels = dib->data();
    r.dibWidth = width;
    r.dibHeight = height;
    r.dibColour = JPG_COLOUR_RGB;
    r.props.fourRowBuffers = 1;
    int result;
    do {
        // The request is set again before each call, so every call stops at its first chance. A
        // call that finishes returns 0 instead of JPG_INTERRUPT_SUCCESS, and that ends the loop.
        r.props.stopRequest = 1;
        result = reader.Read(JPG_READ_IMAGE_MEMORY);
        results.push_back(result);
        positions->push_back({r.props.progressColumn, r.props.progressRow});
    } while (result == JPG_INTERRUPT_SUCCESS && results.size() < 1000);
    return results;
}

TEST(JpegSmooth, StopsComeOneMcuLateAndResumeToTheSamePicture)
{
    // 2 x 2 MCUs of 2 x 2 sampling: the first output follows the decoding of
    // MCU (0, 1), and each stop reports the MCU written, a column and a row
    // behind the one decoded.
    Bytes jpeg = EncodeWithCjpeg(SynthesisePicture(32, 32, 3, 15), "-sample 2x2");
    std::vector<uint8_t> once, stepped;
    ASSERT_EQ(0, Decode(jpeg, Options(), &once));
    std::vector<std::pair<int, int>> positions;
    std::vector<int> results = ReadInSteps(jpeg, 32, 32, &stepped, &positions);
    ASSERT_EQ((std::vector<int>{1, 1, 1, 0}), results);
    EXPECT_EQ(std::make_pair(0, 0), positions[0]); // after decoding (1, 1)
    EXPECT_EQ(std::make_pair(1, 0), positions[1]); // the delayed column of row 1
    EXPECT_EQ(std::make_pair(0, 1), positions[2]); // the delayed row
    // The stepped output must match a single uninterrupted read byte for byte, so the delayed MCU
    // is neither lost nor written twice across resumes.
    EXPECT_EQ(once, stepped);

    // Uses 2 x 1 sampling, a progressive file, and a restart every block (cjpeg's B suffix). At 45
    // x 37, cut MCUs are left on the right and bottom. Only the final result, the stop count and
    // the picture are checked; positions are not.
    for (const char *arguments : {"-sample 2x1", "-progressive", "-sample 2x2 -restart 1B"}) {
        SCOPED_TRACE(arguments);
        Bytes other = EncodeWithCjpeg(SynthesisePicture(45, 37, 3, 16), arguments);
        ASSERT_EQ(0, Decode(other, Options(), &once));
        positions.clear();
        results = ReadInSteps(other, 45, 37, &stepped, &positions);
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(0, results.back());
        // At least three calls shows the read really was interrupted before it finished.
        EXPECT_GE(results.size(), 3u);
        EXPECT_EQ(once, stepped);
    }
}

TEST(JpegSmooth, FlagOutsideZeroAndOneIsRefused)
{
    // Empty cjpeg arguments give its default encoding.
    Bytes jpeg = EncodeWithCjpeg(SynthesisePicture(16, 16, 3, 17), "");
    std::vector<uint8_t> dib;
    Options o;
    // The flag takes only 0 or 1. Decode sets it after the header read, so it is the image read
    // that refuses it.
    o.fourRowBuffers = 2;
    EXPECT_EQ(JPG_ERR_INVALID_PROPERTIES, Decode(jpeg, o, &dib));
}

} // namespace
