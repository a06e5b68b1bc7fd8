#include "platform/render/png_writer.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/render/row_deflate.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace qv {

namespace {

using Bytes = std::vector<unsigned char>;

std::uint32_t pixelAt(const unsigned char* row, int x) {
    std::uint32_t p;
    std::memcpy(&p, row + x * 4, 4);
    return p;
}

struct Image {
    const unsigned char* pixels;
    int w, h, stride;
    bool rgb;  // opaque: written without alpha
    size_t rowBytes() const { return 1 + size_t(w) * (rgb ? 3 : 4); }
};

// One row as PNG stores it: its filter byte (none), then the straight colour. Unfiltered
// rows deflate faster than Sub or Up rows on a screenshot, and within a few per cent of
// their size: flat colour repeats every pixel, which the encoder matches as well as the
// runs of zeros a filter would leave, and the scenes hold few long gradients.
// `all` gathers the AND of every pixel, so the caller learns whether the image was opaque.
unsigned char* convertRow(const Image& im, int y, unsigned char* out, std::uint32_t& all) {
    const unsigned char* src = im.pixels + std::ptrdiff_t(y) * im.stride;
    *out++ = 0;
    for (int x = 0; x < im.w; ++x) {
        std::uint32_t p = pixelAt(src, x);
        all &= p;
        unsigned a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        if (!im.rgb) {
            // Straight colour from premultiplied, rounded as cairo's own writer does.
            if (a == 0) {
                r = g = b = 0;
            } else if (a != 0xff) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
        }
        *out++ = static_cast<unsigned char>(r);
        *out++ = static_cast<unsigned char>(g);
        *out++ = static_cast<unsigned char>(b);
        if (!im.rgb) *out++ = static_cast<unsigned char>(a);
    }
    return out;
}

// The opaque case in one pass: each row's filter byte and its colour as RGB, with every
// pixel's alpha AND-ed on the way. Returns whether all of them were opaque; when not, the
// rows are written again with alpha. A stage frame always is opaque, so this is the path a
// screenshot takes, and one read of the frame instead of two.
bool convertOpaque(const Image& im, unsigned char* out);

#if defined(__x86_64__) || defined(__i386__)
#define QV_PNG_SSSE3 1
// Four pixels at a time by a byte shuffle (BGRA in memory to RGB), a sixth of the scalar
// loop's time on a frame. Each store writes 16 bytes and keeps 12: the vector loop stops a
// pixel short of the row's end, so the extra byte lands on the next row's filter byte (written
// after it) or, on the last row, on the one byte of slack past the rows.
__attribute__((target("ssse3"))) bool convertOpaqueSsse3(const Image& im, unsigned char* out) {
    const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    __m128i all = _mm_set1_epi32(-1);
    std::uint32_t rest = 0xffffffffu;
    for (int y = 0; y < im.h; ++y) {
        const unsigned char* src = im.pixels + std::ptrdiff_t(y) * im.stride;
        *out++ = 0;
        int x = 0;
        for (; x + 5 <= im.w; x += 4) {
            __m128i v;
            std::memcpy(&v, src + x * 4, sizeof v);
            all = _mm_and_si128(all, v);
            const __m128i rgb = _mm_shuffle_epi8(v, order);
            std::memcpy(out, &rgb, sizeof rgb);
            out += 12;
        }
        for (; x < im.w; ++x) {
            const std::uint32_t p = pixelAt(src, x);
            rest &= p;
            *out++ = static_cast<unsigned char>(p >> 16);
            *out++ = static_cast<unsigned char>(p >> 8);
            *out++ = static_cast<unsigned char>(p);
        }
    }
    std::uint32_t lanes[4];
    std::memcpy(lanes, &all, sizeof lanes);
    return ((rest & lanes[0] & lanes[1] & lanes[2] & lanes[3]) >> 24) == 0xff;
}
#endif

bool convertOpaque(const Image& im, unsigned char* out) {
#ifdef QV_PNG_SSSE3
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) return convertOpaqueSsse3(im, out);
#endif
    std::uint32_t all = 0xffffffffu;
    for (int y = 0; y < im.h; ++y) out = convertRow(im, y, out, all);
    return (all >> 24) == 0xff;
}

void store32(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

void put32(Bytes& out, std::uint32_t v) {
    out.resize(out.size() + 4);
    store32(out.data() + out.size() - 4, v);
}

// Appends a chunk whose data `fill` appends: length, type, data, then the CRC of type and data.
template <class Fill>
void chunk(Bytes& out, const char* type, Fill fill) {
    size_t start = out.size();
    put32(out, 0);
    out.insert(out.end(), type, type + 4);
    fill(out);
    store32(out.data() + start, std::uint32_t(out.size() - start - 8));
    put32(out, libdeflate_crc32(0, out.data() + start + 4, out.size() - start - 4));
}

// What one shot needs, kept for the next on the same thread: a screenshot series writes
// images of one size, and fresh buffers of megabytes cost page faults every time.
struct Scratch {
    Bytes rows, file;
    // Left uninitialised: only the bytes deflate writes are ever touched.
    std::unique_ptr<unsigned char[]> packed;
    size_t packedSize = 0;
};

}  // namespace

bool writeFastPng(const std::string& path, const unsigned char* pixels, int w, int h, int stride) {
    // Within PNG's limit on a chunk's length, rows' filter bytes included.
    if (w <= 0 || h <= 0 || !pixels || std::int64_t(w) * h > (std::int64_t(1) << 28)) return false;
    if (stride < w * 4) return false;
    Image im{pixels, w, h, stride, true};

    thread_local Scratch scratch;
    size_t length = im.rowBytes() * size_t(h);
    scratch.rows.resize(length + 1);
    if (!convertOpaque(im, scratch.rows.data())) {
        im.rgb = false;
        length = im.rowBytes() * size_t(h);
        scratch.rows.resize(length);
        unsigned char* end = scratch.rows.data();
        std::uint32_t all = 0;
        for (int y = 0; y < h; ++y) end = convertRow(im, y, end, all);
    }
    const size_t bound = deflateRowsBound(length);

    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes& file = scratch.file;
    file.assign(kSignature, kSignature + 8);
    chunk(file, "IHDR", [&](Bytes& out) {
        put32(out, std::uint32_t(w));
        put32(out, std::uint32_t(h));
        // 8 bits a sample, RGB (2) or RGBA (6), deflate, adaptive filters, not interlaced.
        const unsigned char rest[5] = {8, static_cast<unsigned char>(im.rgb ? 2 : 6), 0, 0, 0};
        out.insert(out.end(), rest, rest + 5);
    });
    // Compressed into a buffer that only grows and is never cleared: sizing the file for the
    // bound would clear a megabyte each time.
    if (scratch.packedSize < bound) {
        scratch.packed.reset(new unsigned char[bound]);
        scratch.packedSize = bound;
    }
    const size_t n = deflateRows(scratch.rows.data(), length, im.rowBytes(), im.rgb ? 3 : 4,
                                 scratch.packed.get());
    file.reserve(8 + 25 + 12 + n + 12);
    chunk(file, "IDAT", [&](Bytes& out) {
        // A zlib stream: header, deflate data, checksum.
        out.insert(out.end(), scratch.packed.get(), scratch.packed.get() + n);
    });
    chunk(file, "IEND", [](Bytes&) {});

    // One write of the whole file.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace qv
