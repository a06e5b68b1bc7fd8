/*
 * Runs a game by text commands: each line is split into words, carried out against the Runtime
 * inside a Host, and answered with output lines and a closing `ok` or `error REASON`. start() has
 * to come first, since it wires the simulated services into the Host and sets the pointers that
 * command() works through. After that a line passes the one-time beforePlay gate, execute() does
 * the work, and settle() drops the damage left behind. `wait` walks the virtual clock forward in
 * slices.
 */
#include "platform/driver/driver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/common/host.h"
#include "platform/common/state_dump.h"
#include "platform/driver/line_services.h"
#include "platform/driver/tap_point.h"
#include "runtime/json_read.h"
#include "runtime/runtime.h"

namespace qv {

// A run of blanks parts two words just as a single one does, so no word is ever empty; a blank
// line gives an empty list.
std::vector<std::string> driverWords(const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    std::string s;
    while (in >> s) w.push_back(s);
    return w;
}

// A decimal number as from_chars reads one (no sign '+', no hexadecimal, no "inf"), by
// strtod: from_chars for double is missing from some standard libraries.
bool driverNumber(const std::string& s, double& v) {
    // The leading plus is refused here because strtod would take it; the loop still lets one
    // through for exponents such as 1e+3.
    if (s.empty() || s[0] == '+') return false;
    for (char ch : s)
        if (!std::isdigit(static_cast<unsigned char>(ch)) && ch != '.' && ch != '-' && ch != '+' &&
            ch != 'e' && ch != 'E')
            return false;
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    // The whole text must be used up and the value finite: 1e and 1-2 stop early, and 1e999
    // becomes infinite. v may already be overwritten when the answer is false.
    return end == s.c_str() + s.size() && std::isfinite(v);
}

namespace {

// The longest single wait: a day of virtual time, far below where the clock would overflow.
constexpr Millis kMaxWait = 86'400'000;

using driver::LineBrowser;
using driver::LinePlatform;
using driver::LineSound;
using driver::LineTrace;
using driver::Output;
using driver::SimNetwork;

// Numbers in dumps: rounded to 1/1000 design unit, whole numbers without a fraction, so the
// same state always reads the same.
OrderedJson number(double v) {
    if (!std::isfinite(v)) return nullptr;
    double r = std::round(v * 1000.0) / 1000.0;
    // Negative zero compares equal to 0, so -0.0004, which rounds to it, reads as plain 0.
    if (r == 0) return 0;
    // Below 9.0e15 a double holds whole numbers exactly and std::int64_t has room for them, so the
    // cast loses nothing: 12.0002 becomes 12, while 12.3456 goes on as 12.346.
    if (r == std::floor(r) && std::fabs(r) < 9.0e15) return static_cast<std::int64_t>(r);
    return r;
}

std::string trim(const std::string& s) {
    const char* space = " \t\r\n\f\v";
    auto a = s.find_first_not_of(space);
    if (a == std::string::npos) return "";
    auto b = s.find_last_not_of(space);
    return s.substr(a, b - a + 1);
}

// Takes whole numbers only: from_chars stops at the point in 1.5, so p falls short of the end, and
// a number too large for Millis sets ec, as empty text does.
bool parseMillis(const std::string& s, Millis& v) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    return ec == std::errc() && p == end && v >= 0;
}

std::string hex6(unsigned c) {
    // Six digits and the closing null need seven bytes; the mask keeps the value to 24 bits, so it
    // cannot grow wider.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%06x", c & 0xffffffu);
    return buf;
}

// A default Result is a success, which is why the handlers end with `return {}`.
struct Result {
    bool ok = true;
    std::string reason;
};

Result fail(std::string reason) {
    return {false, std::move(reason)};
}

}  // namespace

struct Driver::Impl {
    explicit Impl(Print print)
        : out_(std::move(print)), trace_(out_), sound_(out_), browser_(out_), platform_(out_) {}

