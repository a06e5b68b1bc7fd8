#include "platform/web/web.h"

#include <emscripten.h>

#include <memory>
#include <vector>

#include "platform/common/host.h"
#include "platform/driver/driver.h"
#include "platform/driver/tap_point.h"
#include "platform/web/web_ads.h"
#include "platform/web/web_renderer.h"
#include "platform/web/web_services.h"
#include "runtime/runtime.h"
#include "runtime/text.h"

// clang-format off
EM_JS(void, qv_page_ad_shown, (const char* kind), { Module.page.adShown(UTF8ToString(kind)); });
EM_JS(void, qv_page_banner, (int on), { Module.page.banner(!!on); });
EM_JS(int, qv_page_snapshot, (), { return Module.gfx.snapshot() ? 1 : 0; });
// clang-format on

namespace qv {

namespace {

using OrderedJson = nlohmann::ordered_json;

WebContentMaker& maker() {
    static WebContentMaker m;
    return m;
}

// What the page started: the library, then either the game on a real clock or the driver.
struct Session {
    std::shared_ptr<const Library> library;
    std::vector<const ArtDef*> arts;

    web::ConsoleTrace trace;
    std::unique_ptr<web::LocalStores> stores;
    std::unique_ptr<web::WebSound> sound;
    web::WebNetwork network;
    web::WebBrowser browser;
    web::WebPlatform platform;
    std::unique_ptr<WebRenderer> renderer;
    std::unique_ptr<web::WebAds> webAds;  // outlives the host's runtime
    std::unique_ptr<Host> host;
    bool resized = false;

    std::vector<std::string> lines;  // the driver's output of the current command
    std::unique_ptr<Driver> driver;
    std::vector<std::string> languages;  // the page's, best first
};

Session& session() {
    static Session s;
    return s;
}

// Answers handed to the page stay valid until the next call.
const char* answer(std::string s) {
    static std::string kept;
    kept = std::move(s);
    return kept.c_str();
}

const char* linesAnswer(OrderedJson extra) {
    Session& s = session();
    OrderedJson j = std::move(extra);
    j["lines"] = s.lines;
    s.lines.clear();
    return answer(j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace));
}

std::optional<WebContent> content(const char* settings, int demo, bool driver, std::string& error) {
    if (!maker()) {
        error = "no content";
        return std::nullopt;
    }
    return maker()(*session().library, settings ? settings : "", demo != 0, driver,
                   session().languages, error);
}

// The break type an interstitial shown now fills: the level-complete interlude moves on to
// the next level ("next"), the back key in a level pauses it ("pause"), and the end of the
// loader starts play ("start").
std::string placementNow() {
    Session& s = session();
    if (!s.host) return "start";
    Json f = s.host->game().shellState();
    auto set = [&](const char* flag) { return f.contains(flag) && f[flag] == true; };
    if (set("FinalAdShow")) return "next";
    if (set("ExitAdShow")) return "pause";
    return "start";
}

}  // namespace

void setWebContent(WebContentMaker m) {
    maker() = std::move(m);
}

}  // namespace qv

using namespace qv;

