// Builds the app icon from the game's own art: the big door of the shell's level cards on a
// rounded tile in the game's navy. Writes the scalable SVG and the PNG sizes given.
//
//   make_icon DOOR_SVG OUT_DIR SIZE...
//   -> OUT_DIR/quorvel.svg, OUT_DIR/SIZE/quorvel.png
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The door art nested in a 256 x 256 tile, keeping its own proportions.
std::string iconSvg(const std::string& door) {
    std::smatch m;
    static const std::regex size(R"re(<svg[^>]*width="([0-9.]+)"[^>]*height="([0-9.]+)")re");
    double w = 132, h = 182;
    if (std::regex_search(door, m, size)) {
        w = std::stod(m[1]);
        h = std::stod(m[2]);
    }
    const double box = 200, scale = box / std::max(w, h);
    const double dw = w * scale, dh = h * scale;
    std::ostringstream nested;
    // Place the door's own <svg> element inside the tile at the computed box.
    std::string inner =
        std::regex_replace(door, std::regex(R"(<svg )"),
                           "<svg x=\"" + std::to_string((256 - dw) / 2) + "\" y=\"" +
                               std::to_string((256 - dh) / 2 + 6) + "\" width=\"" +
                               std::to_string(dw) + "\" height=\"" + std::to_string(dh) + "\" ",
                           std::regex_constants::format_first_only);
    // The door file's own size attributes come after ours; drop them so ours hold.
    inner =
        std::regex_replace(inner, std::regex(R"re( width="[0-9.]+" height="[0-9.]+" viewBox)re"),
                           " viewBox", std::regex_constants::format_first_only);
    nested << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
              "viewBox=\"0 0 256 256\">"
           << "<rect x=\"8\" y=\"8\" width=\"240\" height=\"240\" rx=\"44\" fill=\"#34406a\"/>"
           << inner << "</svg>\n";
    return nested.str();
}

bool renderPng(const std::string& svg, int px, const fs::path& out) {
    GError* err = nullptr;
    RsvgHandle* h =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err);
    if (!h) {
        std::cerr << "make_icon: " << (err ? err->message : "bad SVG") << "\n";
        return false;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px, px);
    cairo_t* cr = cairo_create(s);
    RsvgRectangle vp{0, 0, double(px), double(px)};
    bool ok = rsvg_handle_render_document(h, cr, &vp, &err);
    cairo_destroy(cr);
    fs::create_directories(out.parent_path());
    ok = ok && cairo_surface_write_to_png(s, out.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    g_object_unref(h);
    if (!ok) std::cerr << "make_icon: cannot write " << out << "\n";
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: make_icon DOOR_SVG OUT_DIR SIZE...\n";
        return 2;
    }
    std::string door = readFile(argv[1]);
    if (door.find("<svg") == std::string::npos) {
        std::cerr << "make_icon: " << argv[1] << ": not an SVG file\n";
        return 2;
    }
    const fs::path out = argv[2];
    fs::create_directories(out);
    const std::string svg = iconSvg(door);
    std::ofstream(out / "quorvel.svg", std::ios::binary) << svg;
    for (int i = 3; i < argc; ++i) {
        int px = std::atoi(argv[i]);
        if (px <= 0 || !renderPng(svg, px, out / argv[i] / "quorvel.png")) return 1;
    }
    return 0;
}