    void start(std::shared_ptr<const Library> library, const DriverOptions& options,
               const GameFactory& factory, DriverHooks hooks) {
        hooks_ = std::move(hooks);
        // Built before its address goes into the Services below. Any text but `down` means up, and
        // any unknown ads text means Fill; checkDriverOptions() is where such values are refused.
        network_.emplace(options.network != "down");
        Services s;
        s.trace = &trace_;
        s.sound = &sound_;
        s.stores = hooks_.stores ? hooks_.stores : &memoryStores_;
        s.network = &*network_;
        s.browser = &browser_;
        s.platform = &platform_;
        SimulatedAds::Mode mode = options.ads == "unsupported" ? SimulatedAds::Mode::Unsupported
                                  : options.ads == "nofill"    ? SimulatedAds::Mode::NoFill
                                                               : SimulatedAds::Mode::Fill;
        host_.emplace(std::move(library), s, mode);
        rt_ = &host_->runtime();
        ads_ = host_->ads();
        // Set before host_->start(), so that an ad shown while the game starts is printed too.
        ads_->onShown([this](const std::string& kind) { out_.line("ad " + kind); });
        host_->start(factory);
        game_ = &host_->game();
        settle();
    }

    bool ended() const { return quit_ || stopped_ || platform_.quitRequested(); }

    Driver::Outcome command(const std::string& line) {
        std::string cmd = trim(line);
        // Blank and comment lines return before the gate and print nothing, not even a closing
        // line. Past this point cmd has at least one word, which observes() and execute() rely on
        // when they read word 0.
        if (cmd.empty() || cmd[0] == '#') return {false, true};
        if (!played_ && !observes(cmd)) {
            // Set before the hook is called, so the hook runs at most once. An unknown command
            // gets here as well, since only the names in observes() are exempt.
            played_ = true;
            if (hooks_.beforePlay && !hooks_.beforePlay()) {
                stopped_ = true;
                // The refused command prints no closing line; the caller learns the cause from
                // stopped().
                return {true, false};
            }
        }
        Result r = execute(cmd);
        settle();
        out_.line(r.ok ? "ok" : "error " + r.reason);
        return {true, r.ok};
    }

    // Commands that only look at the game or end it: the first screen stays as it is.
    static bool observes(const std::string& cmd) {
        std::string c = driverWords(cmd)[0];
        return c == "dump" || c == "screenshot" || c == "quit";
    }

    // Nothing draws between commands: the damage a frame leaves is dropped (a screenshot
    // draws everything).
    void settle() {
        bool all = false;
        rt_->takeDamage(all);
    }

    // Dispatches on the first word. Arguments are checked before anything is touched, so a command
    // that fails with a usage text has changed nothing.
    Result execute(const std::string& line) {
        std::vector<std::string> w = driverWords(line);
        const std::string& c = w[0];
        size_t n = w.size();
        if (c == "tap") {
            if (n == 2) return tapPath(w[1]);
            if (n == 3) return tapPoint(w[1], w[2]);
            return fail("usage: tap PATH | tap X Y");
        }
        if (c == "press" || c == "release") {
            // Half a tap each, as a recorded window session has them when the pointer was
            // held or moved; anywhere, since a finger may come up off the stage.
            double x = 0, y = 0;
            if (n != 3 || !driverNumber(w[1], x) || !driverNumber(w[2], y))
                return fail("usage: " + c + " X Y");
            if (c == "press")
                rt_->pointerDown(x, y);
            else
                rt_->pointerUp(x, y);
            return {};
        }
        if (c == "wait") {
            Millis ms = 0;
            if (n != 2 || !parseMillis(w[1], ms))
                return fail("usage: wait MS (a whole number of milliseconds, 0 or more)");
            if (ms > kMaxWait)
                return fail("wait " + w[1] + ": at most " + std::to_string(kMaxWait) +
                            " ms (one day) at a time");
            wait(ms);
            return {};
        }
        if (c == "key") {
            if (n == 2 && w[1] == "back")
                rt_->key(Key::Back);
            else if (n == 2 && w[1] == "menu")
                rt_->key(Key::Menu);
            else if (n == 2 && w[1] == "search")
                rt_->key(Key::Search);
            else
                return fail("usage: key back|menu|search");
            return {};
        }
        if (c == "background" && n == 1) {
            rt_->deactivate();
            return {};
        }
        if (c == "foreground" && n == 1) {
            rt_->activate();
            return {};
        }
        if (c == "network") {
            if (n != 2 || (w[1] != "up" && w[1] != "down")) return fail("usage: network up|down");
            network_->set(w[1] == "up");
            return {};
        }
        if (c == "ads") {
            if (n != 2 || (w[1] != "fill" && w[1] != "nofill"))
                return fail("usage: ads fill|nofill");
            ads_->setFill(w[1] == "fill");
            return {};
        }
        if (c == "dump") {
            if (n == 1) return print(stateDump());
            if (n == 2) {
                DisplayObject* o = resolve(w[1]);
                if (!o) return fail("no object at " + w[1]);
                return print(objectDump(*o));
            }
            return fail("usage: dump | dump PATH");
        }
        if (c == "screenshot") {
            // The rest of the line is the name, so it may hold blanks: `screenshot my shot.png`
            // gives `my shot.png`. This relies on the line coming in trimmed, with the command
            // word at its start.
            std::string file = trim(line.substr(c.size()));
            if (file.empty()) return fail("usage: screenshot FILE");
            return screenshot(file);
        }
        if (c == "quit" && n == 1) {
            quit_ = true;
            return {};
        }
        // The bare forms were handled above, so getting here means there were extra words.
        if (c == "background" || c == "foreground" || c == "quit")
            return fail(c + " takes no arguments");
        return fail("unknown command '" + c + "'");
    }

