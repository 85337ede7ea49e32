// PNG files of images (8-bit RGBA, libpng).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/pixel_image.h"

namespace vorrel {

/// The PNG bytes of an image; empty when the image is empty or encoding fails.
std::vector<uint8_t> EncodePng(const PixelImage& image);

/// Writes the image as a PNG file. Returns false, writing nothing, for an empty image, an empty
/// path or one with a ".." component, or when the file cannot be written. The folder must exist.
bool SavePng(const std::string& path, const PixelImage& image);

}  // namespace vorrel
