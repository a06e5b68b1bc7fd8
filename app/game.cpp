#include "app/content.h"
#include "levels/levels.h"
#include "runtime/text.h"
#include "shell/main_class.h"

namespace qv {

GameFactory gameFactory(const Settings& settings, std::shared_ptr<const Levels> levels,
                        std::vector<std::string> deviceLanguages) {
    return [settings, levels, deviceLanguages](Runtime& rt) -> std::unique_ptr<Game> {
        std::vector<std::string> wanted;
        if (!settings.language.empty()) wanted.push_back(settings.language);
        wanted.insert(wanted.end(), deviceLanguages.begin(), deviceLanguages.end());
        rt.setLanguage(pickLanguage(rt.library(), wanted));
        return std::make_unique<MainClass>(rt, settings, levelFactory(levels));
    };
}

}  // namespace qv
