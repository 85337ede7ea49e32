/*
 * Encodes an image to PNG bytes in memory and writes such bytes to disk. SavePng checks the path,
 * has EncodePng build the complete picture, and opens the file only when there are bytes to write,
 * so a failed encoding leaves an existing file untouched.
 */
#include "engine/render/png.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/log/log.h"

namespace vorrel {

namespace {

// libpng calls this repeatedly with successive pieces of the stream; the io pointer is the output
// vector given to png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// Compares whole path components, so "a/../b" is caught while "a..b" passes.
bool ClimbsOut(const std::string& path) {
    for (const auto& part : std::filesystem::path(path))
        if (part == "..") return true;
    return false;
}

}  // namespace

std::vector<uint8_t> EncodePng(const PixelImage& image) {
    std::vector<uint8_t> out;
    if (image.Empty()) return out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return out;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    // Allocated before setjmp, so that a jump back from libpng does not skip the vector's
    // construction or destruction.
    std::vector<png_const_bytep> rows(static_cast<size_t>(image.Height()));
    // libpng reports errors by jumping back here with a nonzero value. Partial output is discarded
    // and an empty vector returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.Width()), static_cast<png_uint_32>(image.Height()), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    for (int y = 0; y < image.Height(); ++y) rows[static_cast<size_t>(y)] = image.At(0, y);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

bool SavePng(const std::string& path, const PixelImage& image) {
    if (path.empty() || ClimbsOut(path)) {
        LogError("refused to write a picture to " + path);
        return false;
    }
    std::vector<uint8_t> bytes = EncodePng(image);
    if (bytes.empty()) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // Closing flushes the buffered bytes, so a full disk may show up only now. The incomplete file
    // is removed.
    if (!file) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace vorrel
