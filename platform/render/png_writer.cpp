#include "platform/render/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

namespace qv {

namespace {

using Bytes = std::vector<unsigned char>;

std::uint32_t pixelAt(const unsigned char* row, int x) {
    std::uint32_t p;
    std::memcpy(&p, row + x * 4, 4);
    return p;
}

bool opaque(const unsigned char* pixels, int w, int h, int stride) {
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = pixels + std::ptrdiff_t(y) * stride;
        std::uint32_t all = 0xffffffffu;
        for (int x = 0; x < w; ++x) all &= pixelAt(row, x);
        if ((all >> 24) != 0xff) return false;
    }
    return true;
}

struct Image {
    const unsigned char* pixels;
    int w, h, stride;
    bool rgb;  // opaque: written without alpha
    size_t rowBytes() const { return 1 + size_t(w) * (rgb ? 3 : 4); }
};

// One row as PNG stores it: its filter byte (none), then the straight colour. Unfiltered
// rows deflate smaller and faster than Sub or Up at the fastest level on a screenshot: flat
// colour repeats every pixel, which deflate matches as well as the runs of zeros a filter
// would leave, and the scenes hold few long gradients.
unsigned char* convertRow(const Image& im, int y, unsigned char* out) {
    const unsigned char* src = im.pixels + std::ptrdiff_t(y) * im.stride;
    *out++ = 0;
    for (int x = 0; x < im.w; ++x) {
        std::uint32_t p = pixelAt(src, x);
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

// A horizontal band of rows, converted and deflated on its own as raw deflate data. All but
// the last band end with a sync flush (on a byte boundary, no final block), so the bands
// laid end to end are one deflate stream; the zlib header and the checksum go around them.
struct Band {
    int y0 = 0, y1 = 0;
    bool last = false;
    Bytes out;
    uLong adler = 1;    // of this band's row bytes alone
    size_t length = 0;  // how many row bytes
    bool ok = false;
};

void compressBand(const Image& im, Band& band) {
    z_stream z{};
    // Level 1 with the default strategy: on a screenshot as fast as the run-length one and
    // far smaller; memory level 8, as fast as 9 here.
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    const size_t rowBytes = im.rowBytes();
    band.length = rowBytes * size_t(band.y1 - band.y0);
    band.out.resize(deflateBound(&z, uLong(band.length)) + 64);
    z.next_out = band.out.data();
    z.avail_out = uInt(band.out.size());

    auto pump = [&](int flush) {
        for (;;) {
            if (z.avail_out == 0) {
                size_t used = z.total_out;
                band.out.resize(band.out.size() * 2);
                z.next_out = band.out.data() + used;
                z.avail_out = uInt(band.out.size() - used);
            }
            int rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) return false;
            if (flush == Z_FINISH ? rc == Z_STREAM_END : z.avail_in == 0 && z.avail_out != 0)
                return true;
        }
    };

    // Rows go through one small buffer that stays in cache while deflate reads it.
    const int chunkRows = int(std::max<size_t>(1, 32768 / rowBytes));
    Bytes rows(rowBytes * size_t(chunkRows));
    bool ok = true;
    for (int y = band.y0; ok && y < band.y1; y += chunkRows) {
        int n = std::min(chunkRows, band.y1 - y);
        unsigned char* end = rows.data();
        for (int r = 0; r < n; ++r) end = convertRow(im, y + r, end);
        uInt len = uInt(end - rows.data());
        band.adler = adler32(band.adler, rows.data(), len);
        z.next_in = rows.data();
        z.avail_in = len;
        bool bandEnd = y + n == band.y1;
        ok = pump(!bandEnd ? Z_NO_FLUSH : band.last ? Z_FINISH : Z_SYNC_FLUSH);
    }
    band.out.resize(z.total_out);
    deflateEnd(&z);
    band.ok = ok;
}

// Bands of at least 64 rows, at most four: the count follows the image alone, so the same
// pixels give the same file on any machine.
std::vector<Band> bandsFor(int h) {
    int n = std::clamp(h / 64, 1, 4);
    std::vector<Band> bands(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        bands[size_t(i)].y0 = int(std::int64_t(h) * i / n);
        bands[size_t(i)].y1 = int(std::int64_t(h) * (i + 1) / n);
    }
    bands.back().last = true;
    return bands;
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
    uLong crc = crc32(0, out.data() + start + 4, uInt(out.size() - start - 4));
    put32(out, std::uint32_t(crc));
}

}  // namespace

bool writeFastPng(const std::string& path, const unsigned char* pixels, int w, int h, int stride) {
    // Within PNG's limit on a chunk's length, rows' filter bytes included.
    if (w <= 0 || h <= 0 || !pixels || std::int64_t(w) * h > (std::int64_t(1) << 28)) return false;
    if (stride < w * 4) return false;
    const Image im{pixels, w, h, stride, opaque(pixels, w, h, stride)};

    // The bands after the first are deflated on threads of their own while this one does the
    // first: a screenshot is taken while a run waits for it.
    std::vector<Band> bands = bandsFor(h);
    std::vector<std::thread> workers;
    for (size_t i = 1; i < bands.size(); ++i) {
        try {
            workers.emplace_back(compressBand, std::cref(im), std::ref(bands[i]));
        } catch (const std::system_error&) {
            compressBand(im, bands[i]);  // no thread to be had: do it here
        }
    }
    compressBand(im, bands[0]);
    for (auto& t : workers) t.join();

    size_t deflated = 0;
    uLong adler = bands[0].adler;
    for (size_t i = 0; i < bands.size(); ++i) {
        if (!bands[i].ok) return false;
        deflated += bands[i].out.size();
        if (i > 0) adler = adler32_combine(adler, bands[i].adler, z_off_t(bands[i].length));
    }

    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes file(kSignature, kSignature + 8);
    file.reserve(8 + 25 + 12 + 2 + deflated + 4 + 12);
    chunk(file, "IHDR", [&](Bytes& out) {
        put32(out, std::uint32_t(w));
        put32(out, std::uint32_t(h));
        // 8 bits a sample, RGB (2) or RGBA (6), deflate, adaptive filters, not interlaced.
        const unsigned char rest[5] = {8, static_cast<unsigned char>(im.rgb ? 2 : 6), 0, 0, 0};
        out.insert(out.end(), rest, rest + 5);
    });
    chunk(file, "IDAT", [&](Bytes& out) {
        out.push_back(0x78);  // deflate, 32 KB window
        out.push_back(0x01);  // fastest level, no dictionary; the pair checks as a multiple of 31
        for (const Band& b : bands) out.insert(out.end(), b.out.begin(), b.out.end());
        put32(out, std::uint32_t(adler));
    });
    chunk(file, "IEND", [](Bytes&) {});

    // One write of the whole file.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace qv
