/*
 * Counts how often each routine-table slot is called while a test reads or writes. CountSlotCalls
 * installs WrapRecord as the AfterTestInit hook, so each record initialised afterwards has its
 * filled slots swapped for trampolines. Each trampoline bumps its slot's counter through the
 * shared Counts pointer and then forwards to the routine it replaced. A trampoline is one template
 * instance per member offset, and it keeps that slot's replaced routine in a static shared by
 * every wrapped table. The smoothing body is wrapped separately and counted as plain or other.
 */
#include "jpeg_slot_calls.h"

#include "jpeg_decoder.h"
#include "jpeg_test_files.h"

namespace {

// Null while not counting; tables that are already wrapped still forward their calls, uncounted.
SlotCalls *Counts = nullptr;

template <size_t Offset, typename F>
struct Counted;

template <size_t Offset, typename R, typename... A>
struct Counted<Offset, R (*)(A...)> {
    static R (*routine)(A...);
    static R Call(A... a)
    {
        if (Counts)
            Counts->calls[SlotNumber(Offset)]++;
        return routine(a...);
    }
};

template <size_t Offset, typename R, typename... A>
R (*Counted<Offset, R (*)(A...)>::routine)(A...) = nullptr;

template <size_t Offset, typename F>
void Wrap(F *slot)
{
    // Empty slots stay null instead of pointing at a trampoline with nothing to call.
    if (!*slot)
        return;
    Counted<Offset, F>::routine = *slot;
    *slot = &Counted<Offset, F>::Call;
}

#define WRAP(member) Wrap<offsetof(JpgDispatch, member)>(&d->member)

void WrapFixedSlots(JpgDispatch *d)
{
    WRAP(mmx_state_clear);
    WRAP(fdct_aan);
    WRAP(fdct_integer);
    WRAP(idct_aan_8x8);
    WRAP(idct_aan_4x4);
    WRAP(idct_aan_2x2);
    WRAP(idct_aan_1x1);
    WRAP(idct_integer_8x8);
    WRAP(idct_integer_4x4);
    WRAP(idct_integer_2x2);
    WRAP(idct_integer_1x1);
    WRAP(out_init);
    WRAP(out_write_bytes);
    WRAP(enc_in_gray);
    WRAP(enc_cc_rgb_ycc_h1v1);
    WRAP(enc_cc_rgb_ycc_h2v1);
    WRAP(enc_cc_rgb_ycc_h2v2);
    WRAP(enc_cc_bgr_ycc_h1v1);
    WRAP(enc_cc_bgr_ycc_h2v1);
    WRAP(enc_cc_bgr_ycc_h2v2);
    WRAP(enc_in_3ch_h1v1);
    WRAP(enc_in_3ch_h2v1);
    WRAP(enc_in_3ch_h2v2);
    WRAP(enc_in_ycbycr_422);
    WRAP(enc_cc_4ch_ycck_h1v1);
    WRAP(enc_cc_4ch_ycck_h2v1);
    WRAP(enc_cc_4ch_ycck_h2v2);
    WRAP(enc_in_4ch_h1v1);
    WRAP(dec_out_gray);
    WRAP(dec_cc_ycc_rgb_h1v1);
    WRAP(dec_cc_ycc_rgb_h2v1);
    WRAP(dec_cc_ycc_rgb_h2v2);
    WRAP(dec_cc_ycc_bgr_h1v1);
    WRAP(dec_cc_ycc_bgr_h2v1);
    WRAP(dec_cc_ycc_bgr_h2v2);
    WRAP(dec_cc_ycc_rgba_h1v1);
    WRAP(dec_cc_ycc_rgba_h2v1);
    WRAP(dec_cc_ycc_rgba_h2v2);
    WRAP(dec_out_3ch_h1v1);
    WRAP(dec_out_3ch_h2v1);
    WRAP(dec_out_3ch_h2v2);
    WRAP(dec_out_3ch_alpha_h1v1);
    WRAP(dec_out_ycbycr_422);
    WRAP(dec_cc_ycck_4ch_h1v1);
    WRAP(dec_cc_ycck_4ch_h2v1);
    WRAP(dec_cc_ycck_4ch_h2v2);
    WRAP(dec_out_4ch_h1v1);
    WRAP(huff_encode_block);
    WRAP(huff_decode_block);
    WRAP(huff_decode_dc_skip_ac);
    WRAP(quant_aan);
    WRAP(quant_integer);
    WRAP(dequant_aan);
    // These wraps come before the copies below, so run_quant and run_dequant hold the trampolines
    // and their calls count under the aan slots.
    WRAP(dequant_integer);
    // The fill's copies of the fast pair, until a scan or a write sets them.
    d->run_quant = d->quant_aan;
    d->run_dequant = d->dequant_aan;
}

void (*SmoothBody)(const JpgSmoothSource *) = nullptr;

void CountedSmoothBody(const JpgSmoothSource *source)
{
    if (Counts)
        (SmoothBody == JpgSmoothMcu ? Counts->smoothPlain : Counts->smoothOther)++;
    SmoothBody(source);
}

void WrapRecord(JPEG_IMAGE_PROPS *record)
{
    WrapFixedSlots(record->props.input.dispatch);
    if (record->props.smoothMcu) {
        SmoothBody = record->props.smoothMcu;
        record->props.smoothMcu = CountedSmoothBody;
    }
}

} // namespace

int SlotNumber(size_t offset)
{
    // Pointer-sized slots are numbered from mmx_state_clear as 1, so a member two pointers past it
    // is slot 3.
    return (int)((offset - offsetof(JpgDispatch, mmx_state_clear)) / sizeof(void *)) + 1;
}

void CountSlotCalls(SlotCalls *calls)
{
    *calls = SlotCalls();
    Counts = calls;
    // Only records initialised after this call are wrapped; the counts start from zero.
    AfterTestInit = WrapRecord;
}

void StopCountingSlotCalls(void)
{
    AfterTestInit = nullptr;
    Counts = nullptr;
}
