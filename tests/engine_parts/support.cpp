/*
 * Builds the small level that the engine part tests play on and gives them the means to drive it.
 * The constructor starts a runtime on the fixture library, finds the level clip and creates the
 * parts around one shared state record. A test then calls startRun, presses objects by path and
 * lets virtual time pass. Presses go through the runtime's pointer input at stage coordinates, not
 * straight to a handler. The destructor checks that the run left no content fault.
 */
#include "tests/engine_parts/support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace qv::test {

bool Lines::has(const std::string& prefix) const {
    // Searching backwards from position 0 can match only at the start of a line. An empty prefix
    // matches any line.
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) return true;
    return false;
}

std::optional<Json> MemoryStores::load(const std::string& name) {
    auto it = saved.find(name);
    if (it == saved.end()) return std::nullopt;
    return it->second;
}

bool MemoryStores::save(const std::string& name, const Json& data) {
    saved[name] = data;
    return true;
}

LevelParams partsParams() {
    LevelParams p;
    LevelTables& t = p.tables;
    t.level = 1;
    t.storeName = "Quorvel_parts";
    t.GAME_Total = 7;
    t.flags = 10;
    // This row, the one below and windowPages go by the same order: the third entries are item 6,
    // its content 7 and the box page.
    t.GME_IN_WIN_ARR = {4, 5, 6};
    t.GME_IN_WIN_OBJ_ARR = {{{1}, {0}}, {{1}, {0}}, {{0}, {7}}};
    t.BTN_Array = {{0, 1, 0, 0}, {1, 0, 0, 0}};
    t.Btn_Nav_Array = {{"", "a2", "", ""}, {"a1", "", "", ""}};
    // Has the same shape as completionRules, three entries and then two, so both must change
    // together.
    t.COMPLETE_ARR = {{0, 0, 0}, {0, 1}};
    using K = FlagRef::Kind;
    t.completionRules = {{{{K::Taken, 1}}, {{K::Hit, 2}}, {{K::Taken, 2}, {K::Taken, 3}}},
                         {{{K::Hit, 5}}, {{K::Hit, 6}}}};
    p.pictureChanges = {{1, 4}};
    WindowPage clue;
    clue.kind = WindowPage::Kind::Clue;
    clue.flag = 1;
    clue.pictureChange = true;
    WindowPage target;
    target.kind = WindowPage::Kind::Target;
    target.flag = 2;
    target.item = 1;
    WindowPage box;
    box.kind = WindowPage::Kind::Container;
    box.flag = 3;
    box.item = 7;
    box.flagAtPress = true;
    p.windowPages = {clue, target, box};
    return p;
}

namespace {

std::shared_ptr<const Library> partsLibrary() {
    // Loaded once and shared by all levels of the test program. A load error is therefore reported
    // only in the test that asks first.
    static std::shared_ptr<const Library> lib = [] {
        std::ifstream in(std::string(QV_ENGINE_PARTS_FIXTURES) + "/parts.json");
        std::ostringstream text;
        text << in.rdbuf();
        auto r = loadLibraryFromDocuments({{"parts.json", text.str()}}, QV_ENGINE_PARTS_FIXTURES);
        EXPECT_TRUE(r.library) << r.error;
        return r.library;
    }();
    return lib;
}

}  // namespace

FakeLevel::FakeLevel(LevelParams p) : params_(std::move(p)) {
    Services s;
    // The runtime gets pointers to trace and stores. Both are declared before it in the class, so
    // they are destroyed after it.
    s.trace = &trace;
    s.stores = &stores;
    rt = std::make_unique<Runtime>(partsLibrary(), s);
    rt->start();
    level = rt->mainClip()->needClip("lvl");
    shellApi = std::make_unique<FakeShell>(*rt);
    group = std::make_unique<TimerGroup>(rt->clock());
    // The parts below receive this object as their context, so the clip, shell, timers and state
    // are put in place first.
    st = initialRecord(params_.tables);
    inv = std::make_unique<Inventory>(*this);
    use = std::make_unique<ItemUse>(*this);
    win = std::make_unique<ExamWindow>(*this);
    puz = std::make_unique<Puzzles>(*this);
}

FakeLevel::~FakeLevel() {
    // Every test ends without a content fault.
    EXPECT_EQ(rt->faults(), 0) << (trace.lines.empty() ? "" : trace.lines.back());
}

void FakeLevel::startRun() {
    clip("InWind")->gotoAndStop("empty");
    inv->SCROLL_FUN();
    win->IN_WIN_PAN_FUN();
    win->CLOSE_BTN();
    inv->Inventrys_Fun();
    inv->SINGLE_OBJECT_PROC_FUN(*clip("shelf"), {1, 2, 3, 4, 5, 6});
}

DisplayObject* FakeLevel::at(const std::string& path) const {
    DisplayObject* o = rt->find("lvl." + path);
    // Marks the test as failed but lets it run on, so callers must cope with null.
    if (!o) ADD_FAILURE() << "no object lvl." << path;
    return o;
}

Clip* FakeLevel::clip(const std::string& path) const {
    DisplayObject* o = at(path);
    // Also null for an object that is not a clip, and then no failure is recorded.
    return o ? o->asClip() : nullptr;
}

namespace {

void centre(DisplayObject* o, double& x, double& y) {
    Rect r = o->stageBounds();
    // In stage coordinates: x 10 and width 40 give 30.
    x = r.x + r.w / 2;
    y = r.y + r.h / 2;
}

}  // namespace

void FakeLevel::press(const std::string& path) {
    double x = 0, y = 0;
    // For a missing object the failure is recorded and the pointer events go to 0, 0.
    if (DisplayObject* o = at(path)) centre(o, x, y);
    rt->pointerDown(x, y);
    rt->pointerUp(x, y);
}

void FakeLevel::pressDown(const std::string& path) {
    double x = 0, y = 0;
    if (DisplayObject* o = at(path)) centre(o, x, y);
    rt->pointerDown(x, y);
}

int FakeLevel::frameOf(const std::string& path) const {
    Clip* c = clip(path);
    // 0 stands for "no such clip", as frames count from 1.
    return c ? c->currentFrame() : 0;
}

std::vector<int> FakeLevel::selected() const {
    std::vector<int> out;
    for (int n = 1; n <= st.GAME_Total; ++n)
        if (Clip* s = inv->slot(n); s && s->currentFrame() == 2) out.push_back(n);
    return out;
}

}  // namespace qv::test
