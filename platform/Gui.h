#pragma once
// The immediate-mode GUI pass: drawn in screen pixels after the scene, by the
// components' OnGUI steps.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Math.h"

namespace kh {

enum class TextureFormat { RGB24, RGBA32 };

// A small texture made at run time. Pixels are written, then applied once.
class Texture2D {
public:
    Texture2D(int width, int height, TextureFormat format, bool mipmaps);
    int Width() const { return width_; }
    int Height() const { return height_; }
    TextureFormat Format() const { return format_; }
    bool HasMipmaps() const { return mipmaps_; }
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    // Hands the written pixels to the renderer; counts how often it was done.
    void Apply() { ++applied_; }
    int AppliedCount() const { return applied_; }

private:
    int width_, height_;
    TextureFormat format_;
    bool mipmaps_;
    int applied_ = 0;
    std::vector<Color> pixels_;
};

namespace Gui {
// The drawing colour multiplies every texture drawn after it.
void SetColor(Color c);
Color GetColor();
void DrawTexture(Rect screenRect, const Texture2D& texture);
int ScreenWidth();
int ScreenHeight();
}  // namespace Gui

// One draw of the GUI pass, as the renderer and the driver's `fade` query see it.
struct GuiDraw {
    Rect rect;
    Color color;
    const Texture2D* texture;
};

}  // namespace kh
