// Writes cairo's ARGB32 pixels as a PNG file, compressed for speed: a screenshot is taken
// while a run waits for it, and any viewer opens the result all the same.
#pragma once

#include <string>

namespace qv {

// `pixels`: premultiplied ARGB32 in native byte order, `stride` bytes a row. Opaque images
// are written as RGB, others as RGBA. Compressed on the calling thread, with buffers kept for
// the thread's next image. The file is written in one piece; false when it cannot be.
bool writeFastPng(const std::string& path, const unsigned char* pixels, int width, int height,
                  int stride);

}  // namespace qv
