// An asset document: loaded or refused with a message naming the file, never a crash or a
// stack overflow; the text of every inline SVG also goes through the renderer's size scan.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/render/art_check.h"
#include "runtime/library.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // The size scan only (librsvg's own parser is not under test here).
    qv::ArtCheck scan = [](const qv::ArtDef& a) {
        return qv::largestSvgFontSize(std::string(a.svg)) > qv::kMaxSvgFontSize
                   ? std::string("too big")
                   : std::string();
    };
    qv::LoadResult r = qv::loadLibraryFromDocuments({{"doc.json", text}}, "/nonexistent", scan);
    if (!r.library && r.error.rfind("doc.json", 0) != 0 && r.error.rfind("/nonexistent", 0) != 0)
        __builtin_trap();
    if (r.error.find('\n') != std::string::npos) __builtin_trap();
    qv::largestSvgFontSize(text);
    return 0;
}
