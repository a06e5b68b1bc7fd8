// Draws the display tree through the page's Canvas 2D context: each art rasterised once per
// scale into a cached canvas, rectangles and text drawn by the browser, only the damaged
// areas redrawn, glows computed on the layer's pixels as on the desktop.
#pragma once

#include <memory>
#include <string>

#include "platform/render/renderer.h"

namespace qv {

struct ArtDef;

// The folder of the library an art comes from ("shell", "engine", "level2"); a level's
// folder ("level...") holds what only that level shows, so its rasters go when another
// level's art is asked for.
std::string artGroup(const ArtDef& def, const std::string& libraryFolder);

class WebRenderer : public Renderer {
  public:
    WebRenderer(int pixelWidth, int pixelHeight);
    ~WebRenderer() override;
    WebRenderer(const WebRenderer&) = delete;
    WebRenderer& operator=(const WebRenderer&) = delete;

    void resize(int pixelWidth, int pixelHeight) override;
    std::vector<PixelRect> render(Runtime& rt) override;
    void renderAll(Runtime& rt) override;
    int width() const override;
    int height() const override;
    int lastPaintCount() const override;
    int artRasterCount() const override;

    // Art the page was decoding is there: the next render draws everything.
    void artReady();
    // The page could not decode art `index` (in the library's order of arts).
    void artFailed(int index, const std::string& why);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qv
