#include "object_db/adler32.h"

#ifdef __SSE2__
#include <emmintrin.h>
#else
#include <zlib.h>
#endif

namespace bt {

namespace {

constexpr uint32_t kModulus = 65521;
// The most bytes whose sums in 32-bit lanes cannot overflow before they are reduced.
constexpr size_t kMostUnreduced = 5552;

} // namespace

uint32_t adler32_of(const char* data, size_t size)
{
#ifdef __SSE2__
    // Wide enough for a chunk's sums before they are reduced.
    uint64_t a = 1;
    uint64_t b = 0;
    const __m128i zero = _mm_setzero_si128();
    // Each byte of a step of sixteen adds to `b` once for itself and once for every byte after it.
    const __m128i firstWeights = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i lastWeights = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    while (size > 0) {
        size_t chunk = size < kMostUnreduced ? size : kMostUnreduced;
        size -= chunk;
        const size_t steps = chunk / 16;
        __m128i sums = zero;         // of the bytes
        __m128i sumsBefore = zero;   // of `sums` before each step
        __m128i weighted = zero;
        for (size_t k = 0; k < steps; ++k, data += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
            sumsBefore = _mm_add_epi32(sumsBefore, sums);
            sums = _mm_add_epi32(sums, _mm_sad_epu8(bytes, zero));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), firstWeights));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), lastWeights));
        }
        auto total = [](__m128i v) {
            v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
            v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
            return uint64_t(uint32_t(_mm_cvtsi128_si32(v)));
        };
        b += steps * 16 * a + 16 * total(sumsBefore) + total(weighted);
        a += total(sums);
        for (chunk -= steps * 16; chunk > 0; --chunk) {
            a += uint8_t(*data++);
            b += a;
        }
        a %= kModulus;
        b %= kModulus;
    }
    return uint32_t(b << 16 | a);
#else
    return uint32_t(adler32(1, reinterpret_cast<const Bytef*>(data), uInt(size)));
#endif
}

} // namespace bt
