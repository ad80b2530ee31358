// Decode and encode speed next to libjpeg-turbo's, on the same pictures in
// the same run: our routines of each processor type, libjpeg-turbo with its
// SIMD (in this process) and with its plain C (in a child process) take
// turns, and the median of the rounds' processor times counts. Pictures:
// real photographs from Debian's background package where it is installed,
// and pictures made here at three sizes up to 6000 x 4000, one of them
// smooth. Built without sanitizers; prints ratios (our time over theirs,
// below 1 is faster), never fails on speed.
//   zt_jpeg_benchmark [rounds] [--quick]
// --quick takes two photographs and the two smaller made pictures.
// Every picture is also decoded in a progressive copy that our encoder
// makes. The Windows build (run under Wine) has no libjpeg-turbo: it makes
// and reads its pictures with our codec and prints milliseconds only.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "benchmark_picture.h"
#include "jpeg_codec.h"
#include "jpeg_dispatch.h"
#if ZT_JPEG_BENCH_TURBO
#include <turbojpeg.h>

#include "turbo_contender.h"
#else
// The sampling codes of libjpeg-turbo that the pictures are described by.
enum { TJSAMP_444 = 0, TJSAMP_422 = 1, TJSAMP_420 = 2, TJSAMP_GRAY = 3, TJSAMP_440 = 4 };
#endif

