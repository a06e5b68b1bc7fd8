// Draws the display tree with cairo, librsvg and pango into an ARGB image. Shared by the
// headless and desktop front ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/renderer.h"
#include "runtime/library.h"

namespace qv {

// Where a text's ink lies when the renderer lays it out in its field: design units from the
// box's top-left corner (before the vertical centring), the size it is set at (smaller than
// the field's when it would not fit otherwise), and how many of its characters no face has
// a glyph for.
struct TextInk {
    double size = 0;
    double x = 0, y = 0, width = 0, height = 0;
    // The height of the laid-out lines, which is centred in the box.
    double lines = 0;
    int missingGlyphs = 0;
    // Whether a single word was wider than the box and had to be broken inside.
    bool brokeWord = false;
};
TextInk measureText(const TextStyle& style, const std::string& text);

class CairoRenderer : public Renderer {
  public:
    // The image has this pixel size.
    CairoRenderer(int pixelWidth, int pixelHeight);
    ~CairoRenderer() override;
    CairoRenderer(const CairoRenderer&) = delete;
    CairoRenderer& operator=(const CairoRenderer&) = delete;

    void resize(int pixelWidth, int pixelHeight) override;
    std::vector<PixelRect> render(Runtime& rt) override;
    void renderAll(Runtime& rt) override;
    int width() const override;
    int height() const override;
    int lastPaintCount() const override;
    int artRasterCount() const override;

    // Cairo's ARGB32 (premultiplied, native endian) pixels.
    const unsigned char* pixels() const;
    // The same pixels, writable (an overlay drawn by the front end); the next render
    // redraws only what changed, so whatever is written elsewhere stays. Asked for again
    // after every render that is to be written over: the renderer keeps its frame aside then.
    unsigned char* pixels();
    int stride() const;
    bool writePng(const std::string& path) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qv
