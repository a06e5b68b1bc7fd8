/*
 * Turns each input into a script line, kept in memory and appended, flushed, to the file. Inputs
 * pass through event(), which first puts out a waiting press, then the wait since the time already
 * written. finish() completes the list in memory and writes the whole file again from it. If the
 * file could not be opened, lines still collect but no disk step is tried.
 */
#include "platform/desktop/session_recorder.h"

#include <charconv>
#include <cstdio>
#include <filesystem>

namespace qv::desktop {

SessionRecorder::SessionRecorder(std::string path, const std::vector<std::string>& header)
    : path_(std::move(path)), out_(path_, std::ios::binary | std::ios::trunc) {
    ok_ = bool(out_);
    for (const std::string& h : header) write("# " + h);
}

std::string SessionRecorder::number(double v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : "0";
}

void SessionRecorder::write(const std::string& line) {
    lines_.push_back(line);
    if (!ok_) return;
    out_ << line << '\n';
    out_.flush();
}

void SessionRecorder::event(Millis now, const std::string& command, std::string before) {
    flushPress();
    // With written_ at 1000, an input at 1250 is preceded by "wait 250". An input at an earlier
    // time gets no wait, and written_ never moves back.
    if (now > written_) write("wait " + std::to_string(now - written_));
    written_ = std::max(written_, now);
    // Taken after the wait and before the command, so it is the command's own index, where
    // finish() inserts the dump.
    lastInput_ = lines_.size();
    lastBefore_ = std::move(before);
    write(command);
}

void SessionRecorder::flushPress() {
    if (!press_) return;
    Press p = std::move(*press_);
    // Cleared before event() runs, because event() calls flushPress() again and would otherwise
    // recurse on the same press.
    press_.reset();
    event(p.t, "press " + number(p.x) + " " + number(p.y), std::move(p.before));
}

void SessionRecorder::press(Millis now, double x, double y, std::string before) {
    flushPress();
    press_ = Press{now, x, y, std::move(before)};
}

void SessionRecorder::release(Millis now, double x, double y, std::string before) {
    if (press_ && press_->t == now && press_->x == x && press_->y == y) {
        // The tap begins with the press, so the state kept is the one from before the press, not
        // before the release.
        std::string b = std::move(press_->before);
        press_.reset();
        event(now, "tap " + number(x) + " " + number(y), std::move(b));
        return;
    }
    event(now, "release " + number(x) + " " + number(y), std::move(before));
}

void SessionRecorder::key(Millis now, Key k, std::string before) {
    const char* name = k == Key::Back ? "back" : k == Key::Menu ? "menu" : "search";
    event(now, std::string("key ") + name, std::move(before));
}

void SessionRecorder::background(Millis now, std::string before) {
    event(now, "background", std::move(before));
}

void SessionRecorder::foreground(Millis now, std::string before) {
    event(now, "foreground", std::move(before));
}

void SessionRecorder::network(Millis now, bool up, std::string before) {
    event(now, up ? "network up" : "network down", std::move(before));
}

void SessionRecorder::finish(Millis now, bool quitByLastInput, const std::string& dumpNow) {
    flushPress();
    if (quitByLastInput && lastInput_ > 0) {
        // The replay ends with the app at that input, so its state is asked for just before.
        lines_.insert(lines_.begin() + long(lastInput_), {"dump", "# the window: " + lastBefore_});
    } else {
        // These lines go only into the list; rewrite() brings them to the disk.
        if (now > written_) lines_.push_back("wait " + std::to_string(now - written_));
        lines_.push_back("dump");
        lines_.push_back("# the window: " + dumpNow);
        lines_.push_back("# the window was closed here");
    }
    rewrite();
}

// The whole file again, through a temporary file, so the final form replaces the running
// one in one step.
void SessionRecorder::rewrite() {
    if (!ok_) return;
    out_.close();
    std::string tmp = path_ + ".tmp";
    {
        std::ofstream t(tmp, std::ios::binary | std::ios::trunc);
        for (const std::string& l : lines_) t << l << '\n';
        t.flush();
        // Checked after the flush, so a failed write leaves the running file in place instead of
        // replacing it.
        if (!t) {
            ok_ = false;
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path_, ec);
    if (ec) ok_ = false;
}

}  // namespace qv::desktop
