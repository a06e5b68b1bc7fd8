#include "platform/desktop/desktop.h"
#include <iostream>
namespace qv {
int runDesktop(std::shared_ptr<const Library>, const DesktopOptions&, const GameFactory&) {
    std::cerr << "quorvel: the window is not built yet\n";
    return 2;
}
}  // namespace qv
