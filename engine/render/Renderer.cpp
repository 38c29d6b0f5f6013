#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/ContentPath.h"
#include "engine/FrameHash.h"
#include "engine/HitTest.h"
#include "engine/LineBreaks.h"
#include "engine/render/PictureLoader.h"
#include "engine/render/WidgetDrawing.h"
#include "platform/Ui.h"

namespace kh {

namespace {

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_FRect ToF(const Rect& r) {
    return SDL_FRect{r.x, r.y, r.w, r.h};
}

void Tint(SDL_Texture* t, Color c) {
    SDL_SetTextureColorMod(t, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(t, Byte(c.a));
}

bool IsSvg(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return ext == ".svg";
}

// Threads that decode a new screen's pictures beside the drawing one.
constexpr std::size_t kDecodeHelpers = 3;

// Rasterising beyond this is a fault of the scene, not something to allocate for.
constexpr int kMaxPixels = 8192;

using hash::Bits;
using hash::Mix;

// Marks a texture with no transparent pixel: drawn without blending, the software
// renderer's per-pixel cost halves.
int opaqueMark = 0;

bool Opaque(const SDL_Surface* s) {
    if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format)) return true;
    if (s->format->BytesPerPixel != 4) return false;
    const Uint32 mask = s->format->Amask;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] & mask) != mask) return false;
    }
    return true;
}

void Copy(SDL_Renderer* target, SDL_Texture* t, const SDL_FRect& dst, double angle, Color tint) {
    Tint(t, tint);
    // Turned, even an opaque picture leaves corners for what lies under it to show in.
    const bool opaque = SDL_GetTextureUserData(t) == &opaqueMark && tint.a >= 1 && angle == 0;
    SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // The software renderer's turned copy goes through a rotozoomer even at 0 degrees.
    if (angle == 0)
        SDL_RenderCopyF(target, t, nullptr, &dst);
    else
        SDL_RenderCopyExF(target, t, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
}

std::uint64_t HashColor(Color c) {
    return Mix(Mix(Bits(c.r), Bits(c.g)), Mix(Bits(c.b), Bits(c.a)));
}

}  // namespace

Viewport Viewport::Fit(int outputWidth, int outputHeight) {
    Viewport v;
    v.outputWidth = outputWidth;
    v.outputHeight = outputHeight;
    v.scale =
        std::min(static_cast<float>(outputWidth) / kCanvasWidth, static_cast<float>(outputHeight) / kCanvasHeight);
    if (!(v.scale > 0)) v.scale = 1e-6f;
    v.offsetX = (static_cast<float>(outputWidth) - kCanvasWidth * v.scale) / 2;
    v.offsetY = (static_cast<float>(outputHeight) - kCanvasHeight * v.scale) / 2;
    return v;
}

Rect Viewport::ToPixels(const Rect& c) const {
    return {offsetX + (c.x + kCanvasWidth / 2) * scale, offsetY + (kCanvasHeight / 2 - (c.y + c.h)) * scale,
            c.w * scale, c.h * scale};
}

Vec2 Viewport::ToCanvas(float px, float py) const {
    return {(px - offsetX) / scale - kCanvasWidth / 2, kCanvasHeight / 2 - (py - offsetY) / scale};
}

