#include "levels/level2/level2.h"

#include <string>

#include "engine/inventory.h"
#include "engine/level_base.h"

namespace qv {

namespace {

// A close-up that shows its second state once `flag` is set, and stops on its first before.
void showOnceSet(LevelCode& c, const std::string& script, const char* flag) {
    c.scripts[script] = [flag](LevelBase& L, Clip& sub) {
        if (L.hit(flag)) sub.gotoAndStop("a2");
    };
}

// A state that only records that it has been seen.
void setsWhenShown(LevelCode& c, const std::string& script, const char* flag) {
    c.scripts[script] = [flag](LevelBase& L, Clip&) { L.setHit(flag); };
}

}  // namespace

LevelCode level2Code() {
    LevelCode c;
    c.flags = {"sea_chest_open", "buoy_lit",         "buoy_read",         "radio_warmed_up",
               "radio_read",     "morse_board_read", "locker_door_opened"};
    // 1.3: after the torch has lit the niche, its slot shows again, unselected, and the
    // niche waits for it once more; once the sea chest is open the niche is done.
    c.scripts["Z_3_CLIP1_SUB_FUN_3"] = [](LevelBase& L, Clip& sub) {
        sub.stop();
        if (L.hit("sea_chest_open")) return;
        L.EnabledFunc();
        if (Clip* slot = L.inventory().slot(3)) {
            slot->setVisible(true);
            slot->gotoAndStop(1);
        }
        sub.gotoAndStop("a1");
    };
    // 2.4: the buoy shows out on the sea once the searchlight shines; seen close, its number
    // is the clue of the number locker 4.5.
    showOnceSet(c, "Z_4_CLIP2_SUB_FUN_1", "buoy_lit");
    setsWhenShown(c, "Z_4_CLIP2_SUB_FUN_2", "buoy_read");
    // 2.8: the radio's dial, lit once it has warmed up, is the clue of the wall safe 3.7.
    showOnceSet(c, "Z_8_CLIP2_SUB_FUN_1", "radio_warmed_up");
    setsWhenShown(c, "Z_8_CLIP2_SUB_FUN_2", "radio_read");
    // 3.5: the message board, read close, is the clue of the telegraph 1.1.
    setsWhenShown(c, "Z_5_CLIP3_SUB_FUN_1", "morse_board_read");
    // 4.7: the locker beside the exit shows open, with the lever handle, once door 1 opened.
    showOnceSet(c, "Z_7_CLIP4_SUB_FUN_1", "locker_door_opened");
    return c;
}

}  // namespace qv