    // Advances in slices so that damage does not pile up over a long wait; the clock runs
    // the same work in the same order either way. While nothing plays, moves or waits to be
    // drawn the display frames are skipped as the window skips them, so a long wait costs
    // what happens in it, not one step per frame.
    void wait(Millis ms) {
        Millis end = rt_->now() + ms;
        // The body runs at least once, so `wait 0` still makes one advanceTo() call, for the
        // current time.
        do {
            if (!rt_->busy()) rt_->skipIdleFrames(end);
            Millis next = std::min(end, rt_->now() + 1000);
            // Jumps straight to the next due time when that lies beyond the slice. From 0 with
            // `wait 5000` and something due at 3200, next goes from 1000 to 3200; something due at
            // 8000 gives 5000. With nothing due the slices stay at most a second long.
            if (auto due = rt_->clock().nextDue(); due && *due > next) next = std::min(end, *due);
            rt_->advanceTo(next);
            settle();
        } while (rt_->now() < end);
    }

    DisplayObject* resolve(const std::string& path) { return resolvePath(*rt_, *game_, path); }

    // Looks for a reachable point first, so a covered or invisible object fails with the reason
    // from tapPointFor() and no pointer event is sent.
    Result tapPath(const std::string& path) {
        std::string why;
        auto p = tapPointFor(*rt_, *game_, path, why);
        if (!p) return fail(why);
        press(p->first, p->second);
        return {};
    }

    Result tapPoint(const std::string& xs, const std::string& ys) {
        double x = 0, y = 0;
        if (!driverNumber(xs, x) || !driverNumber(ys, y)) return fail("usage: tap PATH | tap X Y");
        // The far edges are outside: on a stage 480 wide, 479.5 is accepted and 480 is refused.
        if (x < 0 || y < 0 || x >= rt_->stageWidth() || y >= rt_->stageHeight())
            return fail(xs + " " + ys + " is off the stage");
        press(x, y);
        return {};
    }

    void press(double x, double y) {
        rt_->pointerDown(x, y);
        rt_->pointerUp(x, y);
    }

    Result print(const OrderedJson& j) {
        out_.line(dumpLine(j));
        return {};
    }

    OrderedJson stateDump() const {
        // The qv:: is needed, as the bare name would find this member instead of the free
        // function. Stores are peeked at through the front end's hook when it has one, else in
        // memory.
        return qv::stateDump(*rt_, *game_, [this](const std::string& name) {
            return hooks_.peek ? hooks_.peek(name) : memoryStores_.peek(name);
        });
    }

