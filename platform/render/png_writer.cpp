#include "platform/render/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace qv {

namespace {

std::uint32_t pixelAt(const unsigned char* row, int x) {
    std::uint32_t p;
    std::memcpy(&p, row + x * 4, 4);
    return p;
}

bool opaque(const unsigned char* pixels, int w, int h, int stride) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((pixelAt(pixels + y * stride, x) >> 24) != 0xff) return false;
    return true;
}

struct File {
    std::FILE* f;
    ~File() {
        if (f) std::fclose(f);
    }
};

struct Image {
    const unsigned char* pixels;
    int w, h, stride;
    bool rgb;  // opaque: written without alpha
};

// The libpng part alone: its errors jump back to the setjmp here, in a frame that holds
// nothing but what it was given.
bool encode(png_structp png, png_infop info, std::FILE* f, const Image& im, unsigned char* row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, f);
    // The fastest zlib level, runs only, after one cheap filter: most of a screenshot is
    // flat colour, which this still squeezes well, at a fraction of the default's time.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, png_uint_32(im.w), png_uint_32(im.h), 8,
                 im.rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < im.h; ++y) {
        const unsigned char* src = im.pixels + y * im.stride;
        unsigned char* out = row;
        for (int x = 0; x < im.w; ++x) {
            std::uint32_t p = pixelAt(src, x);
            unsigned a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            if (!im.rgb) {
                // Straight colour from premultiplied, rounded as cairo's own writer does.
                if (a == 0) {
                    r = g = b = 0;
                } else {
                    r = (r * 255 + a / 2) / a;
                    g = (g * 255 + a / 2) / a;
                    b = (b * 255 + a / 2) / a;
                }
            }
            *out++ = static_cast<unsigned char>(r);
            *out++ = static_cast<unsigned char>(g);
            *out++ = static_cast<unsigned char>(b);
            if (!im.rgb) *out++ = static_cast<unsigned char>(a);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool writeFastPng(const std::string& path, const unsigned char* pixels, int w, int h,
                  int stride) {
    if (w <= 0 || h <= 0) return false;
    File file{std::fopen(path.c_str(), "wb")};
    if (!file.f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    Image im{pixels, w, h, stride, opaque(pixels, w, h, stride)};
    std::vector<unsigned char> row(size_t(w) * 4);
    bool ok = encode(png, info, file.f, im, row.data());
    png_destroy_write_struct(&png, &info);
    return ok && std::fflush(file.f) == 0 && !std::ferror(file.f);
}

}  // namespace qv
