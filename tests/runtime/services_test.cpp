// Runtime services: the browser only gets web addresses, keys and lifecycle fan out,
// sounds by library name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "tests/runtime/harness.h"

namespace qv::test {
namespace {

struct Browser : BrowserService {
    std::vector<std::string> opened;
    void open(const std::string& url) override { opened.push_back(url); }
};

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
        Runtime rt(loadFixture("order.json"), s);
        rt.openUrl(c.url);
        EXPECT_EQ(browser.opened.size(), c.opens ? 1u : 0u) << c.url;
        EXPECT_EQ(trace.size(), c.opens ? 0u : 1u) << c.url;
    }
}

TEST(Keys, BackQuitsUnlessAHandlerPreventsTheDefault) {
    Platform platform;
    Services s;
    s.platform = &platform;
    Runtime rt(loadFixture("order.json"), s);
    std::vector<Key> seen;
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
    rt.key(Key::Search);
    EXPECT_EQ(platform.quits, 0) << "only back has a default action";
    rt.key(Key::Back);
    EXPECT_EQ(platform.quits, 1);
    EXPECT_TRUE(rt.quitRequested());
    rt.quit();
    EXPECT_EQ(platform.quits, 1) << "quitting twice quits once";
    EXPECT_EQ(seen, (std::vector<Key>{Key::Back, Key::Menu, Key::Search, Key::Back}));
}

TEST(Lifecycle, ActivationRunsAppThenStageHandlers) {
    Runtime rt(loadFixture("order.json"), {});
    std::vector<std::string> order;
    rt.onStageActivate([&] { order.push_back("stage"); });
    rt.onActivate([&] { order.push_back("app"); });
    rt.onDeactivate([&] { order.push_back("away"); });
    rt.deactivate();
    rt.activate();
    EXPECT_EQ(order, (std::vector<std::string>{"away", "app", "stage"}));
}

TEST(Sounds, AnUnknownLibrarySoundIsAContentFault) {
    std::vector<std::string> trace;
    Recorder rec(trace);
    Services s;
    s.trace = &rec;
    Runtime rt(loadFixture("order.json"), s);
    rt.playSound("bgSound", 1);
    EXPECT_EQ(rt.faults(), 1);
    EXPECT_EQ(trace, std::vector<std::string>{"trace missing sound 'bgSound' in the library"});
}

}  // namespace
}  // namespace qv::test
