/*
 * Reads the whole script up front, leaving out blank lines and comments, then plays it in steps.
 * Each run() carries out commands until a wait puts due_ past `now`, and returns the time at which
 * it should be called again. Other commands go to play(), which turns them into calls on the given
 * actions.
 */
#include "platform/desktop/window_script.h"

#include <charconv>

#include "platform/driver/driver.h"

namespace qv::desktop {

WindowScript::WindowScript(std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
        auto a = line.find_first_not_of(" \t\r");
        if (a == std::string::npos || line[a] == '#') continue;
        lines_.push_back(line.substr(a));
    }
}

std::optional<Millis> WindowScript::run(Millis now, const Actions& a) {
    while (next_ < lines_.size() && now >= due_) {
        const std::string& line = lines_[next_++];
        std::vector<std::string> w = driverWords(line);
        if (w[0] == "wait" && w.size() == 2) {
            Millis ms = 0;
            auto [p, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), ms);
            if (ec == std::errc() && p == w[1].data() + w[1].size() && ms >= 0) {
                // Counted from when the wait is reached, so a late call does not shorten it: due
                // at 1000 but run at 1030, "wait 200" ends at 1230. A malformed or negative wait
                // falls through to play() and is reported as an error.
                due_ = std::max(due_, now) + ms;
                continue;
            }
        }
        play(line, a);
    }
    if (next_ >= lines_.size()) return std::nullopt;
    return due_;
}

void WindowScript::play(const std::string& line, const Actions& a) {
    std::vector<std::string> w = driverWords(line);
    const std::string& c = w[0];
    double x = 0, y = 0;
    bool point = w.size() == 3 && driverNumber(w[1], x) && driverNumber(w[2], y);
    // A tap matches both this line and the next, giving a press and then a release at the same
    // point.
    if ((c == "tap" || c == "press") && point) a.press(x, y);
    if ((c == "tap" || c == "release") && point) a.release(x, y);
    if ((c == "tap" || c == "press" || c == "release") && point) return;
    if (c == "key" && w.size() == 2) {
        if (w[1] == "back") return a.key(Key::Back);
        if (w[1] == "menu") return a.key(Key::Menu);
        if (w[1] == "search") return a.key(Key::Search);
    }
    if (w.size() == 1) {
        if (c == "background") return a.background();
        if (c == "foreground") return a.foreground();
        if (c == "dump") return a.dump();
        if (c == "quit") return a.quit();
    }
    a.error("cannot play in a window: " + line);
}

}  // namespace qv::desktop
