// Runtime services: the browser only gets web addresses, keys and lifecycle fan out,
// sounds by library name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "tests/runtime/support.h"

namespace qv::test {
namespace {

// Records the addresses in place of opening them, so a test can count what got past the runtime's
// check.
struct Browser : BrowserService {
    std::vector<std::string> opened;
    void open(const std::string& url) override { opened.push_back(url); }
};

// A service that, like the platform ones, cannot take a listener back.
struct Network : NetworkService {
    std::vector<std::function<void()>> subs;
    std::vector<NetInterface> interfaces() override { return {{"net0", true}}; }
    void onChange(std::function<void()> fn) override { subs.push_back(std::move(fn)); }
    void change() {
        // Iterates over a copy, because a callback may subscribe again and the push_back could
        // move the vector during the loop.
        auto s = subs;
        for (auto& fn : s) fn();
    }
};

// Counts the quits, where a flag could not tell one call from two.
struct Platform : PlatformControl {
    int quits = 0;
    bool awake = false;
    void keepAwake(bool on) override { awake = on; }
    void quit() override { ++quits; }
};

TEST(OpenUrl, OnlyHttpAndHttpsAddressesReachTheBrowser) {
    struct Case {
        const char* url;
        bool opens;
    };
    // The refused rows differ from a good address in one way each: nothing after the scheme,
    // another scheme, capital letters in the scheme, a space, a line break, or a character in
    // front. The empty string is refused as well.
    const Case cases[] = {
        {"https://example.org/walkthrough?level=1", true},
        {"http://example.org", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"HTTPS://example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--flag", false},
        {"-https://example.org", false},
        {"", false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> trace;
        Recorder rec(trace);
        Browser browser;
        Services s;
        s.trace = &rec;
        s.browser = &browser;
        // A new runtime, browser and trace for each address, so the counts below start at zero.
        Runtime rt(loadFixture("order.json"), s);
        rt.openUrl(c.url);
        EXPECT_EQ(browser.opened.size(), c.opens ? 1u : 0u) << c.url;
        // A refused address leaves exactly one trace line and an opened one leaves none, so a
        // refusal is not silent.
        EXPECT_EQ(trace.size(), c.opens ? 0u : 1u) << c.url;
    }
}

TEST(Keys, BackQuitsUnlessAHandlerPreventsTheDefault) {
    Platform platform;
    Services s;
    s.platform = &platform;
    Runtime rt(loadFixture("order.json"), s);
    std::vector<Key> seen;
    // The handler captures this by reference, so changing it later changes how the same handler
    // treats the next key.
    bool prevent = true;
    rt.onKey([&](KeyEvent& e) {
        seen.push_back(e.key);
        if (prevent) e.preventDefault();
    });
    rt.key(Key::Back);
    rt.key(Key::Menu);
    EXPECT_EQ(platform.quits, 0);
    EXPECT_FALSE(rt.quitRequested());
    prevent = false;
    // Sent without prevention, unlike Menu above, so this is the key that shows that a key other
    // than Back does not quit by default.
    rt.key(Key::Search);
    EXPECT_EQ(platform.quits, 0) << "only back has a default action";
    rt.key(Key::Back);
    EXPECT_EQ(platform.quits, 1);
    EXPECT_TRUE(rt.quitRequested());
    rt.quit();
    EXPECT_EQ(platform.quits, 1) << "quitting twice quits once";
    // Handlers see a key before its default action is decided, and the prevented ones are in the
    // list too.
    EXPECT_EQ(seen, (std::vector<Key>{Key::Back, Key::Menu, Key::Search, Key::Back}));
}

TEST(Lifecycle, ActivationRunsAppThenStageHandlers) {
    Runtime rt(loadFixture("order.json"), {});
    std::vector<std::string> order;
    // The stage handler is registered first but must run last, which shows that the order comes
    // from the two groups and not from registration.
    rt.onStageActivate([&] { order.push_back("stage"); });
    rt.onActivate([&] { order.push_back("app"); });
    rt.onDeactivate([&] { order.push_back("away"); });
    rt.deactivate();
    rt.activate();
    EXPECT_EQ(order, (std::vector<std::string>{"away", "app", "stage"}));
}

TEST(NetworkChanges, ListenersCanBeRemovedAlsoWhileAChangeIsPassedOn) {
    Network net;
    Services s;
    s.network = &net;
    Runtime rt(loadFixture("order.json"), s);
    std::vector<std::string> calls;
    // Declared before the first listener, because its lambda captures c by reference and reads the
    // id when the change arrives, after c has been set.
    NetworkSubscription b = 0, c = 0;
    NetworkSubscription a = rt.onNetworkChange([&] {
        calls.push_back("a");
        rt.removeNetworkChange(c);  // not called for this change any more
    });
    b = rt.onNetworkChange([&] { calls.push_back("b"); });
    c = rt.onNetworkChange([&] { calls.push_back("c"); });
    EXPECT_EQ(net.subs.size(), 1u) << "one subscription to the service for all listeners";
    EXPECT_EQ(rt.networkListeners(), 3u);

    net.change();
    // Listener a runs first and removes c. The removal takes effect within the same pass, so c is
    // skipped, while b between them is still called.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    rt.removeNetworkChange(a);
    rt.removeNetworkChange(a);  // twice: nothing more happens
    // An id that belongs to no listener is ignored.
    rt.removeNetworkChange(999);
    calls.clear();
    net.change();
    EXPECT_EQ(calls, std::vector<std::string>{"b"});
    rt.removeNetworkChange(b);
    EXPECT_EQ(rt.networkListeners(), 0u);
    // The service still holds the runtime's one callback, since it cannot be taken back. The
    // change arrives and finds no listener, so calls stays as it was.
    net.change();
    EXPECT_EQ(calls, std::vector<std::string>{"b"});
}

TEST(NetworkChanges, AServiceThatOutlivesTheRuntimeReachesNothing) {
    // Declared outside the inner scope, so it still holds the runtime's callback after the runtime
    // is gone.
    Network net;
    Services s;
    s.network = &net;
    int calls = 0;
    {
        Runtime rt(loadFixture("order.json"), s);
        rt.onNetworkChange([&] { ++calls; });
        net.change();
    }
    net.change();  // must not touch the destroyed runtime
    EXPECT_EQ(calls, 1);
}

TEST(Sounds, AnUnknownLibrarySoundIsAContentFault) {
    std::vector<std::string> trace;
    Recorder rec(trace);
    Services s;
    s.trace = &rec;
    Runtime rt(loadFixture("order.json"), s);
    // A missing sound does not stop the runtime: the call returns, one fault is counted, and the
    // trace line names the sound.
    rt.playSound("bgSound", 1);
    EXPECT_EQ(rt.faults(), 1);
    EXPECT_EQ(trace, std::vector<std::string>{"trace missing sound 'bgSound' in the library"});
}

}  // namespace
}  // namespace qv::test
