// The screenshot's deflate encoder against zlib's inflate: every stream must inflate, with
// its checksum, to exactly the bytes given, whatever they are.
#include "platform/render/row_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv {
namespace {

using Bytes = std::vector<unsigned char>;

struct Lcg {
    std::uint32_t s;
    std::uint32_t next() { return (s = s * 1103515245u + 12345u) >> 8; }
};

Bytes compress(const Bytes& in, size_t rowBytes, size_t pixelBytes) {
    Bytes out(deflateRowsBound(in.size()), 0xee);
    const size_t n = deflateRows(in.data(), in.size(), rowBytes, pixelBytes, out.data());
    EXPECT_LE(n, out.size());
    out.resize(n);
    return out;
}

// What zlib reads back; fails the test when it cannot, or when anything follows the stream.
Bytes inflated(const Bytes& z, size_t expect) {
    Bytes out(expect + 1);
    z_stream s{};
    EXPECT_EQ(inflateInit(&s), Z_OK);
    s.next_in = const_cast<unsigned char*>(z.data());
    s.avail_in = uInt(z.size());
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    EXPECT_EQ(inflate(&s, Z_FINISH), Z_STREAM_END) << (s.msg ? s.msg : "");
    EXPECT_EQ(s.avail_in, 0u) << "bytes after the stream";
    out.resize(s.total_out);
    inflateEnd(&s);
    return out;
}

// Image rows as the PNG writer hands them over: a filter byte of 0, then the pixels.
Bytes rows(int w, int h, size_t pixelBytes, const std::function<std::uint32_t(int, int)>& px) {
    Bytes out;
    for (int y = 0; y < h; ++y) {
        out.push_back(0);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = px(x, y);
            for (size_t k = 0; k < pixelBytes; ++k) out.push_back((v >> (8 * k)) & 0xff);
        }
    }
    return out;
}

struct Case {
    std::string name;
    Bytes data;
    size_t rowBytes, pixelBytes;
};

std::vector<Case> cases() {
    std::vector<Case> out;
    out.push_back({"empty", {}, 1, 3});
    out.push_back({"one byte", {42}, 1, 3});
    out.push_back({"three bytes", {7, 7, 7}, 1, 1});
    out.push_back({"one run", Bytes(100000, 0x33), 2401, 3});
    for (size_t n : {size_t(100), size_t(65535), size_t(65536), size_t(2000003)}) {
        Lcg r{unsigned(n)};
        Bytes noise(n);
        for (auto& b : noise) b = static_cast<unsigned char>(r.next());
        out.push_back({"noise " + std::to_string(n), noise, 301, 3});
    }
    // Few symbols, very unequal counts (doubling from one to the next): the best code of
    // its literals is deeper than deflate's 15 bits and must be cut down.
    {
        Bytes skew;
        for (int sym = 0; sym < 20; ++sym) skew.insert(skew.end(), size_t(1) << sym, 200 + sym);
        Lcg r{99};
        for (size_t k = skew.size(); k > 1; --k) std::swap(skew[k - 1], skew[r.next() % k]);
        out.push_back({"skewed symbols", skew, 1000003, 0});
    }
    // Pictures: flat areas, gradients, a repeating pattern, noise, a translucent ramp.
    auto scene = [](int x, int y) -> std::uint32_t {
        if (y < 20) return 0x203040;
        if (x < 50) return std::uint32_t(x * 5) << 8 | std::uint32_t(y);
        if (x < 120) return ((x / 4 + y / 3) % 5) * 0x101010u;
        Lcg r{std::uint32_t(x * 7919 + y)};
        return r.next() & 0xffffff;
    };
    out.push_back({"scene rgb", rows(163, 97, 3, scene), 1 + 163 * 3, 3});
    out.push_back({"scene rgba",
                   rows(163, 97, 4,
                        [&](int x, int y) { return scene(x, y) | std::uint32_t(x & 0xff) << 24; }),
                   1 + 163 * 4, 4});
    out.push_back({"one row", rows(999, 1, 3, scene), 1 + 999 * 3, 3});
    out.push_back({"one column", rows(1, 300, 3, scene), 4, 3});
    // Rows farther apart than deflate's window: the row above is out of reach.
    out.push_back({"wide rows", rows(12000, 3, 3, [](int x, int) { return std::uint32_t(x % 97); }),
                   1 + 12000 * 3, 3});
    // A screenshot's worth of tokens in several blocks, matches of every length and
    // distance class among them.
    out.push_back(
        {"many blocks",
         rows(800, 480, 3,
              [](int x, int y) { return std::uint32_t((x * x + y * 3) / 7 % 251) * 0x010203u; }),
         2401, 3});
    // Wrong hints still give a correct stream.
    out.push_back({"wrong hints", rows(64, 64, 3, scene), 7, 5});
    return out;
}

TEST(RowDeflate, InflatesToTheBytesGiven) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Bytes z = compress(c.data, c.rowBytes, c.pixelBytes);
        ASSERT_GE(z.size(), 6u);  // header, one block at least, checksum
        EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0) << "zlib header check";
        EXPECT_EQ(inflated(z, c.data.size()), c.data);
    }
}

TEST(RowDeflate, IsSmallOnPicturesAndNeverMuchBiggerThanItsInput) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const Bytes z = compress(c.data, c.rowBytes, c.pixelBytes);
        // A stored block costs 5 bytes, zlib's own frame 6.
        EXPECT_LE(z.size(), c.data.size() + 5 * (c.data.size() / 32768 + 1) + 6 + 1);
    }
    const Bytes flat = rows(800, 480, 3, [](int, int) { return 0x405060u; });
    EXPECT_LT(compress(flat, 2401, 3).size(), flat.size() / 200);
}

TEST(RowDeflate, TheSameBytesGiveTheSameStream) {
    // A stream is compared byte for byte by tests that take two screenshots; scratch kept
    // from a different image before must not show.
    const Bytes a = rows(200, 50, 3, [](int x, int y) { return std::uint32_t(x * y); });
    const Bytes first = compress(a, 601, 3);
    compress(rows(300, 90, 4, [](int x, int) { return std::uint32_t(x); }), 1201, 4);
    EXPECT_EQ(compress(a, 601, 3), first);
}

}  // namespace
}  // namespace qv
