/*
 * Builds a factory that copies the settings but shares the levels by pointer, as main() fills them
 * in later.
 */
#include "app/content.h"
#include "levels/levels.h"
#include "shell/main_class.h"

namespace qv {

GameFactory gameFactory(const Settings& settings, std::shared_ptr<const Levels> levels) {
    return [settings, levels](Runtime& rt) -> std::unique_ptr<Game> {
        return std::make_unique<MainClass>(rt, settings, levelFactory(levels));
    };
}

}  // namespace qv