namespace {

// Used both for our encodes and for libjpeg-turbo's coding of the made pictures, so the two sides
// encode at the same quality.
const int Quality = 90;
// Processor types with routines of their own; 1 and 2 fill type 0's.
const int OurTypes[] = {JPG_CPU_GENERIC, JPG_CPU_MMX, JPG_CPU_MMX_FAMILY6, JPG_CPU_SSE, JPG_CPU_SSE2};
// Sizes every per-type array; PrintRow also uses the last two entries, SSE and SSE2, for its extra
// millisecond columns.
const int TypeCount = sizeof OurTypes / sizeof OurTypes[0];

// rgb is width x height x 3 bytes, interleaved; jpeg is the baseline stream, shipped or made;
// progressive is our encoder's progressive copy of the pixels.
struct Picture {
    std::string name;
    int width = 0, height = 0;
    int turboSampling = TJSAMP_420;
    std::vector<unsigned char> rgb, jpeg, progressive;
};

// "decode fast" is the accurate transform with replicated chroma (as
// libjpeg-turbo's fast upsampling), "decode AAN" the same with the fast
// transform (against its fast DCT).
enum Operation {
    DECODE_FAST,
    DECODE_AAN,
    DECODE_SMOOTH,
    DECODE_PROGRESSIVE,
    DECODE_PROGRESSIVE_AAN,
    ENCODE_INT,
    ENCODE_INT_PROGRESSIVE,
    ENCODE_AAN,
    ENCODE_AAN_PROGRESSIVE
};
const char *const OperationNames[] = {"decode fast", "decode AAN",       "decode smooth", "decode prog.",
                                      "decode AAN prog.", "encode int", "encode int prog.", "encode AAN",
                                      "encode AAN prog."};
// Must match the enum's nine entries and the names above.
const int OperationCount = 9;

bool IsEncode(int operation)
{
    return operation >= ENCODE_INT;
}

bool Progressive(int operation)
{
    return operation == ENCODE_INT_PROGRESSIVE || operation == ENCODE_AAN_PROGRESSIVE ||
           operation == DECODE_PROGRESSIVE || operation == DECODE_PROGRESSIVE_AAN;
}

bool Aan(int operation)
{
    return operation == ENCODE_AAN || operation == ENCODE_AAN_PROGRESSIVE || operation == DECODE_AAN ||
           operation == DECODE_PROGRESSIVE_AAN;
}

// The bytes a decode reads.
const std::vector<unsigned char> &DecodeInput(const Picture &picture, int operation)
{
    // Both progressive decodes read the copy made by our encoder; all other decodes read the
    // baseline stream.
    return Progressive(operation) ? picture.progressive : picture.jpeg;
}

int OurSampling(int turboSampling)
{
    // Only 4:4:4 and 4:2:2 have their own codes; every other value, 4:2:0 among them, becomes
    // JPG_SUBSAMPLING_411.
    return turboSampling == TJSAMP_444 ? JPG_SUBSAMPLING_NONE
           : turboSampling == TJSAMP_422 ? JPG_SUBSAMPLING_422
                                         : JPG_SUBSAMPLING_411;
}

const char *SamplingName(int turboSampling)
{
    switch (turboSampling) {
    case TJSAMP_444:
        return "4:4:4";
    case TJSAMP_422:
        return "4:2:2";
    case TJSAMP_420:
        return "4:2:0";
    case TJSAMP_GRAY:
        return "gray";
    case TJSAMP_440:
        return "4:4:0";
    default:
        // Any code not listed above prints as 4:1:1.
        return "4:1:1";
    }
}

// Output buffers kept between runs, as libjpeg-turbo's side keeps its own.
std::vector<unsigned char> OurPixels, OurJpeg;

// A write of the picture's RGB pixels into the buffer.
void DescribeWrite(JPEG_IMAGE_PROPS *r, const Picture &picture, std::vector<unsigned char> *buffer, bool progressive,
                   bool aan)
{
    r->dibPixels = const_cast<unsigned char *>(picture.rgb.data());
    r->dibWidth = r->jpgWidth = picture.width;
    r->dibHeight = r->jpgHeight = picture.height;
    r->dibColour = JPG_COLOUR_RGB;
    r->jpgSubsampling = OurSampling(picture.turboSampling);
    r->quality = Quality;
    r->jpgBytes = buffer->data();
    // Goes in as the buffer's capacity; OurEncode reads it back afterwards as the length of the
    // written stream.
    r->jpgSizeBytes = (int)buffer->size();
    r->props.progressiveScans = progressive ? 1 : 0;
    r->props.dctMethod = aan ? JPG_DCT_AAN : JPG_DCT_INTEGER;
}

double OurRunOnce(int type, const Picture &picture, int operation)
{
    // The type is forced before the clock starts, so choosing routines is not timed; set-up and
    // freeing are timed.
    JpgForceCpuTypeForTests(type);
    double start = ThreadSeconds();
    JPEG_IMAGE_PROPS r;
    int result = JpgLibInit(&r);
    if (IsEncode(operation)) {
        DescribeWrite(&r, picture, &OurJpeg, Progressive(operation), Aan(operation));
        if (result == 0)
            result = JpgLibWrite(&r, JPG_WRITE_IMAGE_MEMORY);
    } else {
        const std::vector<unsigned char> &jpeg = DecodeInput(picture, operation);
        r.jpgBytes = const_cast<unsigned char *>(jpeg.data());
        r.jpgSizeBytes = (int)jpeg.size();
        r.dibPixels = OurPixels.data();
        r.dibWidth = picture.width;
        r.dibHeight = picture.height;
        if (result == 0)
            result = JpgLibRead(&r, JPG_READ_HEADER_MEMORY);
        // Set between the header read and the image read. Smooth decoding is the one decode that
        // TurboJobFor runs without fast upsampling.
        r.props.fourRowBuffers = operation == DECODE_SMOOTH ? 1 : 0;
        r.props.dctMethod = Aan(operation) ? JPG_DCT_AAN : JPG_DCT_INTEGER;
        if (result == 0)
            result = JpgLibRead(&r, JPG_READ_IMAGE_MEMORY);
    }
    JpgLibFree(&r);
    double seconds = ThreadSeconds() - start;
    if (result != 0) {
        fprintf(stderr, "%s of %s failed on type %d: %s\n", OperationNames[operation], picture.name.c_str(), type,
                JpgErrorText(result));
        // -1 marks a failed run; TimeRow rejects the whole row when it sees one.
        return -1;
    }
    return seconds;
}

#if ZT_JPEG_BENCH_TURBO
TurboJob TurboJobFor(const Picture &picture, int operation)
{
    TurboJob job = {IsEncode(operation) ? TURBO_ENCODE : TURBO_DECODE, picture.width, picture.height,
                    picture.turboSampling, Quality, 0};
    // Every decode except smooth uses replicated chroma, to match "decode fast".
    if (operation != DECODE_SMOOTH && !IsEncode(operation))
        job.flags |= TJFLAG_FASTUPSAMPLE;
    // A progressive decode needs no flag, because its input stream is already progressive.
    if (Progressive(operation) && IsEncode(operation))
        job.flags |= TJFLAG_PROGRESSIVE;
    if (Aan(operation))
        job.flags |= TJFLAG_FASTDCT;
    return job;
}
#else
// An empty type, so TimeRow and main keep one signature in both builds.
struct PlainTurbo {};
#endif

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    // Sorts its own copy. With an even count it takes the upper middle value: with four times that
    // is index 2, the third smallest. It needs at least one time, and main never sets rounds below
    // 1.
    return times[times.size() / 2];
}

