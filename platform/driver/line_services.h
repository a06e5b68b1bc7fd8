// The driver's service back ends: what the game asks of a device comes out as protocol lines
// (`trace`, `sound`, `open-url`, `exit`), and the network is one simulated interface that the
// `network` command sets.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/services.h"

namespace qv::driver {

// The protocol is line based: whatever the system writes stays on its own line.
std::string escapeLineBreaks(const std::string& s);

class Output {
  public:
    using Print = std::function<void(const std::string& line)>;
    explicit Output(Print print) : print_(std::move(print)) {}
    void line(const std::string& text) { print_(escapeLineBreaks(text)); }

  private:
    Print print_;
};

class LineTrace : public TraceSink {
  public:
    explicit LineTrace(Output& out) : out_(out) {}
    void line(const std::string& text) override { out_.line("trace " + text); }

  private:
    Output& out_;
};

class LineSound : public SoundService {
  public:
    explicit LineSound(Output& out) : out_(out) {}
    void play(const std::string& name, int loops) override {
        out_.line("sound " + name + (loops > 0 ? " loop" : ""));
    }
    void stopAll() override { out_.line("sounds stopped"); }

  private:
    Output& out_;
};

class LineBrowser : public BrowserService {
  public:
    explicit LineBrowser(Output& out) : out_(out) {}
    void open(const std::string& url) override { out_.line("open-url " + url); }

  private:
    Output& out_;
};

// One simulated interface whose state the commands set.
class SimNetwork : public NetworkService {
  public:
    explicit SimNetwork(bool up) : up_(up) {}
    std::vector<NetInterface> interfaces() override { return {{"sim0", up_}}; }
    void onChange(std::function<void()> fn) override { listeners_.push_back(std::move(fn)); }
    void set(bool up);

  private:
    bool up_;
    std::vector<std::function<void()>> listeners_;
};

// Nothing to keep awake; quitting is a line and ends the run.
class LinePlatform : public PlatformControl {
  public:
    explicit LinePlatform(Output& out) : out_(out) {}
    void keepAwake(bool) override {}
    void quit() override {
        out_.line("exit");
        quit_ = true;
    }
    bool quitRequested() const { return quit_; }

  private:
    Output& out_;
    bool quit_ = false;
};

}  // namespace qv::driver
