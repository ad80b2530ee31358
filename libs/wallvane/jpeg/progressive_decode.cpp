// Progressive scans: every scan adds to the coefficients of the whole image,
// and the bitmap shows them once every component's DC and last AC band are
// at full precision; each scan after that writes again the part it passes.
#include <string.h>

#include "scan_walk.h"

namespace {

int BlocksPerMcu(const JPEG_PROPERTIES *props)
{
    const JpgFrameComponent &last = props->components[props->componentCount - 1];
    return props->componentBlockOffset[props->componentCount - 1] + last.h * last.v;
}

// The whole image's coefficients are kept MCU after MCU, each MCU's blocks
// in frame order as in the MCU buffer.
int16_t *CoefficientBlock(const JPEG_PROPERTIES *props, int component, int blockColumn, int blockRow)
{
    const JpgFrameComponent &fc = props->components[component];
    int mcuColumn = blockColumn / fc.h, mcuRow = blockRow / fc.v;
    size_t mcu = (size_t)mcuRow * props->frameMcusAcross + mcuColumn;
    size_t index = mcu * BlocksPerMcu(props) + props->componentBlockOffset[component] +
                   (blockRow % fc.v) * fc.h + blockColumn % fc.h;
    return props->coefficients + index * 64;
}

bool InSpan(const JpgMcuSpan &span, int column, int row)
{
    return column >= span.firstColumn && column < span.endColumn && row >= span.firstRow && row < span.endRow;
}

int OutputProgressiveMcu(JPEG_PROPERTIES *props, int column, int row, int scale);

// What is kept of each frame MCU row: a scan took bits in it, so its
// coefficients may be other than zero; the bitmap shows its coefficients
// as they are. A row no scan touched has no coefficients and comes out as
// every such row does; a row shown is not output again until a scan
// touches it. Smoothed output mixes each row with its neighbours, so there
// every row goes out every time.
enum { ROW_TOUCHED = 1, ROW_SHOWN = 2 };

bool RowsKept(const JPEG_PROPERTIES *props)
{
    return props->coefficientRows && !props->smoothUpsampling;
}

// A scan took bits in the row.
void TouchRow(JPEG_PROPERTIES *props, int row)
{
    if (!props->coefficientRows)
        return;
    props->coefficientRows[row] = ROW_TOUCHED;
    if (props->flatRow == row)
        props->flatRow = -1;
}

bool TookBits(const JpgBitInput *input, const JpgInputMark &mark)
{
    return input->consumed != mark.consumed || input->bitsHeld != mark.bitsHeld;
}

bool RowShown(const JPEG_PROPERTIES *props, int row)
{
    return RowsKept(props) && (props->coefficientRows[row] & ROW_SHOWN);
}

// The span's MCUs of one row, unless the bitmap shows them already; a row
// without coefficients copies the pixels of one output before.
int OutputRow(JPEG_PROPERTIES *props, const JpgMcuSpan &span, int row, int scale)
{
    if (row < span.firstRow || row >= span.endRow || RowShown(props, row))
        return 0;
    bool kept = RowsKept(props);
    bool flat = kept && row < props->frameMcusDown && !(props->coefficientRows[row] & ROW_TOUCHED);
    if (!(flat && props->flatRow >= 0 &&
          JpgRepeatOutputRows(props, props->frameMcusAcross, props->flatRow, row, row + 1, scale))) {
        for (int column = span.firstColumn; column < span.endColumn; column++) {
            int result = OutputProgressiveMcu(props, column, row, scale);
            if (result < 0)
                return result;
        }
        // A reference for the rows like it: output whole from the bitmap's
        // left edge, and all of its lines inside the bitmap.
        int rows = props->dibHeight < 0 ? -props->dibHeight : props->dibHeight;
        if (flat && span.firstColumn == 0 && (long long)(row + 1) * (8 / scale) * props->vMax <= rows)
            props->flatRow = row;
    }
    if (kept)
        props->coefficientRows[row] |= ROW_SHOWN;
    return 0;
}

int OutputProgressiveMcu(JPEG_PROPERTIES *props, int column, int row, int scale)
{
    if (column >= props->frameMcusAcross || row >= props->frameMcusDown)
        return JpgOutputMcu(props, column, row, scale); // a delayed position
    if (JpgHookTakesCoefficients(props)) {
        for (int c = 0; c < props->componentCount; c++) {
            const JpgFrameComponent &fc = props->components[c];
            for (int by = 0; by < fc.v; by++)
                for (int bx = 0; bx < fc.h; bx++) {
                    int blockColumn = column * fc.h + bx, blockRow = row * fc.v + by;
                    JpgPutBlockInPlane(props, c, blockColumn, blockRow,
                                       CoefficientBlock(props, c, blockColumn, blockRow));
                }
        }
        return 0;
    }
    // The MCU's blocks lie together and in the MCU buffer's order.
    int blocks = BlocksPerMcu(props);
    memcpy(props->mcuBuffer, props->coefficients + ((size_t)row * props->frameMcusAcross + column) * blocks * 64,
           (size_t)blocks * 64 * sizeof(int16_t));
    int16_t *block = props->mcuBuffer;
    for (int c = 0; c < props->componentCount; c++) {
        const JpgFrameComponent &fc = props->components[c];
        for (int b = 0; b < fc.h * fc.v; b++, block += 64)
            props->input.dispatch->run_dequant(block, props->quantTables[fc.tq].values);
    }
    return JpgOutputMcu(props, column, row, scale);
}

// The span of the frame's MCUs that the read writes: the region's, or
// those the bitmap holds (and the delayed ones after them).
void FrameSpan(const JPEG_PROPERTIES *props, int scale, JpgMcuSpan *span)
{
    int size = 8 / scale, width = size * props->hMax, height = size * props->vMax;
    JpgOutputSpan(props, props->frameMcusAcross, props->frameMcusDown, width, height, span);
    if (props->regionInForce || JpgHookTakesCoefficients(props))
        return;
    int rows = props->dibHeight < 0 ? -props->dibHeight : props->dibHeight;
    int across = JpgCeilDiv(props->dibWidth > 0 ? props->dibWidth : 0, width) + props->columnDelay;
    int down = JpgCeilDiv(rows, height) + props->rowDelay;
    if (span->endColumn > across)
        span->endColumn = across;
    if (span->endRow > down)
        span->endRow = down;
}

// One block of a DC scan: the first pass starts the block afresh, later
// passes refine its DC value.
int DecodeDcBlock(JpgBitInput *input, const JpgScan *scan, const JpgScanComponent &sc, int16_t *predictor,
                  int16_t *block)
{
    if (scan->ah != 0)
        return JpgDecodeDcRefine(input, &block[0], scan->al);
    JpgClearBlock(block);
    return JpgDecodeDcFirst(input, sc.dcTable, &block[0], predictor, scan->al);
}

int DecodeDcMcu(JpgBitInput *input, JpgScan *scan, JPEG_PROPERTIES *props, int column, int row)
{
    // An interleaved scan's MCU is the frame's: its blocks lie together.
    int16_t *mcu = props->coefficients + ((size_t)row * props->frameMcusAcross + column) * BlocksPerMcu(props) * 64;
    JpgInputMark mark(input);
    for (int i = 0; i < scan->ns; i++) {
        const JpgScanComponent &sc = scan->components[i];
        int16_t *block = mcu + props->componentBlockOffset[sc.frameIndex] * 64;
        for (int by = 0; by < sc.v; by++)
            for (int bx = 0; bx < sc.h; bx++, block += 64) {
                int result = DecodeDcBlock(input, scan, sc, &scan->dcPredictor[i], block);
                if (result < 0)
                    return result;
            }
    }
    if (TookBits(input, mark))
        TouchRow(props, row);
    return 0;
}

int DecodeDcInterleaved(JpgBitInput *input, JpgScan *scan, JPEG_PROPERTIES *props, int scale,
                        const JpgMcuSpan &span)
{
    bool ready = JpgProgressiveOutputReady(props);
    return JpgRunMcus(
        input, scan, props, props->frameMcusAcross, props->frameMcusDown,
        [&](int column, int row) { return DecodeDcMcu(input, scan, props, column, row); },
        [](int, int) {}, // the coefficients stay as they are
        [&](int column, int row) {
            if (!ready || !InSpan(span, column, row) || RowShown(props, row))
                return 0;
            int result = OutputProgressiveMcu(props, column, row, scale);
            if (column == span.endColumn - 1 && RowsKept(props))
                props->coefficientRows[row] |= ROW_SHOWN;
            return result;
        },
        // Rows that keep their coefficients need no walk where nothing is
        // output, or where the bitmap shows them already.
        [&](int, int first, int end) {
            for (int row = first + props->rowDelay; ready && row < end + props->rowDelay; row++)
                if (row >= span.firstRow && row < span.endRow && !RowShown(props, row))
                    return false;
            return true;
        });
}

// A scan of one component codes its blocks in raster order over that
// component's own grid, whatever the frame's MCUs are; the output follows
// frame MCU row by frame MCU row.
int DecodeSingle(JpgBitInput *input, JpgScan *scan, JPEG_PROPERTIES *props, int scale, const JpgMcuSpan &span)
{
    const JpgScanComponent &sc = scan->components[0];
    int gridAcross = JpgComponentBlocksAcross(props, sc.h);
    int gridDown = JpgComponentBlocksDown(props, sc.v);
    int mcuRows = props->frameMcusDown;
    bool ready = JpgProgressiveOutputReady(props);
    bool stalled = false;
    for (int mcuRow = scan->nextRow; mcuRow < mcuRows; mcuRow++) {
        // A restart inside the row moves the input too, which at worst
        // outputs a row of zeros the long way.
        JpgInputMark rowMark(input);
        for (int by = 0; by < sc.v; by++) {
            int blockRow = mcuRow * sc.v + by;
            if (blockRow >= gridDown)
                break;
            // Across the row the blocks step through each MCU's h blocks
            // of the component, then on to the next MCU.
            int16_t *block = CoefficientBlock(props, sc.frameIndex, 0, blockRow);
            ptrdiff_t nextMcu = (ptrdiff_t)(BlocksPerMcu(props) - sc.h + 1) * 64;
            long long rowStart = (long long)blockRow * gridAcross;
            for (int blockColumn = 0, bx = 0; blockColumn < gridAcross; blockColumn++) {
                if (stalled) {
                    // Up to the restart point of a marker that stopped the
                    // decoding, blocks keep their coefficients (JpgRunMcus)
                    // and are stepped over at once.
                    long long point = JpgResumingMcu(scan, gridAcross, gridDown, rowStart + blockColumn);
                    if (point >= rowStart + gridAcross)
                        break;
                    blockColumn = (int)(point - rowStart);
                    block = CoefficientBlock(props, sc.frameIndex, blockColumn, blockRow);
                    bx = blockColumn % sc.h;
                } else {
                    if (blockColumn > 0)
                        block += ++bx < sc.h ? 64 : (bx = 0, nextMcu);
                    JpgInputMark mark(input);
                    int result;
                    if (scan->ss == 0)
                        result = DecodeDcBlock(input, scan, sc, &scan->dcPredictor[0], block);
                    else if (scan->ah == 0)
                        result = JpgDecodeAcFirst(input, block, sc.acTable, scan->ss, scan->se, scan->al);
                    else
                        result = JpgDecodeAcRefine(input, block, sc.acTable, scan->ss, scan->se, scan->al);
                    if (result < 0)
                        return result;
                    if (input->exhausted)
                        return JPG_ERR_EOF;
                    stalled = mark.Stalled(input);
                }
                if (scan->restartInterval &&
                    JpgCheckRestart(input, scan, gridAcross, gridDown, blockColumn, blockRow) < 0)
                    return JPG_ERR_BAD_RST;
                stalled = stalled && input->pendingMarker;
            }
        }
        if (TookBits(input, rowMark))
            TouchRow(props, mcuRow);
        bool last = mcuRow == mcuRows - 1;
        if (ready) {
            // The row after the last releases the delayed one.
            for (int row = mcuRow; row <= mcuRow + (last ? props->rowDelay : 0); row++) {
                int result = OutputRow(props, span, row, scale);
                if (result < 0)
                    return result;
            }
        }
        if (props->stopRequest && !last && !(props->rowDelay && mcuRow == 0)) {
            props->stopRequest = 0;
            scan->nextColumn = 0;
            scan->nextRow = mcuRow + 1;
            props->progressColumn = props->frameMcusAcross - 1;
            props->progressRow = mcuRow - props->rowDelay;
            return JPG_INTERRUPT_SUCCESS;
        }
    }
    props->stopRequest = 0;
    scan->nextColumn = scan->nextRow = 0;
    return 0;
}

int DecodeProgressive(JpgBitInput *input, JpgScan *scan, JPEG_PROPERTIES *props, int scale)
{
    JpgMcuSpan span;
    FrameSpan(props, scale, &span);
    if (scan->ns == 1)
        return DecodeSingle(input, scan, props, scale, span);
    return DecodeDcInterleaved(input, scan, props, scale, span);
}

} // namespace

bool JpgProgressiveOutputReady(const JPEG_PROPERTIES *props)
{
    return props->dcCounter >= props->componentCount && props->acCounter >= props->componentCount;
}

int JpgDecodeProgressiveScan(JpgBitInput *input, JpgScan *scan, JPEG_PROPERTIES *props, int scale)
{
    return DecodeProgressive(input, scan, props, scale);
}

// A progressive scan cannot be cut short: it is decoded whole, and only the
// output keeps to the region's MCUs. The read ends at the end of the image,
// as a later scan may still refine the region.
int JpgDecodeProgressiveScanRoi(JpgBitInput *input, JpgScan *scan, JPEG_PROPERTIES *props, int scale)
{
    return DecodeProgressive(input, scan, props, scale);
}

int JpgOutputProgressiveImage(JPEG_PROPERTIES *props, int scale)
{
    if (!props->coefficients)
        return 0;
    JpgMcuSpan span;
    FrameSpan(props, scale, &span);
    for (int row = span.firstRow; row < span.endRow; row++) {
        int result = OutputRow(props, span, row, scale);
        if (result < 0)
            return result;
    }
    return 0;
}
