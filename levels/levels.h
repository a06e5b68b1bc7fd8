// The level controllers built into this binary.
#pragma once

#include "shell/level_controller.h"

namespace qv {

// Creates Level1..Level3 on their level clips; answers null for a level not built in.
LevelFactory levelFactory();

}  // namespace qv
