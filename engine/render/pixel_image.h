// Pictures in memory: an RGBA image with 8 bits per channel, rows from the top, and the render
// texture a camera draws into.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vector.h"

namespace vorrel {

class PixelImage {
public:
    PixelImage() = default;
    PixelImage(int width, int height, Color fill = Color::Clear());

    int Width() const { return width; }
    int Height() const { return height; }
    bool Empty() const { return width == 0 || height == 0; }
    /// Red, green, blue and alpha bytes of the pixel in column x of row y (row 0 at the top).
    const uint8_t* At(int x, int y) const { return &pixels[Index(x, y)]; }
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    void Fill(Color c);
    /// All rows, top first, four bytes a pixel.
    const std::vector<uint8_t>& Bytes() const { return pixels; }

private:
    size_t Index(int x, int y) const { return (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4; }
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

/// A picture that a camera renders into, read back as an image.
class RenderTexture {
public:
    RenderTexture(int width, int height) : image(width, height) {}
    int Width() const { return image.Width(); }
    int Height() const { return image.Height(); }
    PixelImage& Target() { return image; }
    /// A copy of the whole picture, as reading its pixels into a new image gives.
    PixelImage ReadPixels() const { return image; }

private:
    PixelImage image;
};

}  // namespace vorrel
