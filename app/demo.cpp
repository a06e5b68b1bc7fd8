#include "app/content.h"
namespace qv {
GameFactory demoFactory() {
    return [](Runtime& rt) -> std::unique_ptr<Game> {
        rt.start();
        return std::make_unique<Game>();
    };
}
}  // namespace qv