struct Row {
    std::string picture;
    int operation;
    // Median seconds: one per processor type of ours, then libjpeg-turbo's SIMD and plain C runs.
    double ours[TypeCount], simd, plain;
};

// Every contender once per round, in turn, so that all meet the same load.
bool TimeRow(const Picture &picture, int operation, int rounds, PlainTurbo *worker, Row *row)
{
    // Slots 0 to TypeCount-1 are our types, TypeCount is SIMD and TypeCount+1 is plain C.
    std::vector<double> times[TypeCount + 2];
#if ZT_JPEG_BENCH_TURBO
    TurboJob job = TurboJobFor(picture, operation);
    const std::vector<unsigned char> &input = IsEncode(operation) ? picture.rgb : DecodeInput(picture, operation);
#else
    (void)worker;
#endif
    for (int round = 0; round < rounds; round++) {
        for (int t = 0; t < TypeCount; t++)
            times[t].push_back(OurRunOnce(OurTypes[t], picture, operation));
#if ZT_JPEG_BENCH_TURBO
        times[TypeCount].push_back(TurboRunOnce(job, input));
        times[TypeCount + 1].push_back(RunPlainTurbo(worker, job));
#else
        // A fixed 1 keeps the two columns filled and passes the failure check below.
        times[TypeCount].push_back(1);
        times[TypeCount + 1].push_back(1);
#endif
    }
    // A single -1 in any contender's times discards the row, and main then exits with 1.
    for (const std::vector<double> &t : times)
        if (*std::min_element(t.begin(), t.end()) < 0)
            return false;
    row->picture = picture.name;
    row->operation = operation;
    for (int t = 0; t < TypeCount; t++)
        row->ours[t] = Median(times[t]);
    row->simd = Median(times[TypeCount]);
    row->plain = Median(times[TypeCount + 1]);
    return true;
}

#if ZT_JPEG_BENCH_TURBO
void PrintHeader(void)
{
    printf("%-44s %-17s %-36s %-36s %7s %8s\n", "", "", "ours / libjpeg-turbo SIMD", "ours / libjpeg-turbo plain C",
           "C/SIMD", "SIMD ms");
    printf("%-44s %-17s", "picture", "operation");
    for (int pass = 0; pass < 2; pass++) {
        for (int t = 0; t < TypeCount; t++)
            printf("  type%d", OurTypes[t]);
        printf(" ");
    }
    printf("\n");
}

void PrintRow(const Row &row)
{
    printf("%-44s %-17s", row.picture.c_str(), OperationNames[row.operation]);
    for (double reference : {row.simd, row.plain}) {
        for (int t = 0; t < TypeCount; t++)
            printf(" %6.2f", row.ours[t] / reference);
        printf(" ");
    }
    // How much slower plain C is than SIMD, then the SIMD time in milliseconds.
    printf(" %6.2f %8.1f", row.plain / row.simd, row.simd * 1e3);
    printf("   %7.1f %7.1f\n", row.ours[TypeCount - 2] * 1e3, row.ours[TypeCount - 1] * 1e3);
    fflush(stdout);
}
#else
void PrintHeader(void)
{
    printf("%-44s %-17s %-48s\n", "", "", "ours, milliseconds");
    printf("%-44s %-17s", "picture", "operation");
    for (int t = 0; t < TypeCount; t++)
        printf("  type%d", OurTypes[t]);
    printf("\n");
}

