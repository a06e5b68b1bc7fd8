#include "platform/headless/headless.h"
#include <ostream>
namespace qv {
int runHeadless(std::shared_ptr<const Library>, const HeadlessOptions&, const GameFactory&, std::istream&, std::ostream& out) {
    out << "error headless driver not built yet\n";
    return 2;
}
}  // namespace qv
