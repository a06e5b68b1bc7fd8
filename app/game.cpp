#include "app/content.h"
#include "levels/levels.h"
#include "shell/main_class.h"

namespace qv {

GameFactory gameFactory(const Settings& settings) {
    return [settings](Runtime& rt) -> std::unique_ptr<Game> {
        return std::make_unique<MainClass>(rt, settings, levelFactory());
    };
}

}  // namespace qv
