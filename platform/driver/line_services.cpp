/*
 * Keeps text on one protocol line by escaping its line breaks, and tells subscribers when the
 * simulated network is set.
 */
#include "platform/driver/line_services.h"

namespace qv::driver {

std::string escapeLineBreaks(const std::string& s) {
    std::string r;
    r.reserve(s.size());
    for (char ch : s) {
        if (ch == '\n')
            r += "\\n";
        else if (ch == '\r')
            r += "\\r";
        else
            r += ch;
    }
    return r;
}

void SimNetwork::set(bool up) {
    // Changed before the calls, so a listener that asks interfaces() sees the new state.
    up_ = up;
    auto list = listeners_;  // a listener may subscribe another one
    for (auto& fn : list) fn();
}

}  // namespace qv::driver
