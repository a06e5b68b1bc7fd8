// Steps of the test level's chain, as a player does them (see fixture_level.h).
#pragma once

#include <initializer_list>
#include <string>

#include "tests/engine/support.h"

namespace qv::test {

inline std::string sub(const Harness& h, int k) {
    return "level.Clip" + std::to_string(h.scene()) + ".m" + std::to_string(k) + ".m" +
           std::to_string(k) + "_1";
}

inline void goScene(Harness& h, int s) {
    if (h.scene() == s) return;
    ASSERT_TRUE(h.tap(s > h.scene() ? "level.RightBtn" : "level.LeftBtn"));
    h.frame(2);
    ASSERT_EQ(h.scene(), s);
}

inline void press(Harness& h, int k, const std::string& child, int frames = 4) {
    ASSERT_TRUE(h.tap(sub(h, k) + "." + child)) << sub(h, k) << "." << child;
    h.frame(frames);
}

// Selects item n and presses the hit area of the open close-up m<k>_1.
inline void useOn(Harness& h, int k, int n) {
    h.openZoom(k);
    h.select(n);
    press(h, k, "hitMc");
}

// Opens zoom shot k's close-up and presses its controls in order, `gap` ms apart; then lets
// the answer play for `settle` ms.
inline void enterCode(Harness& h, int k, std::initializer_list<const char*> controls, int gap,
                      int settle) {
    h.openZoom(k);
    press(h, k, "clickmc", 1);
    for (const char* c : controls) {
        press(h, k, c, 0);
        if (gap) h.wait(gap);
    }
    h.wait(settle);
    h.frame(4);
}

inline void takeKey(Harness& h) {  // 1.1
    goScene(h, 1);
    h.openZoom(1);
    press(h, 1, "clickmc");
    h.take(1, 1);
    h.down();
}

inline void seeClue(Harness& h) {  // 1.4
    goScene(h, 1);
    h.openZoom(4);
    EXPECT_TRUE(h.st().hit(2));
    h.down();
}

inline void solveDialLock(Harness& h) {  // 1.2: 3, 2
    goScene(h, 1);
    enterCode(h, 2, {"c1", "c1", "c2"}, 0, 300);
    h.take(2, 2);
    h.down();
}

inline void solveOrderPanel(Harness& h) {  // 2.2: 2, 4, 1, 3
    goScene(h, 2);
    enterCode(h, 2, {"c2", "c4", "c1", "c3"}, 300, 300);
    h.down();
}

inline void solveButtonLock(Harness& h) {  // 2.4: 2, 3
    goScene(h, 2);
    enterCode(h, 4, {"c1", "c2", "c2"}, 0, 500);
    h.take(4, 7);
    h.down();
}

// 1.3: item 1, then a press; the automatic close, then the lid re-enables 1.5.
inline void openLid(Harness& h) {
    if (!h.st().hit(2)) {
        ASSERT_NO_FATAL_FAILURE(seeClue(h));
    }
    goScene(h, 1);
    useOn(h, 3, 1);
    press(h, 3, "clickmc");
    h.wait(300);
    h.frame(10);
}

inline void openSafe(Harness& h) {  // 1.5: a press, then item 2 inside the sub-view
    goScene(h, 1);
    h.openZoom(5);
    press(h, 5, "clickmc", 1);
    h.select(2);
    press(h, 5, "hitMc");
    h.take(5, 4);
    h.down();
}

inline void examineCard(Harness& h) {  // page 1 (item 4) holds item 5; page 2 (item 5) a clue
    h.select(4);
    h.frame();
    ASSERT_TRUE(h.tap("level.InWind.in_1.clickmc"));
    h.frame(4);
    ASSERT_TRUE(h.tap("level.InWind.in_1.obj5_0"));
    h.wait(600);
    ASSERT_TRUE(h.tap("level.CloseBtn"));
    h.select(5);
    ASSERT_TRUE(h.tap("level.CloseBtn"));
}

inline void solvePad(Harness& h) {  // 2.1: 1, 3, 2
    goScene(h, 2);
    enterCode(h, 1, {"c1", "c3", "c2"}, 300, 500);
    h.take(1, 3);
    h.down();
}

inline void solveSliding(Harness& h) {  // 2.3: swap tiles 1, 2, then 2, 3
    goScene(h, 2);
    h.openZoom(3);
    press(h, 3, "clickmc", 1);
    for (const char* c : {"m1", "m2"}) press(h, 3, c, 0);
    h.wait(450);
    for (const char* c : {"m2", "m3"}) press(h, 3, c, 0);
    h.wait(450);
    h.frame(4);
    h.take(3, 6);
    h.down();
}

// Everything but the exit: afterwards scene 2 shows and item 7 is carried.
inline void playToExit(Harness& h) {
    ASSERT_NO_FATAL_FAILURE(takeKey(h));
    ASSERT_NO_FATAL_FAILURE(seeClue(h));
    ASSERT_NO_FATAL_FAILURE(solveDialLock(h));
    ASSERT_NO_FATAL_FAILURE(solveOrderPanel(h));
    ASSERT_NO_FATAL_FAILURE(solveButtonLock(h));
    ASSERT_NO_FATAL_FAILURE(openLid(h));
    ASSERT_NO_FATAL_FAILURE(openSafe(h));
    ASSERT_NO_FATAL_FAILURE(examineCard(h));
    ASSERT_NO_FATAL_FAILURE(solvePad(h));
    ASSERT_NO_FATAL_FAILURE(solveSliding(h));
    ASSERT_NO_FATAL_FAILURE(goScene(h, 2));
}

}  // namespace qv::test
