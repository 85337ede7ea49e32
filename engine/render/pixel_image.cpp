/*
 * Stores colours with float channels as bytes, four to a pixel, and turns them back on reading.
 * Callers must keep x and y inside the image, as the byte offset is computed straight from them.
 */
#include "engine/render/pixel_image.h"

#include <algorithm>
#include <cmath>

namespace vorrel {

namespace {
// Clamps before scaling, so 1.5 gives 255, and rounds to nearest: 0.5 becomes 127.5 and then 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }
}  // namespace

PixelImage::PixelImage(int w, int h, Color fill)
    : width(std::max(0, w)), height(std::max(0, h)), pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    Fill(fill);
}

Color PixelImage::GetPixel(int x, int y) const {
    const uint8_t* p = At(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void PixelImage::SetPixel(int x, int y, Color c) {
    size_t i = Index(x, y);
    pixels[i] = ToByte(c.r);
    pixels[i + 1] = ToByte(c.g);
    pixels[i + 2] = ToByte(c.b);
    pixels[i + 3] = ToByte(c.a);
}

void PixelImage::Fill(Color c) {
    const uint8_t bytes[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    for (size_t i = 0; i < pixels.size(); i += 4) std::copy(bytes, bytes + 4, pixels.begin() + static_cast<long>(i));
}

}  // namespace vorrel
