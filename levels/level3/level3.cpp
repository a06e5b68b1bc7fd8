#include "levels/level3/level3.h"

#include <string>

#include "engine/level_base.h"

namespace qv {

namespace {

// 1.2 and 1.3: the item plays the close-up into its reveal without the input lock ("a2"
// sets the flag and plays on); every later opening plays the reveal ("a3" to "a5") again.
void replaying(LevelCode& c, int k, const char* done) {
    const std::string z = "Z_" + std::to_string(k) + "_CLIP1_SUB_FUN_";
    c.flags.push_back(done);
    c.scripts[z + "2"] = [done](LevelBase& L, Clip&) { L.setHit(done); };
    c.scripts[z + "3"] = [done](LevelBase& L, Clip& sub) {
        if (L.hit(done)) sub.gotoAndPlay("a3");
    };
}

}  // namespace

LevelCode level3Code() {
    LevelCode c;
    replaying(c, 2, "shrine_open");
    replaying(c, 3, "lamp_lit");
    // 1.5: the close-up shows the bolt across the keyhole until 1.4 draws it.
    c.flags.push_back("bolt_drawn");
    c.scripts["Z_5_CLIP1_SUB_FUN_1"] = [](LevelBase& L, Clip& sub) {
        if (Clip* bolt = sub.childClip("bolt")) bolt->gotoAndStop(L.hit("bolt_drawn") ? 2 : 1);
    };
    // 3.3: once the sun disc has woken it, opening the sarcophagus slides its lid by itself.
    c.flags.push_back("sarcophagus_open");
    c.flags.push_back("sarcophagus_awake");
    c.scripts["Z_3_CLIP3_SUB_FUN_1"] = [](LevelBase& L, Clip& sub) {
        if (L.hit("sarcophagus_open"))
            sub.gotoAndStop("a3");
        else if (L.hit("sarcophagus_awake"))
            sub.gotoAndPlay("a2");
    };
    return c;
}

}  // namespace qv
