// A settings file's text: applied or refused with one line, never a crash, a hang or a
// stack overflow in the TOML parser.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/config.h"
#include "runtime/safe_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The loader reads no more than this from a file.
    if (size > qv::kSettingsLimit) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    qv::Settings s;
    std::string error;
    if (!qv::applySettingsText("settings.toml", text, s, error) &&
        (error.rfind("settings.toml:", 0) != 0 || error.find('\n') != std::string::npos))
        __builtin_trap();
    return 0;
}
