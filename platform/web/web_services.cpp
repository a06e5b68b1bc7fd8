/*
 * Carries the game's storage, sound, network, link and platform requests to the page through small
 * JavaScript bridges. Strings go out as UTF-8 pointers that are decoded during the call; only a
 * stored item comes back as heap memory, which item() copies and frees. LocalStores parses what it
 * reads and moves an unreadable item to a spare key, so that load() gives either parsed data or
 * nothing. Save failures are remembered for saveProblem() until a save succeeds.
 */
#include "platform/web/web_services.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/common/file_store.h"

// clang-format off
EM_JS(void, qv_console, (const char* text), { Module.page.trace(UTF8ToString(text)); });
// A malloc'd copy of the item, or null when there is none (the caller frees it).
EM_JS(char*, qv_ls_get, (const char* key), {
    const v = Module.page.storeGet(UTF8ToString(key));
    if (v === null) return 0;
    const n = lengthBytesUTF8(v) + 1;
    const p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});
// 1 stored, 0 the quota is full, -1 storage refused otherwise.
EM_JS(int, qv_ls_set, (const char* key, const char* value),
      { return Module.page.storeSet(UTF8ToString(key), UTF8ToString(value)); });
EM_JS(void, qv_ls_remove, (const char* key), { Module.page.storeRemove(UTF8ToString(key)); });
EM_JS(int, qv_ls_has, (const char* key), { return Module.page.storeGet(UTF8ToString(key)) !== null ? 1 : 0; });
EM_JS(void, qv_sound_play, (const char* file, int loops), { Module.page.soundPlay(UTF8ToString(file), loops); });
EM_JS(void, qv_sound_stop, (), { Module.page.soundStop(); });
EM_JS(int, qv_online, (), { return navigator.onLine ? 1 : 0; });
EM_JS(void, qv_open_url, (const char* url), { Module.page.openUrl(UTF8ToString(url)); });
EM_JS(void, qv_keep_awake, (int on), { Module.page.keepAwake(!!on); });
EM_JS(void, qv_quit, (), { Module.page.quit(); });
// clang-format on

namespace qv::web {

namespace {

// An absent key gives nullopt, while an item holding empty text gives an empty string, so callers
// can tell the two apart.
std::optional<std::string> item(const std::string& key) {
    char* p = qv_ls_get(key.c_str());
    if (!p) return std::nullopt;
    std::string s(p);
    std::free(p);
    return s;
}

}  // namespace

void ConsoleTrace::line(const std::string& text) {
    qv_console(text.c_str());
}

void LocalStores::trace(const std::string& text) const {
    if (trace_) trace_->line(text);
}

std::optional<Json> LocalStores::load(const std::string& name) {
    std::string key = keyOf(name);
    std::optional<std::string> text = item(key);
    if (!text) return std::nullopt;
    std::string why;
    std::optional<Json> data = parseStore(*text, why);
    if (data) return data;
    moveAside(name, *text, why);
    return std::nullopt;
}

// Lets a caller reject data that parsed but proved unusable; without a stored item it does
// nothing.
void LocalStores::setAside(const std::string& name, const std::string& why) {
    if (std::optional<std::string> text = item(keyOf(name))) moveAside(name, *text, why);
}

void LocalStores::moveAside(const std::string& name, const std::string& text,
                            const std::string& why) {
    std::string key = keyOf(name);
    std::string to = key + ".damaged";
    // Earlier damaged copies are kept: if ".damaged" is taken, the next tries are ".damaged.2" and
    // ".damaged.3".
    for (int n = 2; qv_ls_has(to.c_str()); ++n) to = key + ".damaged." + std::to_string(n);
    if (qv_ls_set(to.c_str(), text.c_str()) != 1) {
        // No room to keep it: it stays where it is and the level starts fresh all the same.
        trace("store " + name + " is damaged (" + why + ") and could not be moved aside");
        return;
    }
    // The original goes only after its copy is stored, so a failed write loses nothing. The price
    // is that storage needs room for both for a moment.
    qv_ls_remove(key.c_str());
    trace("store " + name + " is damaged (" + why + "); moved aside to " + to);
}

// A damaged item looks the same as a missing one here, as the reason is discarded.
std::optional<Json> LocalStores::peek(const std::string& name) const {
    std::optional<std::string> text = item(keyOf(name));
    if (!text) return std::nullopt;
    std::string why;
    return parseStore(*text, why);
}

bool LocalStores::save(const std::string& name, const Json& data) {
    std::string why;
    std::optional<std::string> text = storeText(data, why);
    if (!text) {
        trace("store " + name + " could not be saved: " + why);
        saveProblem_ = why;
        return false;
    }
    int r = qv_ls_set(keyOf(name).c_str(), text->c_str());
    if (r == 1) {
        saveProblem_.clear();
        return true;
    }
    // The bridge's 0 means a full quota; its other failure, -1, gets the general wording. The text
    // stays until a later save clears it.
    saveProblem_ = r == 0 ? "the browser's storage is full" : "the browser refused the storage";
    trace("store " + name + " could not be saved: " + saveProblem_);
    return false;
}

void LocalStores::remove(const std::string& name) {
    qv_ls_remove(keyOf(name).c_str());
}

void WebSound::play(const std::string& name, int loops) {
    auto it = files_.find(name);
    // A name without a file is ignored silently, so a missing sound does not disturb play.
    if (it == files_.end()) return;
    qv_sound_play(it->second.c_str(), loops);
}

void WebSound::stopAll() {
    qv_sound_stop();
}

std::vector<NetInterface> WebNetwork::interfaces() {
    // The state is asked for on each call rather than stored, so a listener run by changed() reads
    // the current one.
    return {{"browser", qv_online() != 0}};
}

// Subscribing during the loop would grow the vector being iterated and could invalidate its
// iterators. With the copy, a listener added now is first called on the next change.
void WebNetwork::changed() {
    auto list = listeners_;  // a listener may subscribe another one
    for (auto& fn : list) fn();
}

void WebBrowser::open(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return;
    qv_open_url(url.c_str());
}

void WebPlatform::keepAwake(bool on) {
    qv_keep_awake(on ? 1 : 0);
}

void WebPlatform::quit() {
    // Set before the page is told, so quitRequested() is already true during that call.
    quit_ = true;
    qv_quit();
}

}  // namespace qv::web
