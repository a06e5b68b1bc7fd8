#include "levels/levels.h"

namespace qv {

LevelFactory levelFactory() {
    return [](int, Clip&, ShellApi&) -> std::unique_ptr<LevelController> { return nullptr; };
}

}  // namespace qv