void PrintRow(const Row &row)
{
    printf("%-44s %-17s", row.picture.c_str(), OperationNames[row.operation]);
    for (int t = 0; t < TypeCount; t++)
        printf(" %6.1f", row.ours[t] * 1e3);
    printf("\n");
    fflush(stdout);
}
#endif

#if ZT_JPEG_BENCH_TURBO
// The worst ratio of each operation and type over every picture.
void PrintWorst(const std::vector<Row> &rows)
{
    printf("\nworst over all pictures, ours / libjpeg-turbo SIMD:\n");
    for (int operation = 0; operation < OperationCount; operation++) {
        // Starts at 0 and keeps the largest ratio; an operation that no picture ran is skipped.
        double worst[TypeCount] = {};
        bool any = false;
        for (const Row &row : rows)
            if (row.operation == operation) {
                any = true;
                for (int t = 0; t < TypeCount; t++)
                    worst[t] = std::max(worst[t], row.ours[t] / row.simd);
            }
        if (!any)
            continue;
        printf("%-44s %-17s", "", OperationNames[operation]);
        for (int t = 0; t < TypeCount; t++)
            printf(" %6.2f", worst[t]);
        printf("\n");
    }
}
#endif

bool ReadFile(const char *path, std::vector<unsigned char> *bytes)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return false;
    unsigned char chunk[65536];
    size_t n;
    bytes->clear();
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + n);
    fclose(f);
    // An empty file counts as unreadable.
    return !bytes->empty();
}

// Whether the frame header ahead of the first scan is progressive (SOF2).
bool IsProgressive(const std::vector<unsigned char> &jpeg)
{
    // Starts after the two-byte SOI marker and walks the marker segments. Each length is
    // big-endian and counts its own two bytes, so an APP0 of length 16 at offset 2 moves the walk
    // to 20.
    size_t i = 2;
    while (i + 4 <= jpeg.size() && jpeg[i] == 0xFF) {
        int marker = jpeg[i + 1];
        if (marker == 0xC2)
            return true;
        if (marker == 0xDA)
            return false;
        i += 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]);
    }
    // A byte that is not 0xFF, or a truncated segment, ends the walk as not progressive.
    return false;
}

// Our encoder's stream of the RGB pixels.
bool OurEncode(const Picture &picture, bool progressive, std::vector<unsigned char> *out)
{
    JPEG_IMAGE_PROPS r;
    // The pixel bytes plus 64 KiB; for 640 x 480 that is 921600 + 65536 bytes.
    std::vector<unsigned char> buffer(picture.rgb.size() + 65536);
    bool ok = JpgLibInit(&r) == 0;
    // Described even when init failed; the && below then skips the write.
    DescribeWrite(&r, picture, &buffer, progressive, false);
    ok = ok && JpgLibWrite(&r, JPG_WRITE_IMAGE_MEMORY) == 0;
    if (ok)
        out->assign(buffer.begin(), buffer.begin() + r.jpgSizeBytes);
    JpgLibFree(&r);
    return ok;
}

#if ZT_JPEG_BENCH_TURBO
// A photograph as it was shipped, and its pixels for the encoders.
bool DecodePhoto(Picture *picture)
{
    tjhandle decompressor = tjInitDecompress();
    int sampling, colourspace;
    // A pitch of 0 means rows of width x 3 bytes for TJPF_RGB.
    bool ok = tjDecompressHeader3(decompressor, picture->jpeg.data(), picture->jpeg.size(), &picture->width,
                                  &picture->height, &sampling, &colourspace) == 0;
    if (ok) {
        picture->turboSampling = sampling;
        picture->rgb.resize((size_t)picture->width * picture->height * 3);
        ok = tjDecompress2(decompressor, picture->jpeg.data(), picture->jpeg.size(), picture->rgb.data(),
                           picture->width, 0, picture->height, TJPF_RGB, 0) == 0;
    }
    tjDestroy(decompressor);
    return ok;
}

