// Draws the display tree with cairo, librsvg and pango into an ARGB image. Shared by the
// headless and desktop front ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace qv {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class Renderer {
  public:
    // The image has this pixel size; the stage (design size) is stretched to fill it in
    // both directions (exact fit).
    Renderer(int pixelWidth, int pixelHeight);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // A new size; the next render draws everything.
    void resize(int pixelWidth, int pixelHeight);
    // Draws what changed since the last call (everything the first time) and returns the
    // pixel rectangles redrawn; empty when nothing changed, and then nothing is drawn.
    std::vector<PixelRect> render(Runtime& rt);
    // Draws everything.
    void renderAll(Runtime& rt);

    // Cairo's ARGB32 (premultiplied, native endian) pixels.
    const unsigned char* pixels() const;
    // The same pixels, writable (an overlay drawn by the front end); the next render
    // redraws only what changed, so whatever is written elsewhere stays.
    unsigned char* pixels();
    int stride() const;
    int width() const;
    int height() const;
    bool writePng(const std::string& path) const;
    // Display objects painted by the last render (for benchmarks and tests).
    int lastPaintCount() const;
    // Art rasters made so far: one per art and display scale, however often it is drawn.
    int artRasterCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qv
