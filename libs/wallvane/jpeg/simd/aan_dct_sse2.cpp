// The fast (AAN) forward transform on 128-bit registers: the 16-bit steps
// of the MMX passes, eight lanes at a time, so that the coefficients are
// exactly theirs, with one transpose of the whole block each way instead of
// four of quarters.
#include <emmintrin.h>

#include "aan_words.h"
#include "jpeg_simd.h"

namespace {

using aan16::Forward8;
using aan16::Inverse8;

// Rows become lanes and lanes rows.
inline void Transpose(__m128i x[8])
{
    __m128i a[8], b[8];
    for (int i = 0; i < 4; i++) {
        a[2 * i] = _mm_unpacklo_epi16(x[2 * i], x[2 * i + 1]);
        a[2 * i + 1] = _mm_unpackhi_epi16(x[2 * i], x[2 * i + 1]);
    }
    for (int i = 0; i < 2; i++) {
        // Columns 0 to 3 of four rows come from the even a, 4 to 7 from the odd.
        b[4 * i] = _mm_unpacklo_epi32(a[4 * i], a[4 * i + 2]);
        b[4 * i + 1] = _mm_unpackhi_epi32(a[4 * i], a[4 * i + 2]);
        b[4 * i + 2] = _mm_unpacklo_epi32(a[4 * i + 1], a[4 * i + 3]);
        b[4 * i + 3] = _mm_unpackhi_epi32(a[4 * i + 1], a[4 * i + 3]);
    }
    for (int i = 0; i < 4; i++) {
        x[2 * i] = _mm_unpacklo_epi64(b[i], b[i + 4]);
        x[2 * i + 1] = _mm_unpackhi_epi64(b[i], b[i + 4]);
    }
}

inline void LoadRows(const int16_t *block, __m128i x[8])
{
    for (int r = 0; r < 8; r++)
        x[r] = _mm_loadu_si128((const __m128i *)(block + 8 * r));
}

inline void StoreRows(int16_t *block, const __m128i x[8])
{
    for (int r = 0; r < 8; r++)
        _mm_storeu_si128((__m128i *)(block + 8 * r), x[r]);
}

} // namespace

// Rows first, then columns, as the MMX form.
JPG_SIMD_ENTRY void JpgFdctAanSse2(int16_t *block)
{
    __m128i x[8];
    LoadRows(block, x);
    Transpose(x);
    Forward8(x);
    Transpose(x);
    Forward8(x);
    StoreRows(block, x);
}

// Columns first, then rows, as the MMX form: descaled by 16 without
// rounding, level-shifted with saturation and limited to 0..255 by an
// unsigned-saturating pack.
//
// Every product of the butterflies takes zero to zero, so a block of its DC
// term alone, common where the picture is smooth, gives that term in every
// place of both passes: its samples come without them.
JPG_SIMD_ENTRY void JpgIdctAanSse2(int16_t *block)
{
    __m128i x[8];
    LoadRows(block, x);
    __m128i shift = _mm_set1_epi16(128), zero = _mm_setzero_si128();
    __m128i ac = _mm_srli_si128(x[0], 2);
    for (int r = 1; r < 8; r++)
        ac = _mm_or_si128(ac, x[r]);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(ac, zero)) == 0xFFFF) {
        __m128i dc = _mm_set1_epi16(block[0]);
        __m128i bytes = _mm_packus_epi16(_mm_adds_epi16(_mm_srai_epi16(dc, 4), shift), zero);
        __m128i samples = _mm_unpacklo_epi8(bytes, zero);
        for (int r = 0; r < 8; r++)
            x[r] = samples;
        StoreRows(block, x);
        return;
    }
    Inverse8(x);
    Transpose(x);
    Inverse8(x);
    for (int k = 0; k < 8; k += 2) {
        __m128i a = _mm_adds_epi16(_mm_srai_epi16(x[k], 4), shift);
        __m128i b = _mm_adds_epi16(_mm_srai_epi16(x[k + 1], 4), shift);
        __m128i bytes = _mm_packus_epi16(a, b);
        x[k] = _mm_unpacklo_epi8(bytes, zero);
        x[k + 1] = _mm_unpackhi_epi8(bytes, zero);
    }
    Transpose(x);
    StoreRows(block, x);
}
