#include "levels/level1/level1.h"

#include <algorithm>
#include <string>

#include "engine/effect_sounds.h"

namespace qv {

namespace {

Level1& level1(LevelBase& L) {
    return static_cast<Level1&>(L);
}

// Piece k as it rests once placed: gone from the tray, shown in its target.
void showPlaced(Clip& holder, int k) {
    const std::string n = std::to_string(k);
    if (Clip* piece = holder.needClip("c" + n)) {
        piece->gotoAndStop(2);
        piece->setVisible(false);
    }
    if (Clip* target = holder.needClip("m" + n)) target->gotoAndStop(2);
}

}  // namespace

LevelCode level1Code() {
    LevelCode c;
    c.flags = {"star_card_read", "painting_looked_at", "pieces_placed"};
    c.savedKeys = {Level1::kPlaced};
    // 2.1: the painting's close-up shows the numbered path once the star card is read, and
    // looking at it then is the second prerequisite of the pads of 3.6.
    c.scripts["Z_1_CLIP2_SUB_FUN_1"] = [](LevelBase& L, Clip& sub) {
        if (L.hit("star_card_read")) sub.gotoAndStop("a2");
    };
    c.scripts["Z_1_CLIP2_SUB_FUN_2"] = [](LevelBase& L, Clip&) { L.setHit("painting_looked_at"); };
    // 3.6: the small painting set in the plaque under the pads shows whether both
    // prerequisites hold: dark (frame 1) until the star card is read and 2.1 looked at
    // closely, then lit.
    c.scripts["Z_6_CLIP3_SUB_FUN_2"] = [](LevelBase& L, Clip& sub) {
        if (Clip* sky = sub.childClip("sky"))
            sky->gotoAndStop(L.hit("star_card_read") && L.hit("painting_looked_at") ? 2 : 1);
    };
    // 4.6: the board state "a3" and the scene view.
    c.scripts["Z_6_CLIP4_SUB_FUN_3"] = [](LevelBase& L, Clip& sub) {
        if (L.hit("pieces_placed")) {
            sub.gotoAndStop("a5");
            return;
        }
        L.EnabledFunc();
        level1(L).Z_6_CLIP4_MoveFun2(sub);
    };
    c.scripts["Z_6_CLIP4_FUN_1"] = [](LevelBase& L, Clip& view) {
        level1(L).showPlacedPieces(view);
    };
    c.make = [](Clip& levelClip, ShellApi& shell, const LevelFile& file) {
        return std::make_unique<Level1>(levelClip, shell, file);
    };
    return c;
}

Level1::Level1(Clip& levelClip, ShellApi& shell, const LevelFile& file)
    : LevelBase(file.level, levelClip, shell, file.desc) {}

bool Level1::placed(int k) {
    const auto& v = state().flags(kPlaced);
    return k >= 1 && k < static_cast<int>(v.size()) && v[static_cast<size_t>(k)] == 1;
}

int Level1::pieces() {
    return std::max(0, static_cast<int>(state().flags(kPlaced).size()) - 1);
}

// Arming (the sub-clip stops on "a3"): placed pieces stay in their targets, the others wait
// in the tray.
void Level1::Z_6_CLIP4_MoveFun2(Clip& sub) {
    for (int k = 1; k <= pieces(); ++k) {
        const std::string n = std::to_string(k);
        Clip* piece = sub.needClip("c" + n);
        Clip* target = sub.needClip("m" + n);
        if (!piece || !target) continue;
        if (placed(k)) {
            showPlaced(sub, k);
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
    playSound1(effect_sound::kPad);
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
    auto& placedFlags = state().flags(kPlaced);
    if (k >= 1 && k < static_cast<int>(placedFlags.size())) placedFlags[static_cast<size_t>(k)] = 1;
    Clip* sub = ref.get();
    if (!sub) return;
    showPlaced(*sub, k);
    for (int i = 1; i <= pieces(); ++i)
        if (!placed(i)) return;
    for (int i = 1; i <= pieces(); ++i) {
        const std::string n = std::to_string(i);
        if (Clip* piece = sub->needClip("c" + n)) {
            piece->gotoAndStop(2);
            disarm(piece, "Z_6_CLIP4_fun");
        }
        if (Clip* target = sub->needClip("m" + n)) target->gotoAndStop(2);
    }
    playSound1(effect_sound::kSolved);
    DisabledFunc();
    setHit("pieces_placed");
    timers().after(kBoardDoneMs, guard([ref] {
                       if (Clip* s = ref.get()) s->gotoAndPlay("a4");
                   }));
}

void Level1::showPlacedPieces(Clip& view) {
    for (int k = 1; k <= pieces(); ++k)
        if (placed(k)) showPlaced(view, k);
}

}  // namespace qv
