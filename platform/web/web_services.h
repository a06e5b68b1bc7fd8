// The service back ends of the browser: localStorage, Web Audio, navigator.onLine, new tabs,
// the Wake Lock API, the browser console. Each forwards to the page (platform/web/site/).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/store_aside.h"
#include "runtime/services.h"

namespace qv::web {

class ConsoleTrace : public TraceSink {
  public:
    void line(const std::string& text) override;
};

// The stores as localStorage items "quorvel/<name>", with the checks of the file stores: a
// damaged item is kept aside under "<key>.damaged" (".damaged.2", ...) with a trace line and
// counts as empty; a full quota fails the save with a trace line and a notice on the page,
// and play goes on.
class LocalStores : public CheckedStores {
  public:
    explicit LocalStores(TraceSink* trace) : CheckedStores(trace) {}
    std::optional<Json> load(const std::string& name) override;
    bool save(const std::string& name, const Json& data) override;
    void remove(const std::string& name) override;
    void setAside(const std::string& name, const std::string& why) override;
    // The stored object, moving nothing aside.
    std::optional<Json> peek(const std::string& name) const;
    static std::string keyOf(const std::string& name) { return "quorvel/" + name; }

  private:
    void moveAside(const std::string& name, const std::string& why);
};

// Plays the library's sounds by their file in the preloaded asset folder.
class WebSound : public SoundService {
  public:
    explicit WebSound(const std::map<std::string, std::string>& files) : files_(files) {}
    void play(const std::string& name, int loops) override;
    void stopAll() override;

  private:
    std::map<std::string, std::string> files_;
};

// One interface, "browser", active while navigator.onLine says so; the page's online and
// offline events call changed().
class WebNetwork : public NetworkService {
  public:
    std::vector<NetInterface> interfaces() override;
    void onChange(std::function<void()> fn) override { listeners_.push_back(std::move(fn)); }
    void changed();

  private:
    std::vector<std::function<void()>> listeners_;
};

// Opens addresses in a new tab (http and https only; the runtime has checked already).
class WebBrowser : public BrowserService {
  public:
    void open(const std::string& url) override;
};

class WebPlatform : public PlatformControl {
  public:
    void keepAwake(bool on) override;
    // A page cannot close its tab: the page shows that the game has ended.
    void quit() override;
    bool quitRequested() const { return quit_; }

  private:
    bool quit_ = false;
};

}  // namespace qv::web
