// The screenshot's deflate encoder on any bytes and any hints: zlib's inflate must read the
// stream back to exactly those bytes, checksum and all, within the bound it promised.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/render/row_deflate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first two bytes pick the hints (a row of up to 40,000 bytes, pixels of 0 to 7);
    // the rest, repeated up to eight times, is what is compressed, so long matches come up.
    if (size < 2) return 0;
    const std::size_t rowBytes = 1 + std::size_t(data[0]) * 157;
    const std::size_t pixelBytes = data[1] & 7;
    const std::size_t times = 1 + (data[1] >> 5);
    std::vector<unsigned char> in;
    for (std::size_t k = 0; k < times; ++k) in.insert(in.end(), data + 2, data + size);

    std::vector<unsigned char> out(qv::deflateRowsBound(in.size()));
    const std::size_t n = qv::deflateRows(in.data(), in.size(), rowBytes, pixelBytes, out.data());
    if (n > out.size()) __builtin_trap();

    std::vector<unsigned char> back(in.size() + 1);
    uLongf got = uLongf(back.size());
    if (uncompress(back.data(), &got, out.data(), uLong(n)) != Z_OK) __builtin_trap();
    if (got != in.size() || (got && std::memcmp(back.data(), in.data(), got) != 0))
        __builtin_trap();
    return 0;
}
