// SVG art through the renderer's check at load: refused with one line, or accepted and then
// drawn as the renderer draws it, never a crash, an abort or a draw that takes long.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/render/art_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qv::ArtDef art;
    art.name = "a";
    art.file = "art.svg";
    const std::string text(reinterpret_cast<const char*>(data), size);
    art.svg = text;
    std::string why = qv::checkArt(art);
    if (qv::artFault(art, why).find('\n') != std::string::npos) __builtin_trap();
    if (!why.empty()) return 0;
    // Accepted: what the renderer does with it, at a small scale.
    RsvgHandle* h = rsvg_handle_new_from_data(data, size, nullptr);
    if (!h) __builtin_trap();  // the check parsed it
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_t* cr = cairo_create(s);
    RsvgRectangle viewport{0, 0, 64, 64};
    rsvg_handle_render_document(h, cr, &viewport, nullptr);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    g_object_unref(h);
    return 0;
}
