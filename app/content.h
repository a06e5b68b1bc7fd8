// The two kinds of content the binary can run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "levels/levels.h"
#include "runtime/game.h"
#include "shell/settings.h"

namespace qv {

GameFactory demoFactory();  // app/demo.cpp
// app/game.cpp: `content` in the language the settings name or else the first of the
// device's languages (best first) that has a catalogue (the demo, as the art kit's
// previews run it, shows its texts in the language the game would).
GameFactory speaking(const Settings& settings, std::vector<std::string> deviceLanguages,
                     GameFactory content);
// app/game.cpp: the game on the levels read at start-up, in the language the settings
// name or else the first of the device's languages (best first) that has a catalogue.
GameFactory gameFactory(const Settings& settings, std::shared_ptr<const Levels> levels,
                        std::vector<std::string> deviceLanguages);

}  // namespace qv
