#include "platform/web/web_services.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/common/file_store.h"

// clang-format off
EM_JS(void, qv_console, (const char* text), { Module.page.trace(UTF8ToString(text)); });
// A malloc'd copy of the item, its length in bytes at *size (a NUL inside counts too), or
// null when there is none (the caller frees it).
EM_JS(char*, qv_ls_get, (const char* key, int* size), {
    const v = Module.page.storeGet(UTF8ToString(key));
    if (v === null) return 0;
    const n = lengthBytesUTF8(v) + 1;
    const p = _malloc(n);
    stringToUTF8(v, p, n);
    HEAP32[size >> 2] = n - 1;
    return p;
});
// The item copied under another key as the page holds it: 1 kept, 0 the quota is full,
// -1 storage refused otherwise, -2 no such item.
EM_JS(int, qv_ls_copy, (const char* from, const char* to),
      { return Module.page.storeCopy(UTF8ToString(from), UTF8ToString(to)); });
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

std::optional<std::string> item(const std::string& key) {
    int size = 0;
    char* p = qv_ls_get(key.c_str(), &size);
    if (!p) return std::nullopt;
    std::string s(p, static_cast<std::size_t>(size));
    std::free(p);
    return s;
}

}  // namespace

void ConsoleTrace::line(const std::string& text) {
    qv_console(text.c_str());
}

std::optional<Json> LocalStores::load(const std::string& name) {
    std::string key = keyOf(name);
    std::optional<std::string> text = item(key);
    if (!text) return std::nullopt;
    std::string why;
    std::optional<Json> data = parseStore(*text, why);
    if (data) return data;
    moveAside(name, why);
    return std::nullopt;
}

void LocalStores::setAside(const std::string& name, const std::string& why) {
    if (qv_ls_has(keyOf(name).c_str())) moveAside(name, why);
}

void LocalStores::moveAside(const std::string& name, const std::string& why) {
    std::string key = keyOf(name);
    StoreAside::Place items{[](const std::string& to) { return qv_ls_has(to.c_str()) != 0; },
                            [&key](const std::string& to) -> std::optional<std::string> {
                                // Copied by the page, so that what is kept is the item as it was (a
                                // C string would end it at a NUL). A full storage gives no reason
                                // worth a line.
                                if (qv_ls_copy(key.c_str(), to.c_str()) != 1) return "";
                                qv_ls_remove(key.c_str());
                                return std::nullopt;
                            }};
    aside_.keep(name, key, why, items);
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
