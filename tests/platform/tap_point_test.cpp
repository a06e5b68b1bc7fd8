// Where tap PATH touches: the point the documented search finds (the centre, then ever finer
// grids, nearest the centre first), told apart from "covered everywhere" by the boxes of what
// lies on top instead of by trying every point of the grids.
#include "platform/driver/tap_point.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "tests/platform/support.h"

namespace qv {
namespace {

// Boxes under what may lie on them, one scene beside the other; a screen-wide overlay that
// the tests show when they need it.
const char* kScenes = R"({
  "library": {"fps": 25, "width": 800, "height": 480, "main": "M"},
  "clips": {
    "M": {"children": [
      {"rect": [800, 480], "name": "bg"},
      {"clip": "Box", "name": "open", "x": 20, "y": 20},
      {"clip": "Box", "name": "lidded", "x": 120, "y": 20},
      {"rect": [80, 80], "name": "lid", "x": 110, "y": 10},
      {"clip": "Box", "name": "halves", "x": 220, "y": 20},
      {"rect": [40, 80], "name": "left", "x": 210, "y": 10},
      {"rect": [41, 80], "name": "right", "x": 249, "y": 10},
      {"clip": "Box", "name": "peek", "x": 320, "y": 20},
      {"rect": [50, 80], "name": "flap", "x": 310, "y": 10},
      {"clip": "Box", "name": "turned", "x": 420, "y": 20},
      {"rect": [100, 100], "name": "diamond", "x": 450, "y": -20, "rotation": 45},
      {"clip": "Box", "name": "sliver", "x": 560, "y": 20},
      {"rect": [59.9, 80], "name": "most", "x": 560, "y": 10},
      {"clip": "Box", "name": "quiet", "x": 660, "y": 20},
      {"clip": "Box", "name": "low", "x": 20, "y": 300},
      {"clip": "Box", "name": "covered", "x": 120, "y": 300},
      {"rect": [800, 480], "name": "overlay", "visible": false}
    ]},
    "Box": {"children": [{"rect": [60, 60], "name": "face"}, {"rect": [20, 20], "name": "knob", "x": 40}]}
  }
})";

bool within(const DisplayObject* o, const DisplayObject* a) {
    for (; o; o = o->parent())
        if (o == a) return true;
    return false;
}

// The hit test with the input switches of `keep` and its ancestors taken as on.
DisplayObject* opening(DisplayObject& o, const DisplayObject* keep, double x, double y) {
    if (!o.visible() || (!o.inputEnabled() && !within(keep, &o))) return nullptr;
    if (Clip* c = o.asClip()) {
        for (auto it = c->children().rbegin(); it != c->children().rend(); ++it)
            if (DisplayObject* h = opening(**it, keep, x, y)) return h;
        return nullptr;
    }
    return o.containsStagePoint(x, y) ? &o : nullptr;
}

// The search as documented, trying every point: what the answer must be.
std::optional<std::pair<double, double>> everyPoint(
    Runtime& rt, DisplayObject* o, const std::function<bool(double, double)>& blocked) {
    bool inputOn = true;
    for (DisplayObject* a = o; a; a = a->parent()) inputOn = inputOn && a->inputEnabled();
    Rect area = o->stageBounds().intersected({0, 0, 800, 480});
    double cx = area.x + area.w / 2, cy = area.y + area.h / 2;
    for (int cells = 1; cells <= 243; cells *= 3) {
        if (cells > 1 && area.w / cells < 0.5 && area.h / cells < 0.5) break;
        std::vector<std::pair<double, double>> points;
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i)
                points.emplace_back(area.x + (i + 0.5) * area.w / cells,
                                    area.y + (j + 0.5) * area.h / cells);
        std::stable_sort(points.begin(), points.end(), [&](const auto& p, const auto& q) {
            return std::hypot(p.first - cx, p.second - cy) <
                   std::hypot(q.first - cx, q.second - cy);
        });
        for (auto [x, y] : points) {
            if (blocked && blocked(x, y)) continue;
            DisplayObject* h = inputOn ? rt.hitTest(x, y) : opening(rt.root(), o, x, y);
            if (h && within(h, o)) return std::pair{x, y};
        }
    }
    return std::nullopt;
}

class TapPoint : public ::testing::Test {
  protected:
    TapPoint() : rt_(test::libraryOf(kScenes), {}) {
        rt_.start();
        rt_.find("quiet")->setInputEnabled(false);
    }

    struct Answer {
        std::optional<std::pair<double, double>> point;
        std::string why;
        long tried = 0;  // points the search weighed
    };
    Answer tap(const std::string& path, std::function<bool(double, double)> blocked = {}) {
        Answer a;
        a.point = tapPointFor(rt_, game_, path, a.why, [&](double x, double y) {
            ++a.tried;
            return blocked && blocked(x, y);
        });
        return a;
    }
    // The same answer as trying every point, whatever lies where.
    void expectTheSearchsAnswer(const std::string& path,
                                std::function<bool(double, double)> blocked = {}) {
        SCOPED_TRACE(path);
        Answer a = tap(path, blocked);
        auto want = everyPoint(rt_, rt_.find(path), blocked);
        EXPECT_EQ(a.point, want);
        EXPECT_EQ(a.why, want ? "" : path + " is covered everywhere");
    }

    Runtime rt_;
    Game game_;
};

TEST_F(TapPoint, FindsThePointTheFullSearchFinds) {
    for (const char* path : {"open", "lidded", "halves", "peek", "turned", "sliver", "quiet",
                             "open.knob", "peek.knob", "low"})
        expectTheSearchsAnswer(path);
    EXPECT_EQ(tap("open").point, (std::pair{50.0, 50.0}));
    EXPECT_EQ(tap("quiet").point, (std::pair{690.0, 50.0}));  // found where it shows
    EXPECT_TRUE(tap("peek").point);
    EXPECT_EQ(tap("halves").point, std::nullopt);  // two lids, edge to edge
    EXPECT_EQ(tap("sliver").point, std::nullopt);  // what shows is finer than the finest grid
    // What the front end keeps on top (a banner) is passed over as before.
    auto rightHalf = [](double x, double) { return x >= 400; };
    for (const char* path : {"open", "peek", "turned", "low"})
        expectTheSearchsAnswer(path, rightHalf);
    auto allButACorner = [](double x, double y) { return !(x > 370 && y > 70); };
    expectTheSearchsAnswer("peek", allButACorner);
}

// Under one box above it the answer comes from the boxes, before a single point is tried;
// under an overlay the full search tried 66430 points.
TEST_F(TapPoint, ACoveredObjectIsToldFromTheBoxesOnTop) {
    rt_.find("overlay")->setVisible(true);
    for (const char* path : {"open", "covered", "quiet", "turned", "open.knob"}) {
        SCOPED_TRACE(path);
        Answer a = tap(path);
        EXPECT_EQ(a.point, std::nullopt);
        EXPECT_EQ(a.why, std::string(path) + " is covered everywhere");
        EXPECT_EQ(a.tried, 0);
        EXPECT_EQ(everyPoint(rt_, rt_.find(path), {}), std::nullopt);
    }
    rt_.find("overlay")->setVisible(false);
    Answer lidded = tap("lidded");
    EXPECT_EQ(lidded.why, "lidded is covered everywhere");
    EXPECT_EQ(lidded.tried, 0);
}

}  // namespace
}  // namespace qv
