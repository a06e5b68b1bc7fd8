#include "app/content.h"
namespace qv {
GameFactory gameFactory(const Settings&) {
    return [](Runtime& rt) -> std::unique_ptr<Game> {
        rt.start();
        return std::make_unique<Game>();
    };
}
}  // namespace qv
