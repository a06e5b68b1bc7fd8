#include "levels/level3/level3.h"

namespace qv {

namespace {

LevelTables tables() {
    LevelTables t;
    t.level = 3;
    t.storeName = "Quorvel_03";
    t.GAME_Total = 15;
    t.flags = 32;
    // The jar (item 1), the pouch (item 4) and the casket (item 10) each hold one item; taking
    // it out uses the container up.
    t.GME_IN_WIN_ARR = {1, 4, 10};
    t.GME_IN_WIN_OBJ_ARR = {{{0}, {2}}, {{0}, {5}}, {{0}, {11}}};
    t.BTN_Array = {{0, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}};
    t.Btn_Nav_Array = {{"", "a2", "", ""}, {"a1", "a3", "", ""}, {"a2", "", "", ""}};
    // Zoom shot 3.3 starts inert: the sun disc at 3.2 wakes it.
    t.COMPLETE_ARR = {std::vector<int>(10, 0), std::vector<int>(6, 0), {0, 0, 1, 0, 0, 0, 0}};
    // A zoom shot whose own step sets the prerequisite of a puzzle elsewhere names the flag
    // that puzzle sets, so it stays pressable (showing its clue) until then.
    t.completionRules = {
        {{item(9)},
         {flag(13)},
         {flag(5)},
         {flag(28)},
         {flag(29)},
         {item(6)},
         {item(12)},
         {item(10)},
         {flag(31)},
         {flag(32)}},
        {{item(13)}, {flag(16)}, {item(1)}, {item(7)}, {item(4)}, {flag(24)}},
        {{item(14), item(15)}, {flag(17)}, {flag(21)}, {flag(2)}, {flag(11)}, {item(3)}, {item(8)}},
    };
    t.savedKeys = {{.name = "Folwercount", .type = SavedKey::Type::Number, .keptOnReset = true}};
    return t;
}

// The three containers: a press plays the opening from "a2", whose script sets the flag,
// and "a3" offers what lies inside.
std::vector<WindowPage> pages() {
    auto container = [](int flag, int item, const char* click) {
        WindowPage p;
        p.kind = WindowPage::Kind::Container;
        p.flag = flag;
        p.item = item;
        p.clickName = click;
        return p;
    };
    return {container(3, 2, "Z_IN_WIN_CLIP_CLICK"),    // the sealed jar holds the oil flask
            container(8, 5, "Z_IN_WIN_CLIP_CLICK2"),   // the pouch holds the green gem
            container(22, 11, "Z_IN_WIN_CLIP_CLICK3")};  // the casket holds the mirror
}

}  // namespace

LevelDesc level3Desc() {
    LevelDesc d;
    d.params.tables = tables();
    d.params.windowPages = pages();
    d.params.deselectsSlots = false;
    d.params.tracesHitPresses = true;
    d.unlockBeforeAutoClose = true;
    d.scenes = {level3Scene1(), level3Scene2(), level3Scene3()};
    return d;
}

Level3::Level3(Clip& levelClip, ShellApi& shell) : LevelBase(3, levelClip, shell, level3Desc()) {}

}  // namespace qv
