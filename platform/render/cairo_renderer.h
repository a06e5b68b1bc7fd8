// Draws the display tree with cairo, librsvg and pango into an ARGB image. Shared by the
// headless and desktop front ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/renderer.h"

namespace qv {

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
    // redraws only what changed, so whatever is written elsewhere stays.
    unsigned char* pixels();
    int stride() const;
    bool writePng(const std::string& path) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qv
