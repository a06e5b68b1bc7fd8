#include "platform/render/blend.h"

#include <cstddef>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QV_BLEND_AVX2 1
#endif

namespace qv {

#ifdef QV_BLEND_AVX2
namespace {

// Four pixels widened to 16-bit lanes (two in each 128-bit half).
__attribute__((target("avx2"))) inline __m256i overHalf(__m256i s16, __m256i d16) {
    const __m256i lowBytes = _mm256_set1_epi16(0x00ff);
    __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xff), 0xff);
    a = _mm256_xor_si256(a, lowBytes);  // 255 - alpha
    __m256i t = _mm256_adds_epu16(_mm256_mullo_epi16(d16, a), _mm256_set1_epi16(0x0080));
    t = _mm256_mulhi_epu16(t, _mm256_set1_epi16(0x0101));
    return _mm256_adds_epu8(s16, t);
}

// Eight pixels: the steps of pixman's SSE2 OVER (16-bit lanes: d * (255 - a), + 0x80,
// * 0x101 >> 16, + s saturated), on twice as many at once. Wholly clear source pixels leave
// the destination as it is and wholly opaque ones replace it, as the arithmetic would.
__attribute__((target("avx2"))) void overRowAvx2(const std::uint32_t* s, std::uint32_t* d, int w) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaBytes = _mm256_set1_epi32(int(0xff000000u));
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        if (_mm256_testz_si256(sv, sv)) continue;
        if (_mm256_testc_si256(sv, alphaBytes)) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), sv);
            continue;
        }
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
        const __m256i lo = overHalf(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero));
        const __m256i hi = overHalf(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_packus_epi16(lo, hi));
    }
    if (x < w) {
        // The last one to seven pixels through masked loads and stores: what lies past the
        // row is neither read nor written.
        const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(w - x), lane);
        const __m256i sv = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + x), mask);
        const __m256i dv = _mm256_maskload_epi32(reinterpret_cast<const int*>(d + x), mask);
        const __m256i lo = overHalf(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero));
        const __m256i hi = overHalf(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero));
        _mm256_maskstore_epi32(reinterpret_cast<int*>(d + x), mask, _mm256_packus_epi16(lo, hi));
    }
}

}  // namespace
#endif

bool blendOverAvailable() {
#ifdef QV_BLEND_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

bool blendOver(const std::uint32_t* src, int srcStride, std::uint32_t* dst, int dstStride, int w,
               int h) {
#ifdef QV_BLEND_AVX2
    if (!blendOverAvailable()) return false;
    const auto* s = reinterpret_cast<const unsigned char*>(src);
    auto* d = reinterpret_cast<unsigned char*>(dst);
    for (int y = 0; y < h; ++y)
        overRowAvx2(reinterpret_cast<const std::uint32_t*>(s + std::ptrdiff_t(y) * srcStride),
                    reinterpret_cast<std::uint32_t*>(d + std::ptrdiff_t(y) * dstStride), w);
    return true;
#else
    (void)src, (void)srcStride, (void)dst, (void)dstStride, (void)w, (void)h;
    return false;
#endif
}

}  // namespace qv
