#include "levels/level1/level1.h"

#include <string>

namespace qv {

namespace {

LevelTables tables() {
    LevelTables t;
    t.level = 1;
    t.storeName = "Quorvel_01";
    t.GAME_Total = 23;
    t.flags = 41;
    t.GME_IN_WIN_ARR = {6, 18, 13, 2, 10};
    // Pages 1-4 never use their item up; taking item 11 from page 5 uses up item 10.
    t.GME_IN_WIN_OBJ_ARR = {{{1}, {0}}, {{1}, {0}}, {{1}, {0}}, {{1}, {0}}, {{0}, {11}}};
    t.MHitArr = Json::array({"", 0, 0, 0});
    t.OBJ_HIT_ARR = Json::array({"", 2, 3, 4});
    t.BTN_Array = {{0, 1, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}};
    t.Btn_Nav_Array = {
        {"", "a2", "", ""}, {"a1", "a3", "", ""}, {"a2", "a4", "", ""}, {"a3", "", "", ""}};
    t.COMPLETE_ARR = {std::vector<int>(6, 0), std::vector<int>(10, 0), std::vector<int>(7, 0),
                      std::vector<int>(8, 0)};
    // A zoom shot whose own step sets a flag another step needs names that later step's
    // flag, so it stays pressable (showing its finished look) until then.
    t.completionRules = {
        {{item(17)}, {item(16)}, {item(6)}, {item(19)}, {item(5)}, {flag(14)}},
        {{flag(12)},
         {flag(30)},
         {item(4)},
         {flag(8)},
         {flag(21)},
         {item(18)},
         {item(10)},
         {flag(24)},
         {item(20)},
         {item(12)}},
        {{item(3)}, {item(1), item(2)}, {flag(6)}, {item(9)}, {item(13)}, {item(7)}, {flag(39)}},
        {{flag(23)},
         {item(15)},
         {item(22)},
         {item(14)},
         {item(21)},
         {item(23)},
         {item(8)},
         {flag(35)}},
    };
    t.savedKeys = {{.name = "Z_6_CLIP4_HIT_ARR", .length = Level1::kPieces}};
    return t;
}

std::vector<WindowPage> pages() {
    using Kind = WindowPage::Kind;
    WindowPage card{.kind = Kind::Clue, .flag = 10, .pictureChange = true};    // item 6
    WindowPage punch{.kind = Kind::Clue, .flag = 32};                          // item 18
    WindowPage letter{.kind = Kind::Clue, .flag = 25, .pictureChange = true};  // item 13
    // Item 2, the blank note: rubbed with the pencil (item 22) it shows the dice.
    WindowPage note{.kind = Kind::Target, .flag = 3, .item = 22, .pictureChange = true};
    // Item 10, the tin: a press opens it at once and it holds item 11.
    WindowPage tin{.kind = Kind::Container,
                   .flag = 18,
                   .item = 11,
                   .pictureChange = true,
                   .opensWithoutAnimation = true,
                   .contentsLabel = "a2"};
    return {card, punch, letter, note, tin};
}

Level1& level1(LevelBase& L) {
    return static_cast<Level1&>(L);
}

}  // namespace

LevelDesc level1Desc() {
    LevelDesc d;
    d.params.tables = tables();
    d.params.pictureChanges = {{3, 2}, {10, 6}, {18, 10}, {25, 13}};
    d.params.windowPages = pages();
    d.scenes = {level1Scene1(), level1Scene2(), level1Scene3(), level1Scene4()};
    return d;
}

Level1::Level1(Clip& levelClip, ShellApi& shell) : LevelBase(1, levelClip, shell, level1Desc()) {}

// Arming (the sub-clip stops on "a3"): placed pieces stay in their targets, the others wait
// in the tray.
void Level1::Z_6_CLIP4_MoveFun2(Clip& sub) {
    for (int k = 1; k <= kPieces; ++k) {
        const std::string n = std::to_string(k);
        Clip* piece = sub.needClip("c" + n);
        Clip* target = sub.needClip("m" + n);
        if (!piece || !target) continue;
        if (state().flags("Z_6_CLIP4_HIT_ARR")[static_cast<size_t>(k)] == 1) {
            piece->gotoAndStop(2);
            piece->setVisible(false);
            target->gotoAndStop(2);
        } else if (piece->currentFrame() == 1) {
            ClipRef ref(&sub);
            arm(piece, "Z_6_CLIP4_fun", [this, ref, k] {
                if (Clip* s = ref.get()) Z_6_CLIP4_fun(*s, k);
            });
        }
    }
}

// A press on piece k: it travels to its own target; one piece moves at a time.
void Level1::Z_6_CLIP4_fun(Clip& sub, int k) {
    const std::string n = std::to_string(k);
    Clip* piece = sub.needClip("c" + n);
    Clip* target = sub.needClip("m" + n);
    Clip* bend = sub.needClip(k <= 3 ? "cc1" : "cc2");
    if (!piece || !target || !bend) return;
    Z_6_CLIP4_Puzzclip = piece;
    DisabledFunc();
    TweenSpec move;
    move.x = target->x();
    move.y = target->y();
    move.duration = k <= 3 ? kNearMoveMs : kFarMoveMs;
    move.control = std::make_pair(bend->x(), bend->y());
    move.onComplete = guard([this, ref = ClipRef(&sub), k] { Z_6_CLIP4_EndFun(ref, k); });
    runtime().tweens().start(*piece, std::move(move));
}

void Level1::Z_6_CLIP4_EndFun(const ClipRef& ref, int k) {
    EnabledFunc();
    Z_6_CLIP4_Puzzclip.reset();
    auto& placed = state().flags("Z_6_CLIP4_HIT_ARR");
    placed[static_cast<size_t>(k)] = 1;
    Clip* sub = ref.get();
    if (!sub) return;
    if (Clip* piece = sub->needClip("c" + std::to_string(k))) {
        piece->gotoAndStop(2);
        piece->setVisible(false);
    }
    if (Clip* target = sub->needClip("m" + std::to_string(k))) target->gotoAndStop(2);
    for (int i = 1; i <= kPieces; ++i)
        if (placed[static_cast<size_t>(i)] != 1) return;
    for (int i = 1; i <= kPieces; ++i) {
        const std::string n = std::to_string(i);
        if (Clip* piece = sub->needClip("c" + n)) {
            piece->gotoAndStop(2);
            disarm(piece, "Z_6_CLIP4_fun");
        }
        if (Clip* target = sub->needClip("m" + n)) target->gotoAndStop(2);
    }
    DisabledFunc();
    state().setHit(38);
    timers().after(kBoardDoneMs, guard([ref] {
                       if (Clip* s = ref.get()) s->gotoAndPlay("a4");
                   }));
}

void Level1::showPlacedPieces(Clip& view) {
    for (int k = 1; k <= kPieces; ++k) {
        if (state().flags("Z_6_CLIP4_HIT_ARR")[static_cast<size_t>(k)] != 1) continue;
        const std::string n = std::to_string(k);
        if (Clip* piece = view.needClip("c" + n)) {
            piece->gotoAndStop(2);
            piece->setVisible(false);
        }
        if (Clip* target = view.needClip("m" + n)) target->gotoAndStop(2);
    }
}

Hook level1BoardArming() {
    return Hook{"Z_6_CLIP4_SUB_FUN_3", [](LevelBase& L, Clip& sub) {
                    if (L.state().hit(38)) {
                        sub.gotoAndStop("a5");
                        return;
                    }
                    L.EnabledFunc();
                    level1(L).Z_6_CLIP4_MoveFun2(sub);
                }};
}

Hook level1BoardView() {
    return Hook{"Z_6_CLIP4_FUN_1",
                [](LevelBase& L, Clip& view) { level1(L).showPlacedPieces(view); }};
}

}  // namespace qv
