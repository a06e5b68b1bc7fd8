// What a front end draws the display tree with. The cairo renderer (cairo_renderer.h) draws
// into an image for the desktop window and the headless screenshots; the browser build
// draws through the page's canvas. Both redraw only what the damage tracking (damage.h)
// says changed.
#pragma once

#include <vector>

#include "runtime/runtime.h"

namespace qv {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class Renderer {
  public:
    virtual ~Renderer() = default;

    // A new pixel size; the stage (design size) is stretched to fill it in both directions
    // (exact fit). The next render draws everything.
    virtual void resize(int pixelWidth, int pixelHeight) = 0;
    // Draws what changed since the last call (everything the first time) and returns the
    // pixel rectangles redrawn; empty when nothing changed, and then nothing is drawn.
    virtual std::vector<PixelRect> render(Runtime& rt) = 0;
    // Draws everything.
    virtual void renderAll(Runtime& rt) = 0;

    virtual int width() const = 0;
    virtual int height() const = 0;
    // Display objects painted by the last render (for benchmarks and tests).
    virtual int lastPaintCount() const = 0;
    // Art rasters made so far: one per art and display scale, however often it is drawn.
    virtual int artRasterCount() const = 0;
};

}  // namespace qv
