#include "levels/levels.h"

#include "levels/level1/level1.h"
#include "levels/level3/level3.h"

namespace qv {

LevelFactory levelFactory() {
    return [](int n, Clip& levelClip, ShellApi& shell) -> std::unique_ptr<LevelController> {
        if (n == 1) return std::make_unique<Level1>(levelClip, shell);
        if (n == 3) return std::make_unique<Level3>(levelClip, shell);
        return nullptr;
    };
}

}  // namespace qv
