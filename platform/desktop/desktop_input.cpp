#include "platform/desktop/desktop_input.h"

#include <algorithm>
#include <limits>

namespace qv::desktop {

std::optional<Key> keyFor(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Back;
        case SDLK_MENU:
        case SDLK_APPLICATION:
            return Key::Menu;
        case SDLK_F3:
        case SDLK_AC_SEARCH:
            return Key::Search;
        default:
            return std::nullopt;
    }
}

StagePoint windowToStage(double x, double y, int windowW, int windowH, int stageW, int stageH) {
    if (windowW <= 0 || windowH <= 0) return {};
    return {x * stageW / windowW, y * stageH / windowH};
}

StagePoint stageToWindow(double x, double y, int windowW, int windowH, int stageW, int stageH) {
    if (stageW <= 0 || stageH <= 0) return {};
    return {x * windowW / stageW, y * windowH / stageH};
}

StagePoint touchToStage(double nx, double ny, int stageW, int stageH) {
    return {nx * stageW, ny * stageH};
}

Foreground::Change Foreground::onWindowEvent(Uint8 event) {
    switch (event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!active_) return Change::None;
            active_ = false;
            return Change::Deactivated;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            if (active_) return Change::None;
            active_ = true;
            return Change::Activated;
        default:
            return Change::None;
    }
}

int waitTimeout(Millis now, std::optional<Millis> due) {
    if (!due) return -1;
    Millis left = std::max<Millis>(0, *due - now);
    return int(std::min<Millis>(left, std::numeric_limits<int>::max()));
}

}  // namespace qv::desktop