Renderer::Renderer(SDL_Renderer* target, RendererOptions options, ErrorLog& log)
    : target_(target), options_(std::move(options)), log_(log), cache_(options_.textureBudget) {
    if (!TTF_WasInit() && TTF_Init() != 0) ErrorOnce("ttf", std::string("text drawing is off: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG);

    // A white pixel, tinted and stretched, draws solid colours with rotation like pictures.
    white_ = SDL_CreateTexture(target_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (white_) {
        const Uint32 px = 0xffffffffu;
        SDL_UpdateTexture(white_, nullptr, &px, 4);
        SDL_SetTextureUserData(white_, &opaqueMark);
    }

    // The widget table: one row per drawn type.
    AddWidget<Image>(
        [](Renderer& r, const Image& img, const DrawContext& ctx) {
            if (!img.enabled) return;
            if (img.sprite)
                r.DrawPicture(img.sprite.path, ctx.pixels, ctx.angle, img.color);
            else
                r.DrawSolid(ctx.pixels, ctx.angle, img.color);
        },
        [](const Image& img) {
            return Mix(Mix(std::hash<std::string>{}(img.sprite.path), HashColor(img.color)), img.enabled);
        });
    AddWidget<Text>(
        [](Renderer& r, const Text& t, const DrawContext& ctx) {
            // A drop-down's caption keeps to one line in its box, as its rows do.
            const Object* parent = t.Owner().Parent();
            const Dropdown* list = parent ? parent->GetComponent<Dropdown>() : nullptr;
            if (list && list->captionText.Get() == &t)
                r.DrawTextLine(t.Drawn(), t.fontSize, t.color, t.align, ctx.pixels);
            else
                r.DrawText(t.Drawn(), t.fontSize, t.color, t.align, ctx.pixels);
        },
        [](const Text& t) {
            return Mix(
                Mix(Mix(std::hash<std::string>{}(t.Drawn()), static_cast<std::uint64_t>(t.fontSize)), HashColor(t.color)),
                std::hash<std::string>{}(t.align));
        });
    // A button only catches taps; what it looks like is its Image.
    AddWidget<Button>([](Renderer&, const Button&, const DrawContext&) {},
                      [](const Button&) { return std::uint64_t{0}; });
    AddControlWidgets(*this);
}

Renderer::~Renderer() {
    cache_.Clear();
    for (auto& [id, e] : gui_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    if (white_) SDL_DestroyTexture(white_);
    if (font_) TTF_CloseFont(font_);
}

void Renderer::ErrorOnce(const std::string& what, const std::string& line) {
    if (reported_.insert(what).second) log_.Error(line);
}

void Renderer::Draw(const World& world, const std::vector<GuiDraw>& gui, int guiWidth, int guiHeight) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(target_, &w, &h);
    view_ = Viewport::Fit(w, h);
    stats_.drawn = stats_.culled = 0;

    DecodeAhead(world);
    Rect canvas = view_.ToPixels(kCanvasRect);
    Clear(world, canvas);
    // The letterbox bars stay black: nothing of the scene spills into them.
    SDL_Rect clip{static_cast<int>(std::lround(canvas.x)), static_cast<int>(std::lround(canvas.y)),
                  static_cast<int>(std::lround(canvas.w)), static_cast<int>(std::lround(canvas.h))};
    SDL_RenderSetClipRect(target_, &clip);
    for (const auto& root : world.Roots()) DrawObject(*root);
    if (overlay_) overlay_(*this);
    SDL_RenderSetClipRect(target_, nullptr);
    DrawGui(gui, guiWidth, guiHeight);
}

namespace {
// The first object in tree order that draws anything on screen.
const Object* FirstDrawn(const Object& o, const std::function<bool(const Object&)>& draws) {
    if (o.IsDestroyed() || !o.ActiveSelf()) return nullptr;
    if (draws(o)) return &o;
    for (const auto& child : o.Children())
        if (const Object* f = FirstDrawn(*child, draws)) return f;
    return nullptr;
}
}  // namespace

void Renderer::Clear(const World& world, const Rect& canvas) {
    // Clearing is the software renderer's biggest single cost; where the first thing
    // drawn is an opaque, upright rect it overwrites those pixels anyway.
    auto draws = [&](const Object& o) {
        for (const auto& c : o.Components())
            if (!c->IsDestroyed() && widgets_.contains(std::type_index(typeid(*c))) && typeid(*c) != typeid(Button))
                return o.WorldRect().Intersects(kCanvasRect);
        return false;
    };
    const Object* first = nullptr;
    for (const auto& root : world.Roots())
        if ((first = FirstDrawn(*root, draws))) break;
    Rect cover{};
    if (first && first->WorldRotationZ() == 0) {
        const Image* img = first->GetComponent<Image>();
        const Rect px = view_.ToPixels(first->WorldRect());
        bool opaque = img && img->enabled && img->color.a >= 1;
        if (opaque && img->sprite) {
            SDL_Texture* t =
                Picture(img->sprite.path, static_cast<int>(std::lround(px.w)), static_cast<int>(std::lround(px.h)));
            opaque = t && SDL_GetTextureUserData(t) == &opaqueMark;
        }
        if (opaque) {
            // One pixel in from every edge, so rounding never leaves a stale seam.
            const float x0 = std::max(px.x, canvas.x) + 1, y0 = std::max(px.y, canvas.y) + 1;
            const float x1 = std::min(px.x + px.w, canvas.x + canvas.w) - 1,
                        y1 = std::min(px.y + px.h, canvas.y + canvas.h) - 1;
            if (x1 > x0 && y1 > y0)
                cover = {std::ceil(x0), std::ceil(y0), std::floor(x1) - std::ceil(x0), std::floor(y1) - std::ceil(y0)};
        }
    }
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target_, 0, 0, 0, 255);
    if (cover.w <= 0 || cover.h <= 0) {
        SDL_RenderClear(target_);
        return;
    }
    const float W = static_cast<float>(view_.outputWidth), H = static_cast<float>(view_.outputHeight);
    const SDL_FRect around[] = {
        {0, 0, W, cover.y},
        {0, cover.y + cover.h, W, H - cover.y - cover.h},
        {0, cover.y, cover.x, cover.h},
        {cover.x + cover.w, cover.y, W - cover.x - cover.w, cover.h},
    };
    for (const SDL_FRect& r : around)
        if (r.w > 0 && r.h > 0) SDL_RenderFillRectF(target_, &r);
}

void Renderer::DrawObject(const Object& o) {
    if (o.IsDestroyed() || !o.ActiveSelf()) return;
    bool drawable = false;
    for (const auto& c : o.Components())
        if (!c->IsDestroyed() && widgets_.contains(std::type_index(typeid(*c)))) drawable = true;
    if (drawable) {
        Rect r = o.WorldRect();
        const double angle = -static_cast<double>(o.WorldRotationZ());
        Rect bounds = r;
        if (angle != 0) {
            // A turned rect stays within the circle through its corners.
            float d = std::hypot(r.w, r.h);
            bounds = {r.x + r.w / 2 - d / 2, r.y + r.h / 2 - d / 2, d, d};
        }
        if (!bounds.Intersects(kCanvasRect)) {
            ++stats_.culled;
        } else {
            DrawContext ctx{o, view_.ToPixels(r), angle};
            for (const auto& c : o.Components()) {
                if (c->IsDestroyed()) continue;
                auto it = widgets_.find(std::type_index(typeid(*c)));
                if (it != widgets_.end()) it->second.draw(*this, *c, ctx);
            }
            ++stats_.drawn;
        }
    }
    // Children may lie anywhere, whatever the parent's own rect.
    for (const auto& child : o.Children()) DrawObject(*child);
}

void Renderer::Hash(const Object& o, std::uint64_t& h) const {
    if (o.IsDestroyed() || !o.ActiveSelf()) return;
    for (const auto& c : o.Components()) {
        if (c->IsDestroyed()) continue;
        auto it = widgets_.find(std::type_index(typeid(*c)));
        if (it == widgets_.end()) continue;
        Rect r = o.WorldRect();
        h = Mix(h, reinterpret_cast<std::uintptr_t>(c.get()));
        h = Mix(h, Mix(Mix(Bits(r.x), Bits(r.y)), Mix(Mix(Bits(r.w), Bits(r.h)), Bits(o.WorldRotationZ()))));
        h = Mix(h, it->second.state(*c));
    }
    for (const auto& child : o.Children()) Hash(*child, h);
}

std::uint64_t Renderer::Signature(const World& world, const std::vector<GuiDraw>& gui) const {
    std::uint64_t h = 0;
    for (const auto& root : world.Roots()) Hash(*root, h);
    if (overlayState_) h = Mix(h, overlayState_());
    for (const GuiDraw& d : gui) {
        h = Mix(h, Mix(Mix(Bits(d.rect.x), Bits(d.rect.y)), Mix(Bits(d.rect.w), Bits(d.rect.h))));
        h = Mix(h, HashColor(d.color));
        h = Mix(h, reinterpret_cast<std::uintptr_t>(d.texture));
        if (d.texture) h = Mix(h, static_cast<std::uint64_t>(d.texture->AppliedCount()));
    }
    return h;
}

namespace {
std::string PictureKey(const std::string& path, bool svg, int w, int h) {
    // SVG is rasterised at the size shown; a PNG keeps its own pixels and is scaled.
    return svg ? "P|" + path + "@" + std::to_string(w) + "x" + std::to_string(h) : "P|" + path;
}
}  // namespace

// Any thread: reads and decodes only.
Renderer::Decoded Renderer::DecodeFile(const std::filesystem::path& contentDir, const std::string& path, int w, int h) {
    Decoded d;
    // A picture linked out of the content folder is not read; the message names the picture its own way.
    const auto file = ContentFile(contentDir, "pictures/" + path);
    const auto loaded =
        file ? LoadPicture(file.value(), IsSvg(path), w, h, {}, &d.halvings, &d.warning)
             : Result<SDL_Surface*>(file.error());
    d.why = loaded ? "" : loaded.error().what;
    d.surface = loaded.value_or(nullptr);
    return d;
}

SDL_Texture* Renderer::Kept(const std::string& key, const std::string& path, int w, int h, bool& found) {
    found = false;
    if (!cache_.Contains(key)) return nullptr;
    SDL_Texture* kept = cache_.Find(key);
    int keptW = 0, keptH = 0;
    // A reduced PNG is made again when it is shown larger than it was kept.
    found = !kept || !reducedPngs_.contains(path) ||
            (SDL_QueryTexture(kept, nullptr, nullptr, &keptW, &keptH) == 0 && keptW >= w && keptH >= h);
    return found ? kept : nullptr;
}

SDL_Texture* Renderer::Picture(const std::string& path, int w, int h) {
    const std::string key = PictureKey(path, IsSvg(path), w, h);
    bool found = false;
    if (SDL_Texture* kept = Kept(key, path, w, h, found); found) return kept;
    return Keep(key, path, DecodeFile(options_.contentDir, path, w, h));
}

SDL_Texture* Renderer::Keep(const std::string& key, const std::string& path, Decoded d) {
    // One line per picture, however many chunks the decoder disliked.
    if (!d.warning.empty()) ErrorOnce("picture warning " + path, "picture " + path + ": " + d.warning);
    if (d.halvings)
        reducedPngs_.insert(path);
    else
        reducedPngs_.erase(path);
    SDL_Surface* surface = d.surface;
    const bool decoded = surface != nullptr;
    SDL_Texture* texture = nullptr;
    std::size_t bytes = 0;
    bool opaque = false;
    if (surface) {
        texture = SDL_CreateTextureFromSurface(target_, surface);
        opaque = Opaque(surface);
        bytes = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4;
        SDL_FreeSurface(surface);
    }
    if (!texture) {
        ErrorOnce("picture " + path, "cannot draw picture " + path + ": " + (decoded ? SDL_GetError() : d.why));
        cache_.Insert(key, nullptr, 0);  // tried once; not again every frame
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    if (opaque) SDL_SetTextureUserData(texture, &opaqueMark);
    ++stats_.pictureLoads;
    return cache_.Insert(key, texture, bytes);
}

void Renderer::DecodeAhead(const World& world) {
    // The pictures this frame shows that are not kept yet, in drawing order, as the
    // image widget would ask for them.
    struct Job {
        std::string path, key;
        int w, h;
        Decoded done;
    };
    std::vector<Job> jobs;
    std::vector<const Object*> texts;
    std::unordered_set<std::string> seen;
    std::function<void(const Object&)> walk = [&](const Object& o) {
        if (o.IsDestroyed() || !o.ActiveSelf()) return;
        if (o.WorldRotationZ() == 0 && o.WorldRect().Intersects(kCanvasRect))
            for (const auto& c : o.Components()) {
                if (!c->IsDestroyed() && typeid(*c) == typeid(Text)) texts.push_back(&o);
                if (c->IsDestroyed() || typeid(*c) != typeid(Image)) continue;
                const auto& img = static_cast<const Image&>(*c);
                if (!img.enabled || !img.sprite || img.color.a <= 0) continue;
                const Rect px = view_.ToPixels(o.WorldRect());
                const int w = static_cast<int>(std::lround(px.w)), h = static_cast<int>(std::lround(px.h));
                if (w < 1 || h < 1 || w > kMaxPixels || h > kMaxPixels) continue;
                std::string key = PictureKey(img.sprite.path, IsSvg(img.sprite.path), w, h);
                bool found = false;
                if (cache_.Contains(key)) Kept(key, img.sprite.path, w, h, found);
                if (!found && seen.insert(key).second) jobs.push_back(Job{img.sprite.path, std::move(key), w, h, {}});
            }
        for (const auto& child : o.Children()) walk(*child);
    };
    for (const auto& root : world.Roots()) walk(*root);
    if (jobs.size() < 2) return;  // one picture is decoded where it is drawn
    // A new screen (the first frame, a new view) rasterises several pictures: they
    // are decoded side by side, then kept in drawing order as one after another would.
    // The texts made meanwhile come first in the cache's order, which only matters
    // past its budget.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < jobs.size();)
            jobs[i].done = DecodeFile(options_.contentDir, jobs[i].path, jobs[i].w, jobs[i].h);
    };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    constexpr bool kThreads = false;  // a page without threads decodes them all here
#else
    constexpr bool kThreads = true;
#endif
    const std::size_t helpers = kThreads ? std::min<std::size_t>(jobs.size() - 1, kDecodeHelpers) : 0;
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (std::size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
    // Meanwhile the text, which one face draws on this thread only (a drop-down's
    // caption is fitted to its box when drawn).
    for (const Object* o : texts) {
        const Text* t = o->GetComponent<Text>();
        const Object* parent = o->Parent();
        const Dropdown* list = parent ? parent->GetComponent<Dropdown>() : nullptr;
        if (!t || t->Drawn().empty() || t->fontSize <= 0 || t->color.a <= 0 || (list && list->captionText.Get() == t))
            continue;
        const Rect px = view_.ToPixels(o->WorldRect());
        TextTexture(t->Drawn(), TextPixels(t->fontSize), std::clamp(static_cast<int>(std::lround(px.w)), 0, kMaxPixels),
                    t->align);
    }
    work();
    for (auto& t : threads) t.join();
    for (Job& j : jobs) Keep(j.key, j.path, std::move(j.done));
}

void Renderer::DrawPicture(const std::string& path, const Rect& px, double angle, Color tint) {
    int w = static_cast<int>(std::lround(px.w)), h = static_cast<int>(std::lround(px.h));
    if (w < 1 || h < 1 || w > kMaxPixels || h > kMaxPixels || tint.a <= 0) return;
    SDL_Texture* t = Picture(path, w, h);
    if (!t) return;
    Copy(target_, t, ToF(px), angle, tint);
}

void Renderer::DrawSolid(const Rect& px, double angle, Color color) {
    if (!white_ || px.w <= 0 || px.h <= 0 || color.a <= 0) return;
    Copy(target_, white_, ToF(px), angle, color);
}

namespace {
// The font file stays open while the font is used: opened close-on-exec (SDL's own
// opener is not), so that a program the game starts (the URL opener) does not inherit it.
TTF_Font* OpenFont(const std::filesystem::path& path, int pixelSize) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        TTF_SetError("%s", std::strerror(errno));
        return nullptr;
    }
    struct stat info {};
    FILE* file = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? ::fdopen(fd, "rb") : nullptr;
    if (!file) {
        ::close(fd);
        TTF_SetError("not a regular file");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFP(file, SDL_TRUE);
    if (!rw) {
        std::fclose(file);
        return nullptr;
    }
    return TTF_OpenFontIndexRW(rw, 1, pixelSize, 0);  // closes `rw` when the font goes, or at once on failure
}
}  // namespace

TTF_Font* Renderer::Font(int pixelSize) {
    if (fontFailed_ || !TTF_WasInit()) return nullptr;
    // One face for every size: opening the CJK collection costs milliseconds and
    // megabytes each time, setting a size almost nothing.
    if (!font_) {
        font_ = OpenFont(options_.fontPath, pixelSize);
        if (!font_) {
            fontFailed_ = true;
            ErrorOnce("font", "text drawing is off: cannot open " + options_.fontPath.string() + ": " + TTF_GetError());
            return nullptr;
        }
        fontSize_ = pixelSize;
    }
    if (pixelSize != fontSize_) {
        if (TTF_SetFontSize(font_, pixelSize) != 0) return nullptr;
        fontSize_ = pixelSize;
    }
    return font_;
}

namespace {
// The size, from `fontSize` down to 60 % of it, and the text (cut with an ellipsis
// if even the smallest is too wide) that fit `room` pixels, as `width` measures.
template <class Width>
std::pair<int, std::string> FitLine(const std::string& text, int fontSize, float room, const Width& width) {
    const int smallest = std::max(1, fontSize * 6 / 10);
    // Widths grow with the size: one measure picks the size, a few more make sure.
    int size = fontSize;
    if (const float full = width(text, fontSize); full > room)
        size = std::max(smallest, static_cast<int>(static_cast<float>(fontSize) * room / full));
    while (size > smallest && width(text, size) > room) --size;
    std::string shown = text;
    if (width(shown, size) > room) {
        // The longest start of whole UTF-8 characters that fits with an ellipsis.
        const std::string dots = "\xE2\x80\xA6";
        std::vector<std::size_t> cuts;
        for (std::size_t i = 1; i < text.size(); ++i)
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
        std::size_t lo = 0, hi = cuts.size();  // cuts[0, lo) fit, cuts[hi, end) do not
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (width(text.substr(0, cuts[mid]) + dots, size) <= room)
                lo = mid + 1;
            else
                hi = mid;
        }
        shown = lo ? text.substr(0, cuts[lo - 1]) : std::string();
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        shown += dots;
    }
    return {size, shown};
}
}  // namespace

void Renderer::DrawTextLine(const std::string& text, int fontSize, Color color, const std::string& align,
                            const Rect& px) {
    if (text.empty() || fontSize <= 0 || color.a <= 0) return;
    const float scale = std::max(view_.scale, 1e-3f);
    auto width = [&](const std::string& s, int size) {
        int w = 0, h = 0;
        TTF_Font* font = Font(std::clamp(static_cast<int>(std::lround(static_cast<float>(size) * scale)), 1, 512));
        return font && TTF_SizeUTF8(font, s.c_str(), &w, &h) == 0 ? static_cast<float>(w) : 0.0f;
    };
    const float room = std::floor(px.w);
    // Measuring sets the face's size and so empties its glyph cache: a line is fitted
    // once, not every frame it is drawn.
    const std::string fitKey = std::to_string(fontSize) + "|" + std::to_string(static_cast<int>(room)) + "|" +
                               std::to_string(scale) + "|" + text;
    auto fit = fits_.find(fitKey);
    if (fit == fits_.end()) {
        if (fits_.size() >= 256) fits_.clear();
        fit = fits_.emplace(fitKey, FitLine(text, fontSize, room, width)).first;
    }
    const auto& [size, shown] = fit->second;
    DrawText(shown, size, color, align, px);
}

SDL_Texture* Renderer::TextTexture(const std::string& text, int size, int wrap, const std::string& align) {
    const std::string key = "T|" + std::to_string(size) + "|" + std::to_string(wrap) + "|" + align + "|" + text;
    SDL_Texture* t = cache_.Find(key);
    if (t || cache_.Contains(key)) return t;
    TTF_Font* font = Font(size);
    if (!font) return nullptr;
    TTF_SetFontWrappedAlign(font, align == "left"    ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == "right" ? TTF_WRAPPED_ALIGN_RIGHT
                                                     : TTF_WRAPPED_ALIGN_CENTER);
    // The lines are broken here, by the rules of each language, and the library only
    // draws them (it would break a Japanese line anywhere).
    auto width = [font](std::string_view line) {
        int w = 0, h = 0;
        return TTF_SizeUTF8(font, std::string(line).c_str(), &w, &h) == 0 ? static_cast<float>(w) : 0.0f;
    };
    const std::string lines = wrap > 0 ? BreakLines(text, static_cast<float>(wrap), width) : text;
    // Rendered white and tinted when drawn, so a colour change costs no new raster.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, lines.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    std::size_t bytes = 0;
    if (s) {
        t = SDL_CreateTextureFromSurface(target_, s);
        bytes = static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4;
        SDL_FreeSurface(s);
    }
    if (t)
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    else
        ErrorOnce("text " + text, "cannot draw text \"" + text + "\": " + TTF_GetError());
    ++stats_.textRenders;
    cache_.Insert(key, t, bytes);
    return t;
}

int Renderer::TextPixels(int fontSize) const {
    return std::clamp(static_cast<int>(std::lround(static_cast<float>(fontSize) * view_.scale)), 1, 512);
}

void Renderer::DrawText(const std::string& text, int fontSize, Color color, const std::string& align, const Rect& px) {
    if (text.empty() || fontSize <= 0 || color.a <= 0) return;
    const int wrap = std::clamp(static_cast<int>(std::lround(px.w)), 0, kMaxPixels);
    SDL_Texture* t = TextTexture(text, TextPixels(fontSize), wrap, align);
    if (!t) return;
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    float x = align == "left"    ? px.x
              : align == "right" ? px.x + px.w - static_cast<float>(tw)
                                 : px.x + (px.w - static_cast<float>(tw)) / 2;
    float y = px.y + (px.h - static_cast<float>(th)) / 2;
    Tint(t, color);
    SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(tw), static_cast<float>(th)};
    SDL_RenderCopyF(target_, t, nullptr, &dst);
}

