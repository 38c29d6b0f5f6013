#pragma once
// Draws the World: every visible object in tree order, each component through the
// draw function registered for its type, then the GUI pass. The window and the
// driver's screenshots share this code; only the SDL_Renderer under it differs.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/World.h"
#include "engine/render/TextureCache.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/Math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace kh {

class Image;
class Text;

struct RendererOptions {
    std::filesystem::path contentDir;
    std::filesystem::path fontPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    // Pictures and text kept rasterised; about twenty full-screen views at 540 x 960.
    std::size_t textureBudget = 32u << 20;
};

// Where the canvas lands in the output: letterboxed, centred, uniformly scaled.
struct Viewport {
    float scale = 1, offsetX = 0, offsetY = 0;
    int outputWidth = 0, outputHeight = 0;

    static Viewport Fit(int outputWidth, int outputHeight);
    // Canvas rect (lower-left origin, y up) to output pixels (top-left origin, y down).
    Rect ToPixels(const Rect& canvas) const;
    // Output pixel to canvas point.
    Vec2 ToCanvas(float px, float py) const;
};

// What one widget draw function gets: the object's rect in output pixels and its
// rotation in SDL's sense (degrees clockwise).
struct DrawContext {
    const Object& object;
    Rect pixels;
    double angle;
};

struct RenderStats {
    int drawn = 0;                 // objects that drew something
    int culled = 0;                // visible objects left out because they lie off screen
    std::size_t pictureLoads = 0;  // pictures rasterised since the renderer started
    std::size_t textRenders = 0;
};

class Renderer {
public:
    using DrawFn = std::function<void(Renderer&, const Component&, const DrawContext&)>;
    using StateFn = std::function<std::uint64_t(const Component&)>;

    Renderer(SDL_Renderer* target, RendererOptions options, ErrorLog& log);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // One draw function per widget type, with a hash of what it shows so the window
    // can tell a changed frame from a still one; the widgets of other engine pieces
    // (slider, dropdown, ad placeholders) add theirs here.
    template <class T>
    void AddWidget(std::function<void(Renderer&, const T&, const DrawContext&)> draw,
                   std::function<std::uint64_t(const T&)> state) {
        widgets_[std::type_index(typeid(T))] = Widget{
            [draw](Renderer& r, const Component& c, const DrawContext& ctx) { draw(r, static_cast<const T&>(c), ctx); },
            [state](const Component& c) { return state(static_cast<const T&>(c)); }};
    }

    // What lies over the scene and under the GUI pass (the open drop-down list, the
    // advertising placeholders), with a hash of what it shows.
    void SetOverlay(std::function<void(Renderer&)> draw, std::function<std::uint64_t()> state) {
        overlay_ = std::move(draw);
        overlayState_ = std::move(state);
    }

    // A hash of everything the next Draw would show; equal hashes, equal frames.
    std::uint64_t Signature(const World& world, const std::vector<GuiDraw>& gui) const;

    // Clears and draws the whole frame into the target (not presented). `guiWidth`
    // and `guiHeight` are the screen the GUI pass drew for.
    void Draw(const World& world, const std::vector<GuiDraw>& gui, int guiWidth, int guiHeight);

    // Drawing helpers for widget functions.
    void DrawPicture(const std::string& path, const Rect& pixels, double angle, Color tint);
    void DrawSolid(const Rect& pixels, double angle, Color color);
    void DrawText(const std::string& text, int fontSize, Color color, const std::string& align, const Rect& pixels);
    // One line that fits `pixels`' width: the font shrinks down to 60 % of its size,
    // then the end gives way to an ellipsis.
    void DrawTextLine(const std::string& text, int fontSize, Color color, const std::string& align, const Rect& pixels);

    const Viewport& View() const { return view_; }
    const RenderStats& Stats() const { return stats_; }
    const TextureCache& Cache() const { return cache_; }
    SDL_Renderer* Target() const { return target_; }

private:
    void Clear(const World& world, const Rect& canvas);
    void DrawObject(const Object& o);
    void DrawGui(const std::vector<GuiDraw>& gui, int guiWidth, int guiHeight);
    SDL_Texture* Picture(const std::string& path, int w, int h);
    struct Decoded {
        SDL_Surface* surface = nullptr;
        std::string why;
        std::string warning;  // what the decoder warned of in a picture it decoded
        int halvings = 0;
    };
    static Decoded DecodeFile(const std::filesystem::path& contentDir, const std::string& path, int w, int h);
    // The kept texture for `key` (`found`), or null and not found when it is to be made.
    SDL_Texture* Kept(const std::string& key, const std::string& path, int w, int h, bool& found);
    // Makes the texture of a decoded picture and keeps it, or keeps its failure.
    SDL_Texture* Keep(const std::string& key, const std::string& path, Decoded d);
    // Decodes side by side the pictures this frame will show that are not kept yet.
    void DecodeAhead(const World& world);
    SDL_Texture* GuiTexture(const Texture2D& t);
    TTF_Font* Font(int pixelSize);
    // A text's texture, rendered and kept on first use; null when it cannot be drawn.
    SDL_Texture* TextTexture(const std::string& text, int pixelSize, int wrap, const std::string& align);
    // A font size in canvas units to output pixels.
    int TextPixels(int fontSize) const;
    void ErrorOnce(const std::string& what, const std::string& line);

    SDL_Renderer* target_;
    RendererOptions options_;
    ErrorLog& log_;
    Viewport view_;
    RenderStats stats_;
    TextureCache cache_;
    // PNGs kept reduced to about the size shown: made again if shown larger.
    std::unordered_set<std::string> reducedPngs_;
    SDL_Texture* white_ = nullptr;
    struct Widget {
        DrawFn draw;
        StateFn state;
    };
    void Hash(const Object& o, std::uint64_t& h) const;
    std::unordered_map<std::type_index, Widget> widgets_;
    std::function<void(Renderer&)> overlay_;
    std::function<std::uint64_t()> overlayState_;
    TTF_Font* font_ = nullptr;
    int fontSize_ = 0;
    bool fontFailed_ = false;
    // DrawTextLine's fitted size and text by size, room, scale and text.
    std::unordered_map<std::string, std::pair<int, std::string>> fits_;
    struct GuiEntry {
        SDL_Texture* texture;
        int applied;
        std::uint64_t hash;
        bool used;
    };
    std::unordered_map<const Texture2D*, GuiEntry> gui_;
    std::set<std::string> reported_;
};

}  // namespace kh