// A made picture coded by libjpeg-turbo at the benchmark's quality.
bool EncodeMade(Picture *picture)
{
    tjhandle compressor = tjInitCompress();
    unsigned char *jpeg = nullptr;
    unsigned long size = 0;
    bool ok = tjCompress2(compressor, picture->rgb.data(), picture->width, 0, picture->height, TJPF_RGB, &jpeg,
                          &size, picture->turboSampling, Quality, 0) == 0;
    if (ok)
        picture->jpeg.assign(jpeg, jpeg + size);
    // tjCompress2 allocated the stream, so it is freed with tjFree after it has been copied.
    tjFree(jpeg);
    tjDestroy(compressor);
    return ok;
}
#else
bool DecodePhoto(Picture *picture)
{
    JPEG_IMAGE_PROPS r;
    bool ok = JpgLibInit(&r) == 0;
    r.jpgBytes = picture->jpeg.data();
    r.jpgSizeBytes = (int)picture->jpeg.size();
    ok = ok && JpgLibRead(&r, JPG_READ_HEADER_MEMORY) == 0;
    if (ok) {
        picture->width = r.jpgWidth;
        picture->height = r.jpgHeight;
        const JpgFrameComponent &luma = r.props.components[0];
        // Read from the first component's sampling factors: 2 x 2 is 4:2:0, a horizontal 2 alone
        // is 4:2:2, anything else is 4:4:4, and a single channel is gray.
        picture->turboSampling = r.jpgChannels == 1 ? TJSAMP_GRAY
                                 : luma.h == 2 && luma.v == 2 ? TJSAMP_420
                                 : luma.h == 2                ? TJSAMP_422
                                                              : TJSAMP_444;
        picture->rgb.resize((size_t)picture->width * picture->height * 3);
        r.dibPixels = picture->rgb.data();
        r.dibWidth = picture->width;
        r.dibHeight = picture->height;
        r.dibChannels = 3;
        r.dibColour = JPG_COLOUR_RGB;
        ok = JpgLibRead(&r, JPG_READ_IMAGE_MEMORY) == 0;
    }
    JpgLibFree(&r);
    return ok;
}

bool EncodeMade(Picture *picture)
{
    // Without libjpeg-turbo, our own baseline encode makes the stream.
    return OurEncode(*picture, false, &picture->jpeg);
}
#endif

bool LoadPhoto(const char *path, Picture *picture)
{
    if (!ReadFile(path, &picture->jpeg) || !DecodePhoto(picture))
        return false;
    const char *base = strrchr(path, '/');
    char name[96];
    // The base name after the last '/' is cut to 40 characters and followed by size and sampling;
    // " prog" marks a photograph that was shipped progressive.
    snprintf(name, sizeof name, "%.40s %dx%d %s%s", base ? base + 1 : path, picture->width, picture->height,
             SamplingName(picture->turboSampling), IsProgressive(picture->jpeg) ? " prog" : "");
    picture->name = name;
    return OurEncode(*picture, true, &picture->progressive);
}

bool MakePicture(const char *kind, int width, int height, int sampling, Picture *picture)
{
    picture->width = width;
    picture->height = height;
    picture->turboSampling = sampling;
    // "smooth" picks the gradient; any other kind gets the noisy, shaded picture.
    picture->rgb = strcmp(kind, "smooth") == 0 ? SmoothPicture(width, height) : PhotoStandIn(width, height);
    char name[96];
    snprintf(name, sizeof name, "made %s %dx%d %s", kind, width, height, SamplingName(sampling));
    picture->name = name;
    return EncodeMade(picture) && OurEncode(*picture, true, &picture->progressive);
}

// Debian's mate-backgrounds: baseline 4:2:0, 4:2:2 and 4:4:4 photographs
// from 1.3 to 18 megapixels, two of them progressive.
const char *const Photos[] = {
    "/usr/share/backgrounds/mate/nature/Aqua.jpg",        "/usr/share/backgrounds/mate/nature/TwoWings.jpg",
    "/usr/share/backgrounds/mate/nature/Blinds.jpg",      "/usr/share/backgrounds/mate/nature/Wood.jpg",
    "/usr/share/backgrounds/mate/desktop/GreenTraditional.jpg",
    "/usr/share/backgrounds/mate/nature/GreenMeadow.jpg", "/usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg",
};
// Counts photographs that loaded, not entries of the list; missing files are skipped.
const int QuickPhotos = 2;

} // namespace

