// The two kinds of content the binary can run.
#pragma once

#include <memory>

#include "levels/levels.h"
#include "runtime/game.h"
#include "shell/settings.h"

namespace qv {

GameFactory demoFactory();  // app/demo.cpp
// app/game.cpp: the game on the levels read at start-up.
GameFactory gameFactory(const Settings& settings, std::shared_ptr<const Levels> levels);

}  // namespace qv
