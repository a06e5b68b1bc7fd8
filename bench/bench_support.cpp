/*
 * Times solid cairo paints as a yardstick for the benchmarks and drives a hosted game by simulated
 * taps. A redraw's mean time is divided by the yardstick at the same image size. The game's
 * constructor loads the library and levels before it starts the host; taps and waits on that
 * runtime then walk it to a level.
 */
#include "bench/bench_support.h"

#include <cairo.h>

#include <algorithm>
#include <vector>

#include "levels/levels.h"
#include "platform/common/host.h"
#include "shell/main_class.h"

namespace qv::bench {

double solidPaintSeconds(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.2, 0.3, 0.4);
    // The median of several batches, so one busy moment of a shared machine does not set it.
    std::vector<double> batches;
    for (int b = 0; b < 9; ++b) {
        auto t0 = Clock::now();
        for (int i = 0; i < 20; ++i) cairo_paint(cr);
        cairo_surface_flush(s);
        batches.push_back(seconds(Clock::now() - t0) / 20);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    // With nine batches, index 4 has four values on either side, so it must change with the batch
    // count.
    std::nth_element(batches.begin(), batches.begin() + 4, batches.end());
    return batches[4];
}

void reportVsPaint(benchmark::State& state, double totalSeconds, int w, int h) {
    // A skipped benchmark can have no iterations, and the mean would divide by zero.
    if (state.iterations() == 0) return;
    double each = totalSeconds / double(state.iterations());
    state.counters["x_solid_paint"] = each / solidPaintSeconds(w, h);
}

// Members are destroyed in reverse order, so the host goes before the stores it was given a
// pointer to.
struct GameRun::Parts {
    MemoryStores stores;
    std::unique_ptr<Host> host;
};

GameRun::GameRun() : parts_(std::make_unique<Parts>()) {
    auto loaded = loadLibrary(std::string(QV_ASSET_DIR) + "/game");
    if (!loaded.library) return;
    Services s;
    s.stores = &parts_->stores;
    auto levels = loadLevels(*loaded.library);
    if (!levels.levels) return;
    parts_->host = std::make_unique<Host>(loaded.library, s, SimulatedAds::Mode::Fill);
    parts_->host->start([levels = levels.levels](Runtime& rt) -> std::unique_ptr<Game> {
        return std::make_unique<MainClass>(rt, Settings{}, levelFactory(levels));
    });
    rt_ = &parts_->host->runtime();
}

// Defaulted here because unique_ptr needs the complete Parts to delete it.
GameRun::~GameRun() = default;

bool GameRun::tap(const std::string& path) {
    if (!rt_) return false;
    std::string p = path;
    // With level_ 2, "level.play_btn" becomes "StartGameMc.MainGameMc2.play_btn"; substr(5) keeps
    // the dot.
    if (p.rfind("level.", 0) == 0)
        p = "StartGameMc.MainGameMc" + std::to_string(level_) + p.substr(5);
    DisplayObject* o = rt_->find(p);
    if (!o) return false;
    Rect b = o->stageBounds();
    rt_->pointerDown(b.x + b.w / 2, b.y + b.h / 2);
    rt_->pointerUp(b.x + b.w / 2, b.y + b.h / 2);
    return true;
}

bool GameRun::enterLevel(int n) {
    // The steps of the acceptance runs: loader, play, level select, (the unlock,) the level,
    // a new game.
    level_ = n;
    const std::string button = "L" + std::to_string(n);
    wait(3260);
    if (!tap("play_btn") || !tap("next_btns")) return false;
    wait(100);
    // Level 1 needs no unlocking; for the others the button is tapped twice, first to unlock, then
    // to enter.
    if (n > 1) {
        if (!tap(button) || !tap("level_ad.levelYes")) return false;
        wait(300);
    }
    if (!tap(button)) return false;
    wait(80);
    if (!tap("level.play_btn")) return false;
    wait(3000);
    return rt_->find("StartGameMc.MainGameMc" + std::to_string(n)) != nullptr;
}

}  // namespace qv::bench
