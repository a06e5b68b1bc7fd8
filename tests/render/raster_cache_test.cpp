/*
 * Tests the raster cache with plain ints as rasters, so that nothing has to be drawn. Entries
 * carry a byte count and the number of the render that last used them; trimming frees the least
 * recently used until the budget is met, and a logging functor shows what is freed and in which
 * order. The last tests cover the rounding of raster sizes and the key made of art and scale.
 */
#include "platform/render/raster_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

// Records what the cache frees, in order.
struct Freed {
    // Points to a vector outside the cache, so the log can still be read after the cache is
    // destroyed.
    std::vector<int>* log;
    void operator()(int v) const { log->push_back(v); }
};

using Cache = RasterCache<std::string, int, Freed>;

TEST(RasterCache, KeepsFindsAndCountsBytes) {
    std::vector<int> freed;
    {
        Cache c(Freed{&freed});
        EXPECT_EQ(c.find("a", 1), nullptr);
        c.add("a", 1, 100, 1);
        c.add("b", 2, 50, 1);
        ASSERT_NE(c.find("a", 2), nullptr);
        EXPECT_EQ(*c.find("a", 2), 1);
        EXPECT_EQ(c.bytes(), 150u);
        EXPECT_EQ(c.size(), 2u);
        EXPECT_TRUE(freed.empty());
    }
    // Everything kept is freed with the cache.
    EXPECT_EQ(freed.size(), 2u);
}

TEST(RasterCache, TrimDropsTheLeastRecentlyUsedFirst) {
    std::vector<int> freed;
    Cache c(Freed{&freed});
    c.add("a", 1, 10, 1);
    c.add("b", 2, 10, 2);
    c.add("c", 3, 10, 3);
    c.find("a", 4);  // a is now the most recent: b goes first, then c
    // The 30 bytes shrink to 20 without b and to 10 without c, the first total within the budget
    // of 15.
    c.trim(15, 5);
    EXPECT_EQ(freed, (std::vector<int>{2, 3}));
    EXPECT_EQ(c.bytes(), 10u);
    EXPECT_NE(c.find("a", 5), nullptr);
    EXPECT_EQ(c.find("b", 5), nullptr);
}

TEST(RasterCache, NeverDropsWhatTheCurrentRenderUsed) {
    std::vector<int> freed;
    Cache c(Freed{&freed});
    c.add("old", 1, 10, 1);
    c.add("a", 2, 10, 7);
    c.add("b", 3, 10, 7);
    // Render 7 needs more than the budget: only what it did not use goes.
    c.trim(5, 7);
    EXPECT_EQ(freed, (std::vector<int>{1}));
    EXPECT_EQ(c.bytes(), 20u);
    // Both entries left were used in render 7, so none is older than 7; seen from render 8, a
    // comes first as the earlier added of the two.
    EXPECT_EQ(c.oldestBefore(7), nullptr);
    ASSERT_NE(c.oldestBefore(8), nullptr);
    EXPECT_EQ(c.oldestBefore(8)->key, "a");
    // The next render may drop them.
    c.trim(5, 8);
    EXPECT_EQ(c.size(), 0u);
}

TEST(RasterCache, DropIfAndClearFreeEachOnce) {
    std::vector<int> freed;
    Cache c(Freed{&freed});
    c.add("level1/a", 1, 10, 1);
    c.add("shell/b", 2, 10, 1);
    c.add("level1/c", 3, 10, 1);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    c.dropIf([](const std::string& k) { return k.rfind("level1/", 0) == 0; });
    EXPECT_EQ(freed, (std::vector<int>{1, 3}));
    EXPECT_EQ(c.bytes(), 10u);
    // A dropped key can be kept again.
    c.add("level1/a", 4, 10, 2);
    c.clear();
    EXPECT_EQ(freed, (std::vector<int>{1, 3, 2, 4}));
    EXPECT_EQ(c.bytes(), 0u);
    EXPECT_EQ(c.find("shell/b", 3), nullptr);
}

TEST(RasterSize, StepAndSideLimit) {
    struct Case {
        const char* name;
        double w, h, scaleX, scaleY;
        int pw, ph;
    } cases[] = {
        {"design size", 800, 480, 1, 1, 800, 480},
        {"phone DPR", 800, 480, 3, 3, 2400, 1440},
        {"a scale off the step rounds to it", 100, 100, 0.50001, 0.5, 50, 50},
        {"a side past the limit is made smaller", 2000, 100, 3, 3, kMaxRasterSide, 300},
        {"fractions round up to whole pixels", 10.2, 3.1, 1, 1, 11, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scales are rounded before the size is computed: 0.50001 becomes 0.5 and 100 units become
        // 50 pixels. The sides are limited one by one, so 2000 x 100 at 3 keeps its height of 300.
        RasterSize s = rasterSize(c.w, c.h, quantisedScale(c.scaleX), quantisedScale(c.scaleY));
        EXPECT_EQ(s.pw, c.pw);
        EXPECT_EQ(s.ph, c.ph);
        EXPECT_LE(s.sx, c.scaleX + kScaleStep);
    }
    // The same quantised scale for scales within half a step: one raster serves both.
    EXPECT_EQ(quantisedScale(1.0), quantisedScale(1.0 + kScaleStep / 3));
    EXPECT_NE(quantisedScale(1.0), quantisedScale(1.0 + kScaleStep));
}

TEST(ArtRasterKey, ArtAndScaleTellKeysApart) {
    int a = 0, b = 0;
    // The ints only lend two distinct addresses; the test never reads through these pointers.
    const auto* da = reinterpret_cast<const ArtDef*>(&a);
    const auto* db = reinterpret_cast<const ArtDef*>(&b);
    std::vector<int> freed;
    RasterCache<ArtRasterKey, int, Freed, ArtRasterKeyHash> c(Freed{&freed});
    c.add({da, 4096, 4096}, 1, 1, 1);
    c.add({da, 8192, 8192}, 2, 1, 1);
    c.add({db, 4096, 4096}, 3, 1, 1);
    EXPECT_EQ(*c.find({da, 4096, 4096}, 2), 1);
    EXPECT_EQ(*c.find({da, 8192, 8192}, 2), 2);
    EXPECT_EQ(*c.find({db, 4096, 4096}, 2), 3);
    // The same art with one matching scale is not enough: both scales belong to the key.
    EXPECT_EQ(c.find({db, 4096, 8192}, 2), nullptr);
}

}  // namespace
}  // namespace qv
