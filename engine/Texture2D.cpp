/*
 * Keeps a texture as rows of colours, pixel (x, y) at y * width + x, all opaque black at first.
 * Writes outside it are dropped, and reads there give a default Color.
 */
#include <cstddef>

#include "platform/Gui.h"

namespace kh {

// Both sides are widened before multiplying, so the product cannot overflow int.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipmaps)
    : width_(width),
      height_(height),
      format_(format),
      mipmaps_(mipmaps),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Color{0, 0, 0, 1}) {}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (format_ == TextureFormat::RGB24) c.a = 1;  // no alpha channel to hold it
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = c;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

}  // namespace kh
