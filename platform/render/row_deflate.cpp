#include "platform/render/row_deflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qv {

namespace {

constexpr int kLitLenSymbols = 286, kDistSymbols = 30, kCodeLengthSymbols = 19;
constexpr size_t kMinMatch = 3, kMaxMatch = 258, kWindow = 32768;
// Tokens a block holds before its codes are made and it is written: big enough that a
// block's header is a small part of it, small enough to follow a scene's changes of look.
constexpr size_t kBlockTokens = 65535;
constexpr int kHashBits = 15;

constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                           15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                           67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistBase[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                         6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order the code-length code's own lengths are written in.
constexpr std::uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                               11, 4,  12, 3, 13, 2, 14, 1, 15};

// Which of the 29 length slots and 30 distance slots a value falls in.
struct Slots {
    std::array<std::uint8_t, kMaxMatch + 1> length{};
    std::array<std::uint8_t, 512> dist{};  // distance-1 below 256; else 256 + (distance-1) >> 7
    Slots() {
        for (int s = 0; s < 29; ++s) {
            const int end = s + 1 < 29 ? kLengthBase[s + 1] : kMaxMatch + 1;
            for (int l = kLengthBase[s]; l < end && l <= int(kMaxMatch); ++l)
                length[size_t(l)] = std::uint8_t(s);
        }
        length[kMaxMatch] = 28;
        for (int s = 0; s < 30; ++s) {
            const int end = s + 1 < 30 ? kDistBase[s + 1] : int(kWindow) + 1;
            for (int d = kDistBase[s]; d < end; ++d) {
                if (d <= 256)
                    dist[size_t(d - 1)] = std::uint8_t(s);
                else
                    dist[256 + size_t((d - 1) >> 7)] = std::uint8_t(s);
            }
        }
    }
    int distSlot(unsigned d) const { return d <= 256 ? dist[d - 1] : dist[256 + ((d - 1) >> 7)]; }
};

const Slots& slots() {
    static const Slots s;
    return s;
}

std::uint32_t load32(const unsigned char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

std::uint64_t load64(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// How far the bytes at `a` repeat those at `b` (b < a), up to `limit`.
size_t matchLength(const unsigned char* a, const unsigned char* b, size_t limit) {
    size_t k = 0;
#ifdef __SSE2__
    // Sixteen bytes a step: a long run of one colour is most of a flat screen.
    while (k + 16 <= limit) {
        __m128i x, y;
        std::memcpy(&x, a + k, 16);
        std::memcpy(&y, b + k, 16);
        const unsigned same = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
        if (same != 0xffffu) return k + size_t(__builtin_ctz(~same));
        k += 16;
    }
#endif
    while (k + 8 <= limit) {
        const std::uint64_t x = load64(a + k) ^ load64(b + k);
        if (x) return k + size_t(__builtin_ctzll(x) >> 3);
        k += 8;
    }
    while (k < limit && a[k] == b[k]) ++k;
    return k;
}

// Huffman code lengths for `freq`, none longer than `limit`: when the best code is too
// deep, the counts are halved (kept above zero) until it is not. Symbols of count zero get
// no code.
void codeLengths(const std::uint32_t* freq, int symbols, int limit, std::uint8_t* lengths) {
    std::fill(lengths, lengths + symbols, std::uint8_t(0));
    std::array<std::pair<std::uint32_t, int>, kLitLenSymbols> leaf;
    int m = 0;
    for (int s = 0; s < symbols; ++s)
        if (freq[s]) leaf[size_t(m++)] = {freq[s], s};
    if (m == 0) return;
    if (m == 1) {
        lengths[leaf[0].second] = 1;
        return;
    }
    std::sort(leaf.begin(), leaf.begin() + m);
    std::array<std::uint64_t, 2 * kLitLenSymbols> weight;
    std::array<int, 2 * kLitLenSymbols> parent, depth;
    for (;;) {
        for (int j = 0; j < m; ++j) weight[size_t(j)] = leaf[size_t(j)].first;
        // Two queues: the sorted leaves, and the joined nodes, which come in rising weight.
        int nextLeaf = 0, nextNode = m;
        auto smallest = [&](int made) {
            if (nextLeaf < m &&
                (nextNode >= made || weight[size_t(nextLeaf)] <= weight[size_t(nextNode)]))
                return nextLeaf++;
            return nextNode++;
        };
        for (int k = m; k < 2 * m - 1; ++k) {
            const int a = smallest(k), b = smallest(k);
            weight[size_t(k)] = weight[size_t(a)] + weight[size_t(b)];
            parent[size_t(a)] = parent[size_t(b)] = k;
        }
        depth[size_t(2 * m - 2)] = 0;
        int deepest = 0;
        for (int k = 2 * m - 3; k >= 0; --k) {
            depth[size_t(k)] = depth[size_t(parent[size_t(k)])] + 1;
            if (k < m) deepest = std::max(deepest, depth[size_t(k)]);
        }
        if (deepest <= limit) break;
        for (int j = 0; j < m; ++j)
            leaf[size_t(j)].first = std::max<std::uint32_t>(1, leaf[size_t(j)].first >> 1);
    }
    for (int j = 0; j < m; ++j) lengths[leaf[size_t(j)].second] = std::uint8_t(depth[size_t(j)]);
}

// Canonical codes for `lengths`, bit-reversed: deflate sends a code's top bit first into a
// stream written from each byte's low bit.
void canonicalCodes(const std::uint8_t* lengths, int symbols, std::uint16_t* codes) {
    int count[16] = {};
    for (int s = 0; s < symbols; ++s) ++count[lengths[s]];
    count[0] = 0;
    unsigned next[16] = {};
    unsigned code = 0;
    for (int bits = 1; bits < 16; ++bits) {
        code = (code + unsigned(count[bits - 1])) << 1;
        next[bits] = code;
    }
    for (int s = 0; s < symbols; ++s) {
        const int len = lengths[s];
        if (!len) {
            codes[s] = 0;
            continue;
        }
        unsigned c = next[len]++, r = 0;
        for (int b = 0; b < len; ++b) r |= ((c >> b) & 1u) << (len - 1 - b);
        codes[s] = std::uint16_t(r);
    }
}

// Bits out, low bit first; each put may add up to 56 bits. The buffer needs 8 bytes of
// slack past the last byte written. Kept in locals by the loops that use it (copied in and
// out): written through a byte pointer, its members would be read again after each store.
struct BitWriter {
    unsigned char* p;
    std::uint64_t bits = 0;
    unsigned count = 0;
    void put(std::uint64_t v, unsigned n) {
        bits |= v << count;
        count += n;
        std::memcpy(p, &bits, 8);
        p += count >> 3;
        bits >>= count & ~7u;
        count &= 7;
    }
    void align() {
        if (count) put(0, 8 - count);
    }
};

struct Token {
    std::uint16_t value;  // a literal byte, or a match's length
    std::uint16_t dist;   // 0 for a literal
};

struct Block {
    std::array<std::uint32_t, kLitLenSymbols> litFreq{};
    std::array<std::uint32_t, kDistSymbols> distFreq{};
    std::array<std::uint8_t, kLitLenSymbols> litLen{};
    std::array<std::uint8_t, kDistSymbols> distLen{};
    std::array<std::uint16_t, kLitLenSymbols> litCode{};
    std::array<std::uint16_t, kDistSymbols> distCode{};
    // The header's code lengths, run-length coded: symbol and its extra bits.
    std::array<std::pair<std::uint8_t, std::uint8_t>, kLitLenSymbols + kDistSymbols> header{};
    size_t headerCount = 0;
    std::array<std::uint8_t, kCodeLengthSymbols> clLen{};
    std::array<std::uint16_t, kCodeLengthSymbols> clCode{};
    int hlit = 257, hdist = 1, hclen = 4;

    // The codes for the counts gathered; the size of the block so coded, in bits.
    std::uint64_t makeCodes() {
        litFreq[256] = 1;  // the end of the block
        // Two codes at least in each tree: a lone code of one bit is not read everywhere.
        auto twoAtLeast = [](std::uint32_t* f, int n) {
            int used = 0;
            for (int s = 0; s < n; ++s) used += f[s] != 0;
            for (int s = 0; s < n && used < 2; ++s)
                if (!f[s]) f[s] = 1, ++used;
        };
        twoAtLeast(litFreq.data(), kLitLenSymbols);
        twoAtLeast(distFreq.data(), kDistSymbols);
        codeLengths(litFreq.data(), kLitLenSymbols, 15, litLen.data());
        codeLengths(distFreq.data(), kDistSymbols, 15, distLen.data());
        canonicalCodes(litLen.data(), kLitLenSymbols, litCode.data());
        canonicalCodes(distLen.data(), kDistSymbols, distCode.data());
        hlit = kLitLenSymbols;
        while (hlit > 257 && !litLen[size_t(hlit - 1)]) --hlit;
        hdist = kDistSymbols;
        while (hdist > 1 && !distLen[size_t(hdist - 1)]) --hdist;

        std::array<std::uint8_t, kLitLenSymbols + kDistSymbols> all{};
        std::copy(litLen.begin(), litLen.begin() + hlit, all.begin());
        std::copy(distLen.begin(), distLen.begin() + hdist, all.begin() + hlit);
        const size_t total = size_t(hlit) + size_t(hdist);
        headerCount = 0;
        std::array<std::uint32_t, kCodeLengthSymbols> clFreq{};
        auto emit = [&](int sym, int extra) {
            header[headerCount++] = {std::uint8_t(sym), std::uint8_t(extra)};
            ++clFreq[size_t(sym)];
        };
        for (size_t i = 0; i < total;) {
            const std::uint8_t v = all[i];
            size_t run = 1;
            while (i + run < total && all[i + run] == v) ++run;
            i += run;
            if (v == 0) {
                for (; run >= 11; run -= std::min<size_t>(run, 138))
                    emit(18, int(std::min<size_t>(run, 138) - 11));
                if (run >= 3) {
                    emit(17, int(run - 3));
                    run = 0;
                }
                for (; run; --run) emit(0, 0);
            } else {
                emit(v, 0);
                --run;
                for (; run >= 3; run -= std::min<size_t>(run, 6))
                    emit(16, int(std::min<size_t>(run, 6) - 3));
                for (; run; --run) emit(v, 0);
            }
        }
        twoAtLeast(clFreq.data(), kCodeLengthSymbols);
        codeLengths(clFreq.data(), kCodeLengthSymbols, 7, clLen.data());
        canonicalCodes(clLen.data(), kCodeLengthSymbols, clCode.data());
        hclen = kCodeLengthSymbols;
        while (hclen > 4 && !clLen[kCodeLengthOrder[hclen - 1]]) --hclen;

        std::uint64_t bits = 3 + 5 + 5 + 4 + 3 * std::uint64_t(hclen);
        static constexpr std::uint8_t kClExtra[19] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                      0, 0, 0, 0, 0, 0, 2, 3, 7};
        for (int s = 0; s < kCodeLengthSymbols; ++s)
            bits += std::uint64_t(clFreq[size_t(s)]) * (clLen[size_t(s)] + kClExtra[s]);
        for (int s = 0; s < kLitLenSymbols; ++s) {
            const unsigned extra = s > 256 ? kLengthExtra[s - 257] : 0;
            bits += std::uint64_t(litFreq[size_t(s)]) * (litLen[size_t(s)] + extra);
        }
        for (int s = 0; s < kDistSymbols; ++s)
            bits += std::uint64_t(distFreq[size_t(s)]) * (distLen[size_t(s)] + kDistExtra[s]);
        return bits;
    }

    void writeHeader(BitWriter& w, bool last) const {
        w.put(last ? 1 : 0, 1);
        w.put(2, 2);  // dynamic Huffman codes
        w.put(unsigned(hlit - 257), 5);
        w.put(unsigned(hdist - 1), 5);
        w.put(unsigned(hclen - 4), 4);
        for (int k = 0; k < hclen; ++k) w.put(clLen[kCodeLengthOrder[k]], 3);
        static constexpr std::uint8_t kClExtra[3] = {2, 3, 7};
        for (size_t k = 0; k < headerCount; ++k) {
            const auto [sym, extra] = header[k];
            w.put(clCode[sym], clLen[sym]);
            if (sym >= 16) w.put(extra, kClExtra[sym - 16]);
        }
    }
};

// Bytes as stored blocks, 65,535 at most each; the last carries the final mark if `last`.
void writeStored(BitWriter& w, const unsigned char* data, size_t n, bool last) {
    do {
        const size_t part = std::min<size_t>(n, 65535);
        n -= part;
        w.put(last && n == 0 ? 1 : 0, 1);
        w.put(0, 2);
        w.align();
        w.put(part | (std::uint64_t(~part & 0xffff) << 16), 32);
        if (part) {  // none for empty input, whose `data` may be null
            std::memcpy(w.p, data, part);
            w.p += part;
            data += part;
        }
    } while (n);
}

// A stored copy's size in bits, at most (the alignment counted as a whole byte).
std::uint64_t storedBits(size_t n) {
    const size_t parts = std::max<size_t>(1, (n + 65534) / 65535);
    return 8 * std::uint64_t(n) + parts * (3 + 7 + 32);
}

struct Scratch {
    std::vector<Token> tokens;
    std::vector<std::uint32_t> hash;
};

}  // namespace

size_t deflateRowsBound(size_t n) {
    // Every block is at most its stored size: its bytes, 5.25 bytes a stored part of 65,535
    // bytes at most, and a byte of alignment. A block ends every 65,532 tokens or more, a byte
    // a token at least, so parts and blocks together number under n / 32,000 + 3. Then
    // zlib's header and checksum, and the slack of the last store.
    return n + 7 * (n / 32000 + 3) + 2 + 4 + 8;
}

size_t deflateRows(const unsigned char* data, size_t n, size_t rowBytes, size_t pixelBytes,
                   unsigned char* out) {
    const Slots& sl = slots();
    thread_local Scratch scratch;
    scratch.tokens.resize(kBlockTokens);
    scratch.hash.assign(size_t(1) << kHashBits, 0);
    Token* tokens = scratch.tokens.data();
    std::uint32_t* hash = scratch.hash.data();
    // Distances the window cannot reach are not looked at.
    const size_t left = pixelBytes >= 1 && pixelBytes <= kWindow ? pixelBytes : 0;
    const size_t above = rowBytes >= 1 && rowBytes <= kWindow ? rowBytes : 0;
    const size_t literalRun = std::clamp<size_t>(pixelBytes, 1, 4);

    BitWriter w{out};
    w.put(0x0178, 16);  // zlib: deflate with a 32 KiB window, the fastest level; no dictionary

    Block block;
    size_t i = 0;
    do {
        const size_t blockStart = i;
        block.litFreq.fill(0);
        block.distFreq.fill(0);
        size_t count = 0;
        // The last bytes are literals: a match needs four readable bytes to be looked for.
        const size_t searchEnd = n >= 4 ? n - 3 : 0;
        while (i < n && count + literalRun <= kBlockTokens) {
            if (i >= searchEnd) {
                tokens[count++] = {data[i], 0};
                ++block.litFreq[data[i]];
                ++i;
                continue;
            }
            const unsigned char* p = data + i;
            const std::uint32_t cur = load32(p);
            const size_t limit = std::min(kMaxMatch, n - i);
            size_t best = 0, dist = 0;
            // The pixel to the left (a run of one colour), then the row above.
            if (left && i >= left && ((load32(p - left) ^ cur) & 0xffffffu) == 0) {
                best = matchLength(p, p - left, limit);
                dist = left;
            }
            if (above && best < limit && i >= above &&
                ((load32(p - above) ^ cur) & 0xffffffu) == 0) {
                const size_t len = matchLength(p, p - above, limit);
                if (len > best) best = len, dist = above;
            }
            // The last place these four bytes were seen: a pattern a little way back.
            if (best < kMinMatch) {
                std::uint32_t& slot = hash[(cur * 0x9e3779b1u) >> (32 - kHashBits)];
                const size_t seen = slot;
                slot = std::uint32_t(i);
                if (seen < i && i - seen <= kWindow && load32(data + seen) == cur) {
                    best = matchLength(p, data + seen, limit);
                    dist = i - seen;
                }
            }
            if (best >= kMinMatch) {
                tokens[count++] = {std::uint16_t(best), std::uint16_t(dist)};
                ++block.litFreq[257 + size_t(sl.length[best])];
                ++block.distFreq[size_t(sl.distSlot(unsigned(dist)))];
                i += best;
            } else {
                // No match here: nor, most likely, at the rest of this pixel's bytes.
                const size_t run = std::min(literalRun, searchEnd - i);
                for (size_t k = 0; k < run; ++k) {
                    tokens[count++] = {p[k], 0};
                    ++block.litFreq[p[k]];
                }
                i += run;
            }
        }
        const bool last = i >= n;
        const std::uint64_t coded = block.makeCodes();
        if (coded >= storedBits(i - blockStart)) {
            writeStored(w, data + blockStart, i - blockStart, last);
            continue;
        }
        block.writeHeader(w, last);
        unsigned char* o = w.p;
        std::uint64_t bits = w.bits;
        unsigned have = w.count;
        auto put = [&](std::uint64_t v, unsigned len) {
            bits |= v << have;
            have += len;
            std::memcpy(o, &bits, 8);
            o += have >> 3;
            bits >>= have & ~7u;
            have &= 7;
        };
        for (size_t k = 0; k < count; ++k) {
            const Token t = tokens[k];
            if (!t.dist) {
                put(block.litCode[t.value], block.litLen[t.value]);
                continue;
            }
            const int ls = sl.length[t.value];
            const int sym = 257 + ls;
            put(block.litCode[size_t(sym)] |
                    (std::uint64_t(t.value - kLengthBase[ls]) << block.litLen[size_t(sym)]),
                block.litLen[size_t(sym)] + kLengthExtra[ls]);
            const int ds = sl.distSlot(t.dist);
            put(block.distCode[size_t(ds)] |
                    (std::uint64_t(t.dist - kDistBase[ds]) << block.distLen[size_t(ds)]),
                block.distLen[size_t(ds)] + kDistExtra[ds]);
        }
        put(block.litCode[256], block.litLen[256]);
        w.p = o;
        w.bits = bits;
        w.count = have;
    } while (i < n);
    w.align();
    const std::uint32_t adler = libdeflate_adler32(1, data, n);
    for (int k = 3; k >= 0; --k) w.put((adler >> (8 * k)) & 0xff, 8);
    return size_t(w.p - out);
}

}  // namespace qv
