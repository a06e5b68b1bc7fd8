// The measuring pass keeps what it learnt of unchanged subtrees: after any change its
// entries must be exactly those of a measure from scratch.
#include <gtest/gtest.h>

#include <functional>

#include "platform/render/damage.h"
#include "tests/platform/support.h"

namespace qv {
namespace {

// Four copies of one clip under the main clip, so that a change to one copy leaves siblings whose
// entries could be kept. Copy b alone has a glow, and each copy has a leaf without a fill.
std::shared_ptr<const Library> library() {
    return test::libraryOf(R"({
        "library": {"fps": 25, "width": 800, "height": 480, "main": "Main"},
        "clips": {
            "Item": {"children": [
                {"rect": [30, 20], "fill": "#30405080", "radius": 4, "name": "plate"},
                {"rect": [10, 10], "x": 5, "y": 5, "fill": "#ffffff", "name": "dot"},
                {"rect": [40, 40], "name": "hit"}]},
            "Main": {"children": [
                {"clip": "Item", "name": "a", "x": 10, "y": 10},
                {"clip": "Item", "name": "b", "x": 100, "y": 10,
                 "glow": [{"color": "#ffff00", "blur": 6, "strength": 2}]},
                {"clip": "Item", "name": "c", "x": 200, "y": 10},
                {"clip": "Item", "name": "d", "x": 300, "y": 10}]}
        }})");
}

// Compares two measured trees entry by entry. The size check is an ASSERT, which leaves this
// helper on a mismatch, so the loop never indexes past the end of want.
void expectSame(const std::vector<NodeInfo>& got, const std::vector<NodeInfo>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].object, want[i].object);
        EXPECT_EQ(got[i].size, want[i].size);
        EXPECT_TRUE(got[i].m == want[i].m);
        EXPECT_EQ(got[i].bounds.x0, want[i].bounds.x0);
        EXPECT_EQ(got[i].bounds.y0, want[i].bounds.y0);
        EXPECT_EQ(got[i].bounds.x1, want[i].bounds.x1);
        EXPECT_EQ(got[i].bounds.y1, want[i].bounds.y1);
        EXPECT_EQ(got[i].revision, want[i].revision);
    }
}

TEST(Measure, KeptEntriesMatchAFreshMeasureAfterEveryKindOfChange) {
    struct Case {
        const char* what;
        // Applied between two measures that share the same vector.
        std::function<void(Runtime&)> change;
    };
    auto clip = [](Runtime& rt, const char* path) { return rt.find(path)->asClip(); };
    const Case cases[] = {
        {"nothing", [](Runtime&) {}},
        {"a leaf moves", [](Runtime& rt) { rt.find("b.dot")->setPosition(12, 3); }},
        {"a clip moves", [](Runtime& rt) { rt.find("c")->setX(250); }},
        {"the main clip turns", [](Runtime& rt) { rt.mainClip()->setRotation(10); }},
        {"a clip is scaled", [](Runtime& rt) { rt.find("a")->setScale(2, 0.5); }},
        {"a leaf is hidden", [](Runtime& rt) { rt.find("a.plate")->setVisible(false); }},
        {"a clip fades out", [](Runtime& rt) { rt.find("d")->setAlpha(0); }},
        {"a glow goes", [](Runtime& rt) { rt.find("b")->setFilters({}); }},
        {"a child is removed", [&](Runtime& rt) { rt.mainClip()->removeChild(rt.find("b")); }},
        {"a child is added",
         [](Runtime& rt) { rt.mainClip()->addChild(rt.makeClip("Item", "e")); }},
        {"the top child goes to the bottom",
         [&](Runtime& rt) { rt.mainClip()->setChildIndex(rt.find("d"), 0); }},
        {"the bottom child goes to the top",
         [&](Runtime& rt) { rt.mainClip()->setChildIndex(rt.find("a"), 3); }},
        {"a child moves into another clip",
         [&](Runtime& rt) { clip(rt, "c")->addChild(rt.find("a")->shared_from_this()); }},
        {"a clip is shown again after a hidden one",
         [](Runtime& rt) {
             // All three calls fall between two measures: a ends as visible as it began, while c
             // is left hidden, so both were touched although only c differs in the end.
             rt.find("a")->setVisible(false);
             rt.find("c")->setVisible(false);
             rt.find("a")->setVisible(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new runtime for each case, as a change would otherwise carry over into the next one.
        Runtime rt(library(), {});
        rt.start();
        const Matrix scale = scaling(1.5, 1.5);
        std::vector<NodeInfo> kept;
        // The first call fills the vector; the second, after the change, starts from those entries
        // and has to notice what no longer holds.
        measureTree(rt.root(), scale, 1.5, 1.5, kept);
        c.change(rt);
        measureTree(rt.root(), scale, 1.5, 1.5, kept);
        // An empty vector has nothing to reuse, which makes this the reference.
        std::vector<NodeInfo> fresh;
        measureTree(rt.root(), scale, 1.5, 1.5, fresh);
        expectSame(kept, fresh);
        // And again at another scale, from what was kept.
        measureTree(rt.root(), scaling(2, 1), 2, 1, kept);
        // Emptied so that the reference is again measured from scratch; left filled, it would
        // start from old entries just as kept does, and both could be wrong alike.
        fresh.clear();
        measureTree(rt.root(), scaling(2, 1), 2, 1, fresh);
        expectSame(kept, fresh);
    }
}

}  // namespace
}  // namespace qv