extern "C" {

// Loads the asset library from a folder of the preloaded file system: "" or the reason.
EMSCRIPTEN_KEEPALIVE const char* qv_load(const char* folder) {
    Session& s = session();
    LoadResult r = loadLibrary(folder);
    if (!r.library) return answer(r.error.empty() ? "cannot load the assets" : r.error);
    s.library = r.library;
    s.arts.clear();
    for (const auto& [name, def] : s.library->arts) s.arts.push_back(&def);
    return answer("");
}

EMSCRIPTEN_KEEPALIVE int qv_art_count() {
    return int(session().arts.size());
}
EMSCRIPTEN_KEEPALIVE const char* qv_art_name(int i) {
    return session().arts.at(size_t(i))->name.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* qv_art_svg(int i) {
    return session().arts.at(size_t(i))->svg.data();  // NUL-terminated: see ArtDef
}
// The library folder art i comes from (see artGroup).
EMSCRIPTEN_KEEPALIVE const char* qv_art_group(int i) {
    Session& s = session();
    return answer(artGroup(*s.arts.at(size_t(i)), s.library->folder));
}
EMSCRIPTEN_KEEPALIVE double qv_art_width(int i) {
    return session().arts.at(size_t(i))->width;
}
EMSCRIPTEN_KEEPALIVE double qv_art_height(int i) {
    return session().arts.at(size_t(i))->height;
}
// The page could not decode art i: drawing it later is a content fault naming it.
EMSCRIPTEN_KEEPALIVE void qv_art_failed(int i, const char* why) {
    Session& s = session();
    if (!s.renderer)
        s.renderer = std::make_unique<WebRenderer>(s.library->width, s.library->height);
    s.renderer->artFailed(i, why);
}
// Art asked for while the page decoded it is there: everything is drawn again.
EMSCRIPTEN_KEEPALIVE void qv_art_ready() {
    Session& s = session();
    if (!s.renderer) return;
    s.renderer->artReady();
    s.resized = true;
}
// The library's sound files, as a JSON object: name -> path.
EMSCRIPTEN_KEEPALIVE const char* qv_sound_files() {
    return answer(Json(session().library->sounds).dump());
}

// --- player text

// The page's languages, best first, one a line (the remembered choice, then the browser's):
// the game started next speaks the first that has a catalogue.
EMSCRIPTEN_KEEPALIVE void qv_device_languages(const char* lines) {
    Session& s = session();
    s.languages.clear();
    std::string all = lines ? lines : "";
    for (std::size_t at = 0; at < all.size();) {
        std::size_t end = all.find('\n', at);
        if (end == std::string::npos) end = all.size();
        if (end > at) s.languages.push_back(all.substr(at, end - at));
        at = end + 1;
    }
}

// The catalogues for the page's language switch and its own texts: {"language": chosen,
// "languages": [[tag, name], ...], "texts": {id: text in the chosen language}}.
EMSCRIPTEN_KEEPALIVE const char* qv_texts() {
    Session& s = session();
    Json out{{"language", s.host ? s.host->runtime().language() : std::string(kBaseLanguage)},
             {"languages", Json::array()},
             {"texts", Json::object()}};
    for (const auto& [tag, cat] : s.library->catalogues)
        out["languages"].push_back({tag, cat.name});
    if (auto en = s.library->catalogues.find(kBaseLanguage); en != s.library->catalogues.end())
        for (const auto& [key, text] : en->second.texts)
            out["texts"][key] = s.host ? s.host->runtime().text(key, text) : text;
    return answer(out.dump());
}

// The player chose a language: every text shows in it from now on. Answers the one chosen.
EMSCRIPTEN_KEEPALIVE const char* qv_set_language(const char* tag) {
    Session& s = session();
    if (!s.host) return answer(kBaseLanguage);
    return answer(s.host->runtime().setLanguage(tag ? tag : ""));
}

// The label the main clip stands on ("a2" is the play page), or "" while a dialog is up
// over it: the page shows its language switch only on the play page itself.
EMSCRIPTEN_KEEPALIVE const char* qv_main_label() {
    Session& s = session();
    Clip* main = s.host ? s.host->runtime().mainClip() : nullptr;
    if (!main) return answer("");
    for (const char* dialog : {"level_ad", "ext_level"})
        if (DisplayObject* d = main->child(dialog); d && d->visible() && d->y() > -400)
            return answer("");
    return answer(main->currentLabel());
}

// --- the game on the page's clock

EMSCRIPTEN_KEEPALIVE const char* qv_game_start(int pixelW, int pixelH, const char* settings,
                                               int demo) {
    Session& s = session();
    std::string error;
    std::optional<WebContent> c = content(settings, demo, false, error);
    if (!c) return answer(error);
    s.stores = std::make_unique<web::LocalStores>(&s.trace);
    s.sound = std::make_unique<web::WebSound>(s.library->sounds);
    Services sv;
    sv.trace = &s.trace;
    sv.sound = s.sound.get();
    sv.stores = s.stores.get();
    sv.network = &s.network;
    sv.browser = &s.browser;
    sv.platform = &s.platform;
    const bool simulated = c->adNetwork == "simulated";
    s.host.reset();
    s.webAds.reset();
    s.host = std::make_unique<Host>(
        s.library, sv, simulated ? std::optional(SimulatedAds::Mode::Fill) : std::nullopt);
    if (c->adNetwork == web::WebAds::kPlatform) {
        s.webAds = std::make_unique<web::WebAds>(
            web::WebAdsConfig{c->adPublisher, c->adScript, c->adTest}, placementNow);
        s.host->runtime().setAds(s.webAds.get());
    }
    if (SimulatedAds* ads = s.host->ads()) {
        ads->onShown([](const std::string& kind) { qv_page_ad_shown(kind.c_str()); });
        ads->onBannerVisible([](bool on) { qv_page_banner(on ? 1 : 0); });
    }
    if (!s.renderer) s.renderer = std::make_unique<WebRenderer>(pixelW, pixelH);
    s.renderer->resize(pixelW, pixelH);
    s.host->start(c->factory);
    return answer("");
}

// Runs what is due by `now` and draws what changed; answers when the next work is due, or -1
// when nothing is pending.
EMSCRIPTEN_KEEPALIVE double qv_step(double now) {
    Session& s = session();
    if (!s.host) return -1;
    std::optional<Millis> due = s.host->step(Millis(now));
    if (s.host->takeRenderWanted() || s.resized) {
        s.resized = false;
        s.renderer->render(s.host->runtime());
    }
    return due ? double(*due) : -1;
}

EMSCRIPTEN_KEEPALIVE double qv_now() {
    Session& s = session();
    return s.host ? double(s.host->runtime().now()) : 0;
}

EMSCRIPTEN_KEEPALIVE int qv_busy() {
    Session& s = session();
    return s.host && s.host->runtime().busy() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void qv_resize(int pixelW, int pixelH) {
    Session& s = session();
    if (!s.renderer) return;
    s.renderer->resize(pixelW, pixelH);
    s.resized = true;
}

EMSCRIPTEN_KEEPALIVE void qv_pointer(int down, double x, double y) {
    Session& s = session();
    if (!s.host) return;
    if (down)
        s.host->runtime().pointerDown(x, y);
    else
        s.host->runtime().pointerUp(x, y);
}

EMSCRIPTEN_KEEPALIVE int qv_hand(double x, double y) {
    Session& s = session();
    return s.host && s.host->runtime().handCursorAt(x, y) ? 1 : 0;
}

// 0 back, 1 menu, 2 search.
EMSCRIPTEN_KEEPALIVE void qv_key(int k) {
    Session& s = session();
    if (!s.host) return;
    s.host->runtime().key(k == 1 ? Key::Menu : k == 2 ? Key::Search : Key::Back);
}

EMSCRIPTEN_KEEPALIVE void qv_active(int on) {
    Session& s = session();
    if (!s.host) return;
    if (on)
        s.host->runtime().activate();
    else
        s.host->runtime().deactivate();
}

EMSCRIPTEN_KEEPALIVE void qv_network_changed() {
    session().network.changed();
}

EMSCRIPTEN_KEEPALIVE int qv_quit_requested() {
    return session().platform.quitRequested() ? 1 : 0;
}

// --- for the browser tests: what shows, read as the driver would

// The object at a path below the main clip ("level" is the active level clip) as JSON:
// {visible (with its parents), frame (clips), bounds [x, y, w, h] on the stage}, or null.
EMSCRIPTEN_KEEPALIVE const char* qv_object(const char* path) {
    Session& s = session();
    if (!s.host) return answer("null");
    DisplayObject* o = resolvePath(s.host->runtime(), s.host->game(), path);
    if (!o) return answer("null");
    bool visible = true;
    for (DisplayObject* a = o; a; a = a->parent()) visible = visible && a->visible();
    Rect b = o->stageBounds();
    Clip* c = o->asClip();
    return answer(Json{{"visible", visible},
                       {"frame", c ? Json(c->currentFrame()) : Json(nullptr)},
                       {"bounds", {b.x, b.y, b.w, b.h}}}
                      .dump());
}

// Where a finger touches to reach the object at a path, as the driver's tap finds it, off
// the page's own overlay (the test ad banner) at bx, by, bw, bh when bw > 0: {x, y} on the
// stage, or {error}.
EMSCRIPTEN_KEEPALIVE const char* qv_tap_point(const char* path, double bx, double by, double bw,
                                              double bh) {
    Session& s = session();
    if (!s.host) return answer("null");
    std::string why;
    auto covered = [=](double x, double y) {
        return bw > 0 && x >= bx && x < bx + bw && y >= by && y < by + bh;
    };
    auto p = tapPointFor(s.host->runtime(), s.host->game(), path, why, covered);
    if (!p) return answer(Json{{"error", why}}.dump());
    return answer(Json{{"x", p->first}, {"y", p->second}}.dump());
}

// The content's state: {t, screen, shell, level}.
EMSCRIPTEN_KEEPALIVE const char* qv_state() {
    Session& s = session();
    if (!s.host) return answer("null");
    Runtime& rt = s.host->runtime();
    Json j{{"t", rt.now()},
           {"screen", rt.mainClip() ? rt.mainClip()->currentLabel() : ""},
           {"shell", s.host->game().shellState()},
           {"level", s.host->game().levelState()}};
    return answer(j.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// The runtime's notice over the stage, "" when none shows.
EMSCRIPTEN_KEEPALIVE const char* qv_notice() {
    Session& s = session();
    return answer(s.host ? s.host->runtime().noticeText() : "");
}

// --- the benchmark page (?bench): one frame of a kind on the running game
// 0: an idle display frame (nothing changed, nothing drawn); 1: a display frame with one
// clip moved by a unit; 2: everything drawn. Answers the objects painted.
EMSCRIPTEN_KEEPALIVE int qv_bench_frame(int kind, const char* mover) {
    Session& s = session();
    if (!s.host) return -1;
    Runtime& rt = s.host->runtime();
    if (kind == 2) {
        s.renderer->renderAll(rt);
        return s.renderer->lastPaintCount();
    }
    if (kind == 1) {
        if (DisplayObject* o = resolvePath(rt, s.host->game(), mover))
            o->setX(o->x() + ((rt.frameCount() & 1) ? 1 : -1));
    }
    rt.displayFrame();
    s.renderer->render(rt);
    return s.renderer->lastPaintCount();
}

// --- the driver protocol on the virtual clock

EMSCRIPTEN_KEEPALIVE const char* qv_driver_start(const char* ads, const char* network,
                                                 const char* settings, int demo) {
    Session& s = session();
    DriverOptions o{ads, network};
    if (std::string why = checkDriverOptions(o); !why.empty()) return linesAnswer({{"error", why}});
    std::string error;
    std::optional<WebContent> c = content(settings, demo, true, error);
    if (!c) return linesAnswer({{"error", error}});
    s.driver = std::make_unique<Driver>([](const std::string& l) { session().lines.push_back(l); });
    s.stores = std::make_unique<web::LocalStores>(&s.driver->trace());
    if (!s.renderer)
        s.renderer = std::make_unique<WebRenderer>(s.library->width, s.library->height);
    DriverHooks hooks;
    hooks.stores = s.stores.get();
    hooks.peek = [](const std::string& name) { return session().stores->peek(name); };
    hooks.screenshot = [](Runtime& rt, const std::string&) {
        // The page keeps the picture; the caller of the driver writes it to the file.
        Session& ss = session();
        ss.renderer->resize(rt.stageWidth(), rt.stageHeight());
        ss.renderer->renderAll(rt);
        return qv_page_snapshot() != 0;
    };
    s.driver->start(s.library, o, c->factory, std::move(hooks));
    return linesAnswer({{"ended", s.driver->ended()}});
}

EMSCRIPTEN_KEEPALIVE const char* qv_driver_command(const char* line) {
    Session& s = session();
    if (!s.driver) return linesAnswer({{"error", "the driver has not started"}});
    Driver::Outcome r = s.driver->command(line);
    return linesAnswer({{"ran", r.ran}, {"ok", r.ok}, {"ended", s.driver->ended()}});
}

}  // extern "C"
