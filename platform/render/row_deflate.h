// A zlib stream of image rows, compressed for speed: the screenshot's encoder. Rendered
// scenes repeat mostly in three ways (a flat colour, the row above, a pattern a little way
// back), and looking only there finds most of what a general encoder's search would, in a
// fraction of its time.
#pragma once

#include <cstddef>

namespace qv {

// The most bytes deflateRows writes for `n` bytes, 8 bytes of slack for its stores
// included: about `n` (incompressible data is stored as it is).
size_t deflateRowsBound(size_t n);

// Writes to `out` (deflateRowsBound(n) bytes) a zlib stream whose inflated bytes are the
// `n` bytes at `data`: deflate in dynamic Huffman blocks, or stored blocks where those
// would be smaller, then the Adler-32 checksum. Returns the stream's length. `rowBytes`
// and `pixelBytes` say where the row above and the pixel to the left are; any values give
// a correct stream, the right ones a small one. Deterministic: the same bytes in, the same
// stream out.
size_t deflateRows(const unsigned char* data, size_t n, size_t rowBytes, size_t pixelBytes,
                   unsigned char* out);

}  // namespace qv
