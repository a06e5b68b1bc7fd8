// The 31 zoom shots of level 1, each as the state shapes of its close-up sub-clip m<k>_1
// (labels "a1", "a2", ... in order) and the looks of its scene view m<k>_2.
#include "levels/level1/level1.h"

namespace qv {

namespace {

using Kind = PressAction::Kind;

PressAction subView(bool deselect = false) {
    return PressAction{.kind = Kind::SubView, .to = "a2", .deselect = deselect};
}

// A press that sets the done flag and plays the opening.
PressAction pull(int done) {
    return PressAction{.kind = Kind::OneShot, .to = "a2", .setFlag = done};
}

DialLockParams dials(int n, int wrap, std::vector<int> solution, int prerequisite, int done,
                     Millis delay, int removeItem = 0) {
    DialLockParams p;
    p.dials = n;
    p.wrap = wrap;
    p.solution = std::move(solution);
    p.prerequisites = {prerequisite};
    p.doneFlag = done;
    p.successDelay = delay;
    p.removeItem = removeItem;
    return p;
}

// Waiting for `item` on hitMc -> the animation that sets `done` -> the final state.
std::vector<State> itemTarget(int done, int item, std::vector<int> offers = {}) {
    return {waitItem(done, item), animation(done), finalState(std::move(offers))};
}

// A press opens the sub-view -> the puzzle -> the opening -> the final state.
std::vector<State> lock(PuzzleParams p, int done, std::vector<int> offers = {}) {
    return {waitPress(done, subView()), puzzle(std::move(p)), animation(),
            finalState(std::move(offers))};
}

// A zoom shot whose scene view goes to "a2" once `flag` is 1, with the pictures of the
// items it offers hidden once taken.
ZoomShot shot(int k, int flag, std::vector<int> items, std::vector<State> closeUp) {
    ZoomShot z{.k = k};
    z.view.cases = {{whenFlag(flag), "a2"}};
    z.view.hideTaken = std::move(items);
    z.closeUp = std::move(closeUp);
    return z;
}

}  // namespace

// The window wall.
SceneDesc level1Scene1() {
    SceneDesc s;
    s.zoomClips = 6;
    s.zooms = {
        shot(1, 30, {17},
             lock(dials(12, 3, {2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 29, 30, 600), 30, {17})),
        shot(2, 28, {16}, itemTarget(28, 15, {16})),
        shot(3, 9, {6}, itemTarget(9, 5, {6})),
        shot(4, 33, {19},
             lock(dials(12, 3, {2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1}, 32, 33, 600, 18), 33, {19})),
        shot(5, 8, {5}, lock(dials(4, 10, {7, 5, 3, 9}, 7, 8, 300), 8, {5})),
        shot(6, 13, {}, itemTarget(13, 7)),
    };
    return s;
}

// The desk wall.
SceneDesc level1Scene2() {
    SceneDesc s;
    s.zoomClips = 10;

    // 2.1 only shows: once the star card has been read its painting glows, and looking at it
    // then is the second prerequisite of the pads of 3.6.
    ZoomShot painting{.k = 1};
    painting.view.cases = {{whenFlag(12), "a1"}, {whenFlag(10), "a2"}};
    painting.closeUp = {
        script(Hook{"Z_1_CLIP2_SUB_FUN_1",
                    [](LevelBase& L, Clip& sub) {
                        if (L.state().hit(10)) sub.gotoAndStop("a2");
                    }}),
        script(Hook{"Z_1_CLIP2_SUB_FUN_2", [](LevelBase& L, Clip&) { L.state().setHit(11); }}),
    };

    DialLockParams console = dials(4, 9, {5, 3, 7, 3}, 22, 23, 500);
    console.withButtons = true;

    // 2.5 takes the oil (item 9), then the matches (item 11).
    ZoomShot lamp{.k = 5};
    lamp.view.cases = {{whenFlag(20), "a3"}, {whenFlag(19), "a2"}};
    lamp.closeUp = {waitItem(19, 9, "a3"), animation(19), intermediate(20, 11), animation(20),
                    finalState()};

    s.zooms = {
        painting,
        shot(2, 29, {}, itemTarget(29, 16)),
        shot(3, 6, {4}, lock(dials(2, 10, {4, 8}, 5, 6, 300), 6, {4})),
        shot(4, 7, {}, itemTarget(7, 4)),
        lamp,
        shot(6, 31, {18}, itemTarget(31, 17, {18})),
        shot(7, 16, {10}, {waitPress(16, pull(16)), animation(), finalState({10})}),
        shot(8, 23, {}, lock(console, 23)),
        shot(9, 35, {20}, lock(dials(3, 10, {8, 7, 5}, 34, 35, 300), 35, {20})),
        shot(10, 21, {12}, lock(dials(2, 4, {3, 2}, 20, 21, 300), 21, {12})),
    };
    return s;
}

// The door wall.
SceneDesc level1Scene3() {
    SceneDesc s;
    s.zoomClips = 7;

    SequencePadParams pads;
    pads.pads = 8;
    pads.order = {1, 2, 3, 4, 5};
    pads.prerequisites = {10, 11};
    pads.doneFlag = 12;
    pads.correctGlowStays = true;
    pads.successDelay = 700;
    pads.removeItem = 6;
    // The small painting set in the plaque under the pads shows whether both prerequisites
    // hold: dark (frame 1) until the star card is read and 2.1 looked at closely, then lit.
    std::vector<State> plaque = lock(pads, 12, {7});
    plaque[1] = withHook(
        plaque[1], Hook{"Z_6_CLIP3_SUB_FUN_2", [](LevelBase& L, Clip& sub) {
                            if (Clip* sky = sub.childClip("sky"))
                                sky->gotoAndStop(L.state().hit(10) && L.state().hit(11) ? 2 : 1);
                        }});

    // 3.3: the projector's hatch opens a sub-view, where the slide (item 3) goes in.
    ZoomShot projector = shot(3, 5, {}, {});
    projector.closeUp = {waitPress(5, subView(true)), waitItem(5, 3), animation(5, true),
                         finalState()};

    // 3.7: the exit. The key plays m7_1 on to "a3", which closes the zoom shot once; the
    // scene refresh then opens the door, which ends the level.
    ZoomShot exit{.k = 7};
    SceneAnim door;
    door.name = "Z_7_CLIP3_DOOR_FUN";
    door.path = "door";
    door.trigger = whenFlag(39);
    door.done = 41;
    door.doneAtStart = false;
    door.hideArrows = true;
    door.exit = true;
    exit.view.cases = {{whenFlag(39), "a2"}};
    exit.view.anims = {door};
    exit.closeUp = {waitItem(39, 23, "a3"), animation(39), autoClose(40, {}, whenFlag(39))};

    s.zooms = {
        shot(1, 4, {3}, lock(dials(4, 7, {5, 2, 4, 6}, 3, 4, 300, 2), 4, {3})),
        shot(2, 1, {1, 2}, {waitPress(1, pull(1)), animation(), finalState({1, 2})}),
        projector,
        shot(4, 15, {9}, itemTarget(15, 8, {9})),
        shot(5, 24, {13},
             lock(dials(12, 3, {2, 1, 2, 2, 2, 2, 1, 2, 1, 2, 2, 1}, 23, 24, 300), 24, {13})),
        shot(6, 12, {7}, std::move(plaque)),
        exit,
    };
    return s;
}

// The workshop wall.
SceneDesc level1Scene4() {
    SceneDesc s;
    s.zoomClips = 8;

    ZoomShot gauges{.k = 1};
    gauges.view.cases = {{whenFlag(23), "a3"}, {whenFlag(22), "a2"}};
    gauges.closeUp = itemTarget(22, 12);

    // 4.6: the butterfly key (item 21) winds the shutter up; the board is placed piece by
    // piece and then gives the door key (item 23).
    ZoomShot board{.k = 6};
    board.view.cases = {{whenFlag(38), "a3"},
                        {whenFlag(37), "a2", Effect{.hook = level1BoardView()}}};
    board.view.hideTaken = {23};
    board.closeUp = {waitItem(37, 21, "a3"), animation(37), script(level1BoardArming()),
                     animation(), finalState({23})};

    SequencePadParams bells;
    bells.pads = 3;
    bells.order = {1, 1, 2, 2, 2, 2, 3, 3, 3};
    bells.prerequisites = {13};
    bells.doneFlag = 14;
    bells.successDelay = 500;

    s.zooms = {
        gauges,
        shot(2, 27, {15}, itemTarget(27, 14, {15})),
        shot(3, 2, {22}, itemTarget(2, 1, {22})),
        shot(4, 26, {14}, lock(dials(3, 6, {2, 5, 4}, 25, 26, 300, 13), 26, {14})),
        shot(5, 36, {21}, itemTarget(36, 20, {21})),
        board,
        shot(7, 14, {8}, lock(bells, 14, {8})),
        shot(8, 34, {}, itemTarget(34, 19)),
    };
    return s;
}

}  // namespace qv