SDL_Texture* Renderer::GuiTexture(const Texture2D& tex) {
    // Components may rewrite a texture's pixels; a cheap hash notices without a
    // re-upload every frame (GUI textures are small).
    std::uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < tex.Height(); ++y)
        for (int x = 0; x < tex.Width(); ++x) {
            Color c = tex.GetPixel(x, y);
            for (float v : {c.r, c.g, c.b, c.a}) hash = (hash ^ Byte(v)) * 1099511628211ull;
        }
    auto& e = gui_[&tex];
    e.used = true;
    if (e.texture && e.applied == tex.AppliedCount() && e.hash == hash) return e.texture;
    if (e.texture) SDL_DestroyTexture(e.texture);
    e.texture = SDL_CreateTexture(target_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, tex.Width(), tex.Height());
    e.applied = tex.AppliedCount();
    e.hash = hash;
    if (!e.texture) return nullptr;
    std::vector<Uint8> rgba(static_cast<std::size_t>(tex.Width()) * static_cast<std::size_t>(tex.Height()) * 4);
    for (int y = 0; y < tex.Height(); ++y)
        for (int x = 0; x < tex.Width(); ++x) {
            // Texture rows count from the bottom; the screen's from the top.
            Color c = tex.GetPixel(x, tex.Height() - 1 - y);
            Uint8* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(tex.Width()) +
                              static_cast<std::size_t>(x)) *
                             4];
            p[0] = Byte(c.r), p[1] = Byte(c.g), p[2] = Byte(c.b), p[3] = Byte(c.a);
        }
    SDL_UpdateTexture(e.texture, nullptr, rgba.data(), tex.Width() * 4);
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    return e.texture;
}

void Renderer::DrawGui(const std::vector<GuiDraw>& gui, int guiWidth, int guiHeight) {
    for (auto& [id, e] : gui_) e.used = false;
    // The GUI pass drew for a screen of guiWidth x guiHeight; it covers the whole
    // output, letterbox included, as a fade must.
    const float sx = static_cast<float>(view_.outputWidth) / static_cast<float>(std::max(1, guiWidth));
    const float sy = static_cast<float>(view_.outputHeight) / static_cast<float>(std::max(1, guiHeight));
    for (const GuiDraw& d : gui) {
        if (!d.texture || d.texture->Width() <= 0 || d.texture->Height() <= 0) continue;
        SDL_Texture* t = GuiTexture(*d.texture);
        if (!t) continue;
        Tint(t, d.color);
        SDL_FRect dst{d.rect.x * sx, d.rect.y * sy, d.rect.w * sx, d.rect.h * sy};
        SDL_RenderCopyF(target_, t, nullptr, &dst);
    }
    std::erase_if(gui_, [](auto& kv) {
        if (kv.second.used) return false;
        if (kv.second.texture) SDL_DestroyTexture(kv.second.texture);
        return true;
    });
}

}  // namespace kh