    // Describes one object without its subtree: children appear by name only. Fields that only a
    // clip has are null for other objects, and the explicit OrderedJson on both arms gives each
    // conditional one common type.
    static OrderedJson objectDump(DisplayObject& o) {
        OrderedJson d;
        Clip* c = o.asClip();
        d["name"] = o.name();
        d["frame"] = c ? OrderedJson(c->currentFrame()) : OrderedJson(nullptr);
        d["label"] = c ? OrderedJson(c->currentLabel()) : OrderedJson(nullptr);
        d["frames"] = c ? OrderedJson(c->totalFrames()) : OrderedJson(nullptr);
        d["playing"] = c ? OrderedJson(c->isPlaying()) : OrderedJson(nullptr);
        d["visible"] = o.visible();
        d["x"] = number(o.x());
        d["y"] = number(o.y());
        Rect b = o.stageBounds();
        d["bounds"] = {number(b.x), number(b.y), number(b.w), number(b.h)};
        // An object without a parent reads 0.
        d["index"] = o.parent() ? o.parent()->childIndex(&o) : 0;
        d["hand"] = o.handCursor();
        d["handlers"] = o.handlerCount();
        d["text"] = o.type() == DisplayObject::Type::Text
                        ? OrderedJson(static_cast<TextField&>(o).text())
                        : OrderedJson(nullptr);
        OrderedJson filters = OrderedJson::array();
        for (const GlowFilter& g : o.filters()) filters.push_back("glow:" + hex6(g.color));
        d["filters"] = filters;
        OrderedJson kids = OrderedJson::array();
        if (c)
            for (const auto& k : c->children()) kids.push_back(k->name());
        d["children"] = kids;
        return d;
    }

    Result screenshot(const std::string& file) {
        // A front end without the hook gets the same error as one whose write failed.
        if (!hooks_.screenshot || !hooks_.screenshot(*rt_, file))
            return fail("cannot write " + file);
        return {};
    }

    // The order of the members matters. The Line services keep references to out_, so it is built
    // before them, and host_ follows the services, network and memory stores whose addresses it
    // was given, so it is destroyed before they are.
    Output out_;
    LineTrace trace_;
    LineSound sound_;
    LineBrowser browser_;
    LinePlatform platform_;
    DriverHooks hooks_;
    std::optional<SimNetwork> network_;
    MemoryStores memoryStores_;
    std::optional<Host> host_;
    // These three are obtained from host_ and stay null until start() has set them.
    SimulatedAds* ads_ = nullptr;
    Runtime* rt_ = nullptr;
    Game* game_ = nullptr;
    bool quit_ = false;
    bool played_ = false;
    bool stopped_ = false;
};

Driver::Driver(Print print) : impl_(std::make_unique<Impl>(std::move(print))) {}
// Defined here, where Impl is complete, because unique_ptr cannot delete a type that the header
// only declares.
Driver::~Driver() = default;

TraceSink& Driver::trace() {
    return impl_->trace_;
}

void Driver::start(std::shared_ptr<const Library> library, const DriverOptions& options,
                   const GameFactory& factory, DriverHooks hooks) {
    impl_->start(std::move(library), options, factory, std::move(hooks));
}

Driver::Outcome Driver::command(const std::string& line) {
    return impl_->command(line);
}

bool Driver::ended() const {
    return impl_->ended();
}

bool Driver::stopped() const {
    return impl_->stopped_;
}

// Only valid after start(), as rt_ is null until then.
Runtime& Driver::runtime() {
    return *impl_->rt_;
}

// The ads mode is checked first, so when both values are wrong only that one is reported.
std::string checkDriverOptions(const DriverOptions& options) {
    if (options.ads != "unsupported" && options.ads != "nofill" && options.ads != "fill")
        return "unknown ads mode '" + excerpt(options.ads) + "'";
    if (options.network != "up" && options.network != "down")
        return "unknown network state '" + excerpt(options.network) + "'";
    return "";
}

}  // namespace qv
