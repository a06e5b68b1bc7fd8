// A save store's file text: refused with a reason or read into a store whose every typed
// read, copy and write holds; what is written reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/common/file_store.h"
#include "runtime/safe_input.h"
#include "runtime/store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    std::optional<qv::Json> j = qv::parseStore(text, why);
    if (!j) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    qv::MemoryStores backend;
    backend.save("s", *j);
    qv::LocalStore store("s", &backend, nullptr);
    for (const auto& [key, value] : store.data().items()) {
        (void)value;
        store.getNumber(key);
        store.getInt(key);
        store.getString(key);
        store.getArray(key);
    }
    store.set("k", qv::Json::array({"", 1}));
    store.flush();
    std::string written;
    try {
        written = store.data().dump();
    } catch (const qv::Json::exception&) {
        return 0;  // text that is not UTF-8: the file store refuses to save it
    }
    std::optional<qv::Json> again = qv::parseStore(written, why);
    if (written.size() <= qv::kStoreLimit && (!again || *again != store.data())) __builtin_trap();
    return 0;
}
