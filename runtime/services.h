// The service interfaces the game uses. Each front end (headless, desktop, browser)
// provides the back ends; nothing here knows how.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace qv {

using Json = nlohmann::json;

// Diagnostic trace lines.
class TraceSink {
  public:
    virtual ~TraceSink() = default;
    virtual void line(const std::string& text) = 0;
};

class SoundService {
  public:
    virtual ~SoundService() = default;
    // Plays the library sound `name`; loops = 0 plays it once, N > 0 plays it N times
    // in a row (a looped sound).
    virtual void play(const std::string& name, int loops) = 0;
    virtual void stopAll() = 0;
};

// Where the named stores are kept. load() answers nullopt for a store that does not
// exist; a damaged store is moved aside by the back end (with a trace line) and also
// answers nullopt. save() must be durable: an interrupted save keeps the old store.
class StoreBackend {
  public:
    virtual ~StoreBackend() = default;
    virtual std::optional<Json> load(const std::string& name) = 0;
    virtual bool save(const std::string& name, const Json& data) = 0;
    virtual void remove(const std::string& name) = 0;
    // A store whose content cannot be used is kept out of the way (byte for byte where the
    // device allows), with a trace line naming `why`; it then reads as missing. A back end
    // that cannot keep a copy removes it.
    virtual void setAside(const std::string& name, const std::string& why) {
        (void)why;
        remove(name);
    }
    // Why the last save failed, in words for the player ("the disk is full"); "" if unknown.
    virtual std::string saveProblem() const { return {}; }
    // What the last load() or setAside() of `name` did with a store that could not be used:
    // none was found, it was kept aside, or the device had no room for the copy and it was
    // left where it was (the next save replaces it). Told once: asking forgets it.
    enum class Aside { None, Kept, NotKept };
    virtual Aside takeAside(const std::string& name) {
        (void)name;
        return Aside::None;
    }
};

struct NetInterface {
    std::string name;
    bool active = false;
};

class NetworkService {
  public:
    virtual ~NetworkService() = default;
    virtual std::vector<NetInterface> interfaces() = 0;
    // Called (on the app thread) whenever the set of interfaces or their state changes.
    virtual void onChange(std::function<void()> fn) = 0;
};

class BrowserService {
  public:
    virtual ~BrowserService() = default;
    // Receives only http and https addresses (the runtime checks).
    virtual void open(const std::string& url) = 0;
};

enum class Key { Back, Menu, Search };

struct KeyEvent {
    Key key;
    bool defaultPrevented = false;
    void preventDefault() { defaultPrevented = true; }
};

// App lifecycle as the platform reports it; the runtime fans the events out.
class PlatformControl {
  public:
    virtual ~PlatformControl() = default;
    virtual void keepAwake(bool on) = 0;
    virtual void quit() = 0;
};

}  // namespace qv