int main(int argc, char **argv)
{
#if ZT_JPEG_BENCH_TURBO
    // With the worker argument first, the process runs as the plain C worker and does none of the
    // work below.
    if (argc > 1 && strcmp(argv[1], PlainTurboWorkerArgument) == 0)
        return PlainTurboWorkerMain();
#endif
    int rounds = 5;
    bool quick = false;
    // "--quick" may appear anywhere; each positive number sets the rounds, so the last one wins.
    // Anything else is ignored.
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--quick") == 0)
            quick = true;
        else if (atoi(argv[i]) > 0)
            rounds = atoi(argv[i]);
    }
    PlainTurbo worker;
#if ZT_JPEG_BENCH_TURBO
    // This process is the SIMD side whatever the caller's environment says.
    unsetenv("JSIMD_FORCENONE");
    unsetenv("JSIMD_FORCESSE2");
    unsetenv("JSIMD_FORCEAVX2");
    // Started after the variables are cleared.
    if (!StartPlainTurbo(&worker)) {
        fprintf(stderr, "could not start the plain C worker\n");
        return 1;
    }
#endif

    std::vector<Picture> pictures;
    int photos = 0;
    for (const char *path : Photos) {
        if (quick && photos == QuickPhotos)
            break;
        Picture picture;
        if (LoadPhoto(path, &picture)) {
            pictures.push_back(picture);
            photos++;
        }
    }
    if (photos == 0)
        printf("no photographs of mate-backgrounds found (./dev installs them); made pictures only\n");
    struct Made {
        const char *kind;
        int width, height, sampling;
    };
    const Made made[] = {{"photo-like", 640, 480, TJSAMP_444},
                         {"photo-like", 2048, 1536, TJSAMP_420},
                         {"photo-like", 6000, 4000, TJSAMP_420},
                         {"smooth", 6000, 4000, TJSAMP_420}};
    for (const Made &m : made) {
        // The list runs from smallest to largest, so the first width over 2048 ends it and both
        // 6000 x 4000 pictures are dropped.
        if (quick && m.width > 2048)
            break;
        Picture picture;
        if (!MakePicture(m.kind, m.width, m.height, m.sampling, &picture))
            return 1;
        pictures.push_back(picture);
    }

    // Read before the report line below asks for this processor's type.
    JpgReadCpuInfo();
#if defined(_WIN32)
    const char *clock = "the performance counter's time";
#else
    const char *clock = "processor time";
#endif
    printf("quality %d, median of %d rounds of %s; this processor's own type is %d\n", Quality, rounds, clock,
           JpgCpuTypeFor(JpgGetCpuInfo(), -1));
    PrintHeader();
    std::vector<Row> rows;
    for (const Picture &picture : pictures) {
        size_t pixels = (size_t)picture.width * picture.height * 3;
        OurPixels.resize(pixels);
        // Big enough for the decoded pixels, and for an encode with 64 KiB to spare.
        OurJpeg.resize(pixels + 65536);
#if ZT_JPEG_BENCH_TURBO
        // The worker keeps its last input: the baseline stream serves the first three decodes,
        // then the progressive stream and the pixels are sent where the enum's order reaches them.
        if (!SendPlainTurboInput(&worker, picture.jpeg))
            return 1;
#endif
        for (int operation = 0; operation < OperationCount; operation++) {
            // Smoothing is for subsampled chroma only; 4:4:4 has none.
            if (operation == DECODE_SMOOTH && picture.turboSampling == TJSAMP_444)
                continue;
#if ZT_JPEG_BENCH_TURBO
            if ((operation == DECODE_PROGRESSIVE && !SendPlainTurboInput(&worker, picture.progressive)) ||
                (operation == ENCODE_INT && !SendPlainTurboInput(&worker, picture.rgb)))
                return 1;
#endif
            Row row;
            // A failed run ends the whole benchmark with 1 rather than leaving a gap in the table.
            if (!TimeRow(picture, operation, rounds, &worker, &row))
                return 1;
            rows.push_back(row);
            PrintRow(row);
        }
    }
#if ZT_JPEG_BENCH_TURBO
    PrintWorst(rows);
    // Stopped only after every row has been timed.
    StopPlainTurbo(&worker);
#endif
    return 0;
}
