// The 21 zoom shots of level 3 and the two door animations of scene 1, each zoom shot as the
// state shapes of its close-up sub-clip m<k>_1 (labels "a1", "a2", ... in order) and the
// looks of its scene view m<k>_2.
#include "levels/level3/level3.h"

namespace qv {

namespace {

using Kind = PressAction::Kind;

PressAction subView() {
    return PressAction{.kind = Kind::SubView, .to = "a2"};
}

// A press that plays the close-up on from `to` (its animation state sets the flag).
PressAction playFrom(const char* to) {
    return PressAction{.kind = Kind::OneShot, .to = to};
}

// Level 3's dial locks set their done flag in the opening ("a3"), which also leaves the
// sub-view; the success delay is 300 ms everywhere.
std::vector<State> lock(int dials, int wrap, std::vector<int> solution, int prerequisite,
                        int done, int offer) {
    DialLockParams p;
    p.dials = dials;
    p.wrap = wrap;
    p.solution = std::move(solution);
    p.prerequisites = {prerequisite};
    p.doneFlag = done;
    p.setsDoneAtSolve = false;
    p.successDelay = 300;
    return {waitPress(done, subView()), puzzle(p), animation(done, true), finalState({offer})};
}

// Waiting for `item` on hitMc -> the animation that sets `done` -> the final state.
std::vector<State> itemTarget(int done, int item, std::vector<int> offers = {}) {
    return {waitItem(done, item), animation(done), finalState(std::move(offers))};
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

// 1.2 and 1.3: the item plays the close-up into its reveal without the input lock; every
// later opening plays the reveal ("a3" to "a5") again.
ZoomShot replaying(int k, int done, int item, bool hasView) {
    const std::string z = "Z_" + std::to_string(k) + "_CLIP1_SUB_FUN_";
    ZoomShot s{.k = k};
    if (hasView) {
        s.view.cases = {{whenFlag(done), "a2"}};
    } else {
        s.view.hasClip = false;
    }
    s.closeUp = {
        waitItem(done, item, "a3"),
        script(Hook{z + "2", [done](LevelBase& L, Clip&) { L.state().setHit(done); }}, false),
        script(Hook{z + "3",
                    [done](LevelBase& L, Clip& sub) {
                        if (L.state().hit(done)) sub.gotoAndPlay("a3");
                    }}),
        animation(),
        finalState(),
    };
    return s;
}

}  // namespace

// The great door.
SceneDesc level3Scene1() {
    SceneDesc s;
    s.zoomClips = 10;
    s.armed = {{{}, {{1, 8}}}};

    // 1.4: the bar (item 14) goes into the door's socket, then a pull draws the bolt.
    ZoomShot socket{.k = 4};
    socket.view.cases = {{whenFlag(28), "a3"}, {whenFlag(27), "a2"}};
    socket.closeUp = {waitItem(27, 14, "a3"), animation(27),
                      intermediate(28, playFrom("a4"), "a5"), animation(28), finalState()};

    // 1.5: the keyhole takes the great key (item 15) only once the bolt is drawn; the close-up
    // shows the bolt across it until then.
    ZoomShot keyhole{.k = 5};
    keyhole.view.hasClip = false;
    State wait = waitItem(29, 15, "a3");
    wait.armWhen = whenFlag(28);
    wait = withHook(wait, Hook{"Z_5_CLIP1_SUB_FUN_1", [](LevelBase& L, Clip& sub) {
                                   if (Clip* bolt = sub.childClip("bolt"))
                                       bolt->gotoAndStop(L.state().hit(28) ? 2 : 1);
                               }});
    keyhole.closeUp = {wait, animation(29), autoClose(30)};

    // The door: the great key turns the seal (m9), then the leaves open (m10, the exit).
    SceneAnim seal;
    seal.name = "Z_9_CLIP1_FUN";
    seal.path = "m9";
    seal.trigger = whenFlag(30);
    seal.done = 31;
    seal.doneAtStart = false;
    seal.atEnd.lockOff = true;
    seal.atEnd.play = {"m10"};
    SceneAnim door;
    door.name = "Z_10_CLIP1_FUN";
    door.path = "m10";
    door.trigger = whenFlag(31);
    door.done = 32;
    door.doneAtStart = false;
    door.hideArrows = true;
    door.exit = true;
    // The door's "a1" runs first at each refresh: the refresh that starts the seal (whose
    // "a2" sets flag 31 at once) leaves the door at rest until the seal's end plays it.
    s.anims = {door, seal};

    s.zooms = {
        shot(1, 16, {9}, lock(4, 7, {3, 4, 5, 2}, 15, 16, 9)),
        replaying(2, 12, 7, true),
        replaying(3, 4, 2, false),
        socket,
        keyhole,
        shot(6, 9, {6}, itemTarget(9, 5, {6})),
        shot(7, 24, {12}, lock(2, 11, {4, 3}, 23, 24, 12)),
        shot(8, 21, {10}, lock(3, 6, {2, 3, 4}, 20, 21, 10)),
    };
    return s;
}

// The scribes' wall.
SceneDesc level3Scene2() {
    SceneDesc s;
    s.zoomClips = 6;

    // 2.2: the cog (item 8) goes onto its axle, then the lever turns the wheels.
    ZoomShot gears{.k = 2};
    gears.view.cases = {{whenFlag(15), "a3"}, {whenFlag(14), "a2"}};
    gears.closeUp = {waitItem(14, 8, "a3"), animation(14), intermediate(15, playFrom("a4"), "a5"),
                     animation(15), finalState()};

    // 2.5: the brush (item 3) sweeps the sand off the mosaic; its tiles then swap with their
    // neighbours until the picture is whole.
    SlidingParams slide;
    slide.next = {{2, 4}, {3, 5, 1}, {6, 2}, {5, 1}, {6, 4, 2}, {3, 5}};
    slide.start = {1, 3, 4, 2, 5, 6};
    slide.goal = {6, 2, 5, 4, 3, 1};
    slide.doneFlag = 7;
    slide.boardLabel = "a3";
    slide.finalLabel = "a5";
    ZoomShot mosaic{.k = 5};
    mosaic.view.cases = {{whenFlag(7), "a3"}, {whenFlag(6), "a2"}};
    mosaic.view.hideTaken = {4};
    mosaic.closeUp = {waitItem(6, 3, "a3"), animation(6), puzzle(slide), animation(7),
                      finalState({4})};

    s.zooms = {
        shot(1, 25, {13}, itemTarget(25, 12, {13})),
        gears,
        shot(3, 2, {1}, lock(3, 9, {7, 6, 8}, 1, 2, 1)),
        shot(4, 11, {7}, lock(3, 10, {5, 4, 6}, 10, 11, 7)),
        mosaic,
        shot(6, 23, {}, itemTarget(23, 11)),
    };
    return s;
}

// The burial chamber.
SceneDesc level3Scene3() {
    SceneDesc s;
    s.zoomClips = 7;

    // 3.2: the sun disc (item 9) closes the close-up by itself; the scene view then wakes the
    // sarcophagus 3.3, the first time only.
    ZoomShot sun{.k = 2};
    sun.view.cases = {
        {when({flag(17)}, {flag(19)}), "a2",
         Effect{.setFlags = {19}, .reenable = {{3, 3}}, .arm = {{1, 7}}}},
        {whenFlag(17), "a2"},
    };
    sun.closeUp = {waitItem(17, 9), animation(17), autoClose(18)};

    // 3.3: once awake, opening it slides the lid by itself.
    ZoomShot tomb{.k = 3};
    tomb.view.cases = {{whenFlag(20), "a2"}};
    tomb.closeUp = {script(Hook{"Z_3_CLIP3_SUB_FUN_1",
                                [](LevelBase& L, Clip& sub) {
                                    if (L.state().hit(20))
                                        sub.gotoAndStop("a3");
                                    else if (L.state().hit(19))
                                        sub.gotoAndPlay("a2");
                                }}),
                    animation(20), finalState()};

    OrderPanelParams panel;
    panel.buttons = 6;
    panel.order = {1, 2, 4, 3, 5, 6};
    panel.prerequisite = 12;
    panel.doneFlag = 13;
    panel.successDelay = 300;

    s.zooms = {
        shot(1, 26, {14, 15}, itemTarget(26, 13, {14, 15})),
        sun,
        tomb,
        shot(4, 1, {}, {waitPress(1, playFrom("a2")), animation(1), finalState()}),
        shot(5, 10, {}, itemTarget(10, 6)),
        shot(6, 5, {3}, lock(3, 4, {3, 1, 2}, 4, 5, 3)),
        shot(7, 13, {8},
             {waitPress(13, PressAction{.kind = Kind::PlainView, .to = "a2"}), puzzle(panel),
              animation(13), finalState({8})}),
    };
    return s;
}

}  // namespace qv
