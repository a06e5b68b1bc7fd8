/*
 * Runs a real runtime and level controller for the tests, with recording services and a small
 * shell around them. The harness starts the runtime on the shared library, goes to the game screen
 * and then builds the shell. Each new controller comes after the old one is destroyed, the level
 * clip rebuilt and the interlude bound, and the shell's slot points at it without owning it. Test
 * input takes a path, finds a point where that object is on top and sends pointer events there, so
 * hidden or covered objects fail as they would for a player. Time moves when a test runs frames or
 * waits.
 */
#include "tests/engine/support.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/engine/fixture_level.h"

namespace qv::test {

namespace fs = std::filesystem;

namespace {

// Reports no error: a file that cannot be opened comes back as an empty string, so a problem shows
// up later, when the documents are loaded.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The shared level pieces and the test level, loaded once.
std::shared_ptr<const Library> library() {
    // The function-local static shares one library between all harnesses. It is const because a
    // change made by one test would reach the next.
    static std::shared_ptr<const Library> lib = [] {
        fs::path kit = fs::path(QV_ASSET_DIR) / "game" / "engine";
        // Keyed by full path, so files of the same name in the two folders do not replace each
        // other, and the order does not depend on the directory listing.
        std::map<std::string, std::string> docs;
        for (const fs::path& dir : {kit, fs::path(QV_TEST_DIR) / "engine" / "fixtures"})
            for (const auto& e : fs::directory_iterator(dir))
                if (e.path().extension() == ".json" && e.path().filename() != "level_kit.json")
                    docs[e.path().string()] = readAll(e.path());
        // Art paths are relative to the kit's folder; the test level's art is inline and
        // its sounds are the game's.
        LoadResult r = loadLibraryFromDocuments(docs, kit.string(), {},
                                                (fs::path(QV_ASSET_DIR) / "game").string());
        // A throw leaves the static uninitialised, so the next call tries the load again.
        if (!r.library) throw std::runtime_error("test library: " + r.error);
        return r.library;
    }();
    return lib;
}

// The object counts as within itself, and a null object, as from a hit test that found nothing,
// gives false.
bool isWithin(const DisplayObject* o, const DisplayObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

}  // namespace

// Compares whole lines; a fragment of a line does not match.
bool Traces::has(const std::string& text) const {
    for (const auto& l : lines)
        if (l == text) return true;
    return false;
}

// A looped sound is logged with " loop" after its name, so count("x") leaves out entries "x loop".
int Sounds::count(const std::string& entry) const {
    int n = 0;
    for (const auto& l : log) n += l == entry;
    return n;
}

// The list changes before the callbacks run, so a subscriber that asks for the interfaces sees the
// new state.
void Network::set(bool up) {
    list = {{"wlan0", up}};
    // Iterates over a copy: a callback that subscribes again would grow subs and invalidate the
    // loop's iterators.
    auto s = subs;
    for (auto& fn : s) fn();
}

// ---------------------------------------------------------------- fake shell

FakeShell::FakeShell(Runtime& rt) : rt_(rt), timers_(rt.clock()) {
    flags.listLevels({1});
}

void FakeShell::GAME_AD_FUN() {
    // The inner clip's labels are bound later, by interludeA2(), once the outer clip arrives at
    // "a2".
    rt_.bindLabels(*ADSCLIP(),
                   {{"a1", [this] { ADSCLIP()->stop(); }}, {"a2", [this] { interludeA2(); }}});
}

// Logged before the flag is looked at, so the log counts calls, not opened pages. Clearing the
// flag makes one hint press open one page.
void FakeShell::HINT_CHECK_FUN() {
    log.push_back("HINT_CHECK_FUN");
    if (!flags.HINT_PRESSED) return;
    flags.HINT_PRESSED = false;
    rt_.openUrl("https://quorvel.example/walkthrough/level1");
}

// The controller is disposed while the slot still points at it; onEmpty comes last and, in the
// harness, only schedules the destruction, since this call may come from the controller itself.
void FakeShell::emptySlot(int n) {
    log.push_back("emptySlot " + std::to_string(n));
    if (slot) slot->dispose();
    slot = nullptr;
    if (onEmpty) onEmpty();
}

Clip* FakeShell::ADSCLIP() {
    return rt_.mainClip()->needClip("nMc");
}

Clip* FakeShell::ADS_SUBCLIP() {
    Clip* n = ADSCLIP();
    return n ? n->childClip("ins") : nullptr;
}

// The interlude as the shell runs it with no ad loaded: its "a3" schedules the 700 ms
// continuation, its "a4" ends it too; both show the final page.
void FakeShell::interludeA2() {
    Clip* n = ADSCLIP();
    // Holds the outer clip here while the inner one plays through its own labels.
    n->stop();
    Clip* ins = n->needClip("ins");
    rt_.bindLabels(*ins, {{"a1", [ins] { ins->stop(); }},
                          {"a2",
                           [this] {
                               // Locks the whole main clip, so taps fail until "a4" or another
                               // caller unlocks it.
                               Main_DisabledFunc();
                               flags.FinalAdShow = true;
                           }},
                          {"a3",
                           [this] {
                               log.push_back("interlude a3");
                               timers_.after(700, [this] {
                                   // The flag may have been cleared during the 700 ms, and then
                                   // nothing happens here. Clearing it before going on keeps the
                                   // final page from being shown again by a second continuation.
                                   if (!flags.FinalAdShow) return;
                                   flags.FinalAdShow = false;
                                   ADSCLIP()->gotoAndStop("a1");
                                   ADSCLIP()->setVisible(false);
                                   interludeEnd();
                               });
                           }},
                          {"a4", [this, ins] {
                               Main_EnabledFunc();
                               ins->stop();
                               ADSCLIP()->gotoAndStop("a1");
                               interludeEnd();
                           }}});
}

// The slot may already be empty when the timer fires; the log entry is still written, but no page
// is shown.
void FakeShell::interludeEnd() {
    log.push_back("interlude end");
    if (!slot) return;
    slot->REMOVE_LIST();
    slot->FINAL_PAGE_FUN();
}

int FakeShell::count(const std::string& entry) const {
    int n = 0;
    for (const auto& l : log) n += l == entry;
    return n;
}

// ---------------------------------------------------------------- harness

Harness::Harness(StoreBackend* stores, bool startLevel) : desc(fixtureLevel()) {
    Services s;
    s.trace = &traces;
    s.sound = &sounds;
    s.stores = stores;
    s.network = &net;
    s.browser = &browser;
    rt = std::make_unique<Runtime>(library(), s);
    rt->start();
    // Puts the main clip on the game screen first, where the shell's clip lookups start.
    rt->mainClip()->gotoAndStop("a5");
    shell = std::make_unique<FakeShell>(*rt);
    shell->onEmpty = [this] {
        // As the shell does: the controller goes once the current event has finished.
        rt->clock().after(0, [this] { level.reset(); });
    };
    // With false, level stays null, so a test can change desc first and call newController()
    // itself; st() and dump() need a level.
    if (startLevel) newController();
}

Harness::~Harness() {
    // The controller was built on the shell and the level clip, so it goes while both are alive.
    level.reset();
}

void Harness::newController() {
    level.reset();
    // Leaving the game screen and coming back builds the level clip afresh.
    rt->mainClip()->gotoAndStop("a4");
    rt->mainClip()->gotoAndStop("a5");
    // The rebuilt screen has new clips, so the interlude is bound again, before the controller can
    // start it.
    shell->GAME_AD_FUN();
    Clip* c = rt->mainClip()->needClip("MainGameMc1");
    level = std::make_unique<LevelBase>(1, *c, *shell, desc);
    shell->slot = level.get();
    frame();
}

DisplayObject* Harness::find(const std::string& path) const {
    // Replaces the first five characters: "level.play_btn" becomes "MainGameMc1.play_btn". Other
    // paths go through unchanged.
    std::string p = path.rfind("level", 0) == 0 ? "MainGameMc1" + path.substr(5) : path;
    return rt->find(p);
}

Clip* Harness::clip(const std::string& path) const {
    DisplayObject* o = find(path);
    return o ? o->asClip() : nullptr;
}

bool Harness::tap(const std::string& path) {
    DisplayObject* o = find(path);
    if (!o || !o->onStage()) return false;
    // Clips to the 800 by 480 stage, so an object parked outside it cannot be tapped.
    Rect b = o->stageBounds().intersected({0, 0, 800, 480});
    if (b.empty()) return false;
    // The centre first, then a grid over the bounds: the first point where it is on top.
    std::vector<std::pair<double, double>> points{{b.x + b.w / 2, b.y + b.h / 2}};
    // Adds 49 inner points at eighths of the size, off the edges: a width of 80 gives offsets 10
    // to 70.
    for (int i = 1; i < 8; ++i)
        for (int j = 1; j < 8; ++j) points.emplace_back(b.x + b.w * i / 8, b.y + b.h * j / 8);
    for (auto [x, y] : points) {
        if (!isWithin(rt->hitTest(x, y), o)) continue;
        rt->pointerDown(x, y);
        rt->pointerUp(x, y);
        return true;
    }
    return false;
}

std::string Harness::label(const std::string& path) const {
    Clip* c = clip(path);
    return c ? c->currentLabel() : "<none>";
}

int Harness::frameOf(const std::string& path) const {
    Clip* c = clip(path);
    return c ? c->currentFrame() : 0;
}

std::string Harness::text(const std::string& path) const {
    DisplayObject* o = find(path);
    // The type check has to come first, as the static_cast itself checks nothing.
    return o && o->type() == DisplayObject::Type::Text ? static_cast<TextField*>(o)->text()
                                                       : "<none>";
}

void Harness::newGame() {
    // A failed ASSERT leaves this helper only; the calling test runs on.
    ASSERT_TRUE(tap("level.play_btn"));
    frame();
}

void Harness::openZoom(int k) {
    std::string z = "level.Clip" + std::to_string(scene()) + ".m" + std::to_string(k);
    ASSERT_TRUE(tap(z)) << z;
    frame();
}

void Harness::take(int k, int n) {
    // In scene 2, take(3, 5) taps "level.Clip2.m3.m3_1.obj5_0".
    std::string p = "level.Clip" + std::to_string(scene()) + ".m" + std::to_string(k) + ".m" +
                    std::to_string(k) + "_1.obj" + std::to_string(n) + "_0";
    ASSERT_TRUE(tap(p)) << p;
    wait(600);  // the pickup flight
}

void Harness::select(int n) {
    std::string p = "level.PAN_MC.CONT_MC.md" + std::to_string(n);
    ASSERT_TRUE(tap(p)) << p;
}

void expectClean(const Harness& h) {
    // The trace lines are added only on a fault, to show what went wrong.
    EXPECT_EQ(h.rt->faults(), 0);
    if (h.rt->faults())
        for (const auto& l : h.traces.lines) ADD_FAILURE() << "trace: " << l;
}

}  // namespace qv::test
