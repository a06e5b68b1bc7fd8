// Display frames through the renderer: a still tree, one moving clip, full redraws at two
// window sizes, and start-up of the demo library to its first rendered frame. The tree
// has 500 or 5000 clips (the argument).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "platform/render/cairo_renderer.h"

namespace qv {
namespace {

using bench::Clock;
using bench::seconds;

// Clips in a grid of 25 columns, 24 units apart (a 5000-clip tree runs far below the
// stage), each a gradient icon on a rounded plate; every tenth has a caption and every
// fiftieth a glow.
std::shared_ptr<const Library> treeLibrary(int clips) {
    // The clips' JSON is built first, since it is spliced into the middle of the document below.
    // The comma goes before each clip but the first, so the list has none trailing.
    std::string kids;
    for (int i = 0; i < clips; ++i) {
        if (i) kids += ',';
        kids += R"({"clip": "Item", "name": "c)";
        kids += std::to_string(i);
        kids += R"(", "x": )";
        // Clip i stands in column i % 25 and row i / 25: clip 262 is in column 12, row 10, at x
        // 384, y 240. An 800 x 480 stage holds 20 rows, so it shows the first 500 clips and a
        // 5000-clip tree adds only clips below it.
        kids += std::to_string((i % 25) * 32);
        kids += R"(, "y": )";
        kids += std::to_string((i / 25) * 24);
        if (i % 50 == 0) kids += R"(, "glow": [{"color": "#ffff00", "blur": 6, "strength": 2}])";
        kids += '}';
    }
    std::string doc = R"({"library": {"fps": 25, "width": 800, "height": 480, "main": "Main"},
      "arts": {"icon": {"svg": "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'><defs><radialGradient id='g'><stop offset='0' stop-color='#ffe08a'/><stop offset='1' stop-color='#b06010'/></radialGradient></defs><circle cx='10' cy='10' r='9' fill='url(#g)' stroke='#402000' stroke-width='1.5'/><path d='M5 10 L10 5 L15 10 L10 15 Z' fill='#ffffff' opacity='0.6'/></svg>"}},
      "clips": {
        "Item": {"children": [
          {"rect": [30, 22], "fill": "#30405080", "radius": 4},
          {"art": "icon", "x": 5, "y": 1},
          {"text": "42", "name": "cap", "x": 0, "y": 8, "w": 30, "h": 14, "size": 10,
           "color": "#ffffff", "align": "right"}]},
        "Main": {"children": [)";
    doc += kids;
    doc += "]}}}";
    auto loaded = loadLibraryFromDocuments({{"tree.json", doc}}, ".");
    return loaded.library;
}

// A runtime and a renderer over one generated tree, already drawn once when the constructor
// returns. Members are initialised in the order declared, so library must stay above rt, which is
// built from it.
struct Tree {
    std::shared_ptr<const Library> library;
    Runtime rt;
    CairoRenderer renderer;
    Tree(int clips, int w, int h) : library(treeLibrary(clips)), rt(library, {}), renderer(w, h) {
        rt.start();
        // Captions on every tenth clip only.
        for (int i = 0; i < clips; ++i)
            if (i % 10)
                rt.find(std::string("c").append(std::to_string(i)).append(".cap"))
                    ->setVisible(false);
        // This first drawing stays out of the timed loops. Without it the first still frame would
        // have the whole tree to draw.
        renderer.render(rt);
    }
};

// Measures a display frame in which nothing changed. The rectangles of all iterations are summed,
// so a single one in one frame is enough to fail the run.
void BM_StillFrame(benchmark::State& state) {
    Tree t(int(state.range(0)), 800, 480);
    long painted = 0, rects = 0;
    for (auto _ : state) {
        t.rt.displayFrame();
        auto r = t.renderer.render(t.rt);
        rects += long(r.size());
        painted += t.renderer.lastPaintCount();
    }
    if (rects) state.SkipWithError("a still frame drew something");
    state.counters["rects"] = benchmark::Counter(double(rects), benchmark::Counter::kAvgIterations);
    state.counters["painted"] =
        benchmark::Counter(double(painted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StillFrame)->Arg(500)->Arg(5000);

void BM_OneClipMoving(benchmark::State& state) {
    Tree t(int(state.range(0)), 800, 480);
    // Clip 262 lies on the stage at both tree sizes and has neither caption nor glow, so the
    // moving clip is a plain one. The pointer is used unchecked, so the arguments must stay above
    // 262.
    DisplayObject* mover = t.rt.find("c262");
    double x0 = mover->x();
    long area = 0, painted = 0, frames = 0;
    for (auto _ : state) {
        // The offset runs 1, 2 and so on to 7, then 0, and starts over. Two frames in a row never
        // share a position, so there is always a change to draw, and counting from x0 keeps the
        // clip from drifting away.
        mover->setX(x0 + double(++frames % 8));
        t.rt.displayFrame();
        // The width is widened to long before the product is taken. Pixels covered by two
        // rectangles count twice.
        for (const PixelRect& r : t.renderer.render(t.rt)) area += long(r.w) * r.h;
        painted += t.renderer.lastPaintCount();
    }
    state.counters["redrawn_px"] =
        benchmark::Counter(double(area), benchmark::Counter::kAvgIterations);
    state.counters["painted"] =
        benchmark::Counter(double(painted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneClipMoving)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_FullRedraw(benchmark::State& state) {
    int w = int(state.range(0)), h = int(state.range(1));
    Tree t(500, w, h);
    double total = 0;
    for (auto _ : state) {
        // The redraw is timed by hand as well, because reportVsPaint needs the total in seconds
        // and not the library's own figure.
        auto t0 = Clock::now();
        t.renderer.renderAll(t.rt);
        total += seconds(Clock::now() - t0);
    }
    state.counters["painted"] = t.renderer.lastPaintCount();
    bench::reportVsPaint(state, total, w, h);
    // One iteration counts as 0.384 Mpx at 800 x 480 and 1.536 Mpx at 1600 x 960; the flag
    // multiplies that by the iterations and divides by the time.
    state.counters["Mpx/s"] = benchmark::Counter(double(state.range(0) * state.range(1)) / 1e6,
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FullRedraw)->Args({800, 480})->Args({1600, 960})->Unit(benchmark::kMillisecond);

// Loading the demo library, building its stage and drawing the first frame, from cold.
void BM_DemoStartup(benchmark::State& state) {
    std::string folder = std::string(QV_ASSET_DIR) + "/demo";
    if (!std::filesystem::is_directory(folder)) {
        state.SkipWithError(std::string("no demo library at ").append(folder).c_str());
        return;
    }
    for (auto _ : state) {
        auto loaded = loadLibrary(folder);
        if (!loaded.library) {
            // SkipWithError only marks the run as failed, so the loop has to be left by hand.
            state.SkipWithError(loaded.error.c_str());
            return;
        }
        // Runtime and renderer are made anew in each pass so that nothing drawn is carried over.
        // Their destruction falls inside the timed loop too.
        Runtime rt(loaded.library, {});
        rt.start();
        CairoRenderer renderer(800, 480);
        benchmark::DoNotOptimize(renderer.render(rt));
        state.counters["painted"] = renderer.lastPaintCount();
    }
}
BENCHMARK(BM_DemoStartup)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv
