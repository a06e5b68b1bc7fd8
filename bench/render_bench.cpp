// Display frames through the renderer: a solid paint of the stage (what the redraws are
// measured against), a still tree, one moving clip, full redraws by clip count and window
// size, building a wide clip, and start-up of the demo library to its first rendered frame.
// The trees have 500, 5,000 or 50,000 clips (the first argument).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <filesystem>
#include <map>
#include <memory>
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

// Trees are built once for each size and shared by the benchmarks (and their repetitions):
// a 50,000-clip tree takes seconds to make. Each benchmark leaves its tree as it found it.
struct Tree;
Tree& tree(int clips);

struct Tree {
    std::shared_ptr<const Library> library;
    Runtime rt;
    CairoRenderer renderer;
    Tree(int clips, int w, int h) : library(treeLibrary(clips)), rt(library, {}), renderer(w, h) {
        rt.start();
        // Captions on every tenth clip only.
        const auto& kids = rt.mainClip()->children();
        for (size_t i = 0; i < kids.size(); ++i)
            if (i % 10) kids[i]->asClip()->child("cap")->setVisible(false);
        renderer.render(rt);
    }
};

Tree& tree(int clips) {
    static std::map<int, std::unique_ptr<Tree>> trees;
    auto& t = trees[clips];
    if (!t) t = std::make_unique<Tree>(clips, 800, 480);
    return *t;
}

// The least a redraw of the stage costs: one solid paint of every pixel.
void BM_SolidPaint(benchmark::State& state) {
    int w = int(state.range(0)), h = int(state.range(1));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.2, 0.3, 0.4);
    for (auto _ : state) {
        cairo_paint(cr);
        cairo_surface_flush(s);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}
BENCHMARK(BM_SolidPaint)
    ->Args({800, 480})
    ->Args({1600, 960})
    ->Args({2400, 1440})
    ->Unit(benchmark::kMicrosecond);

void BM_StillFrame(benchmark::State& state) {
    Tree& t = tree(int(state.range(0)));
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
BENCHMARK(BM_StillFrame)->Arg(500)->Arg(5000)->Arg(50000);

void BM_OneClipMoving(benchmark::State& state) {
    Tree& t = tree(int(state.range(0)));
    DisplayObject* mover = t.rt.find("c262");
    double x0 = mover->x();
    long area = 0, painted = 0, frames = 0;
    for (auto _ : state) {
        mover->setX(x0 + double(++frames % 8));
        t.rt.displayFrame();
        for (const PixelRect& r : t.renderer.render(t.rt)) area += long(r.w) * r.h;
        painted += t.renderer.lastPaintCount();
    }
    mover->setX(x0);
    t.rt.displayFrame();
    t.renderer.render(t.rt);
    state.counters["redrawn_px"] =
        benchmark::Counter(double(area), benchmark::Counter::kAvgIterations);
    state.counters["painted"] =
        benchmark::Counter(double(painted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneClipMoving)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_FullRedraw(benchmark::State& state) {
    int clips = int(state.range(0)), w = int(state.range(1)), h = int(state.range(2));
    std::unique_ptr<Tree> own;
    if (w != 800 || h != 480) own = std::make_unique<Tree>(clips, w, h);
    Tree& t = own ? *own : tree(clips);
    double total = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        t.renderer.renderAll(t.rt);
        total += seconds(Clock::now() - t0);
    }
    state.counters["painted"] = t.renderer.lastPaintCount();
    bench::reportVsPaint(state, total, w, h);
    state.counters["Mpx/s"] =
        benchmark::Counter(double(w) * h / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FullRedraw)
    ->Args({500, 800, 480})
    ->Args({5000, 800, 480})
    ->Args({50000, 800, 480})
    ->Args({500, 1600, 960})
    ->Unit(benchmark::kMillisecond);

// The same redraw painted afresh, the kept frame refused (the damage taken away first):
// what the paint walk itself costs.
void BM_FullPaint(benchmark::State& state) {
    Tree& t = tree(int(state.range(0)));
    double total = 0;
    for (auto _ : state) {
        bool all = false;
        t.rt.takeDamage(all);
        auto t0 = Clock::now();
        t.renderer.renderAll(t.rt);
        total += seconds(Clock::now() - t0);
    }
    state.counters["painted"] = t.renderer.lastPaintCount();
    bench::reportVsPaint(state, total, 800, 480);
}
BENCHMARK(BM_FullPaint)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// A clip of N children straight from its definition (rounded plates in rows): the cost of
// building must follow N.
void BM_BuildWideClip(benchmark::State& state) {
    const int n = int(state.range(0));
    std::string kids;
    for (int i = 0; i < n; ++i) {
        if (i) kids += ',';
        kids += R"({"rect": [20, 10], "fill": "#405060", "radius": 2, "name": "r)";
        kids += std::to_string(i) + R"(", "x": )" + std::to_string(i % 40 * 20) + R"(, "y": )" +
                std::to_string(i / 40 * 12) + '}';
    }
    std::string doc = R"({"library": {"fps": 25, "width": 800, "height": 480, "main": "Main"},
      "clips": {"Wide": {"children": [)" +
                      kids + R"(]}, "Main": {"children": []}}})";
    auto loaded = loadLibraryFromDocuments({{"wide.json", doc}}, ".");
    if (!loaded.library) {
        state.SkipWithError(loaded.error.c_str());
        return;
    }
    Runtime rt(loaded.library, {});
    Clip& main = rt.start();
    for (auto _ : state) {
        auto wide = rt.makeClip("Wide", "wide");
        main.addChild(wide);
        if (wide->numChildren() != n) state.SkipWithError("children missing");
        main.removeChild(wide.get());
        bool all = false;
        rt.takeDamage(all);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BuildWideClip)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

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
