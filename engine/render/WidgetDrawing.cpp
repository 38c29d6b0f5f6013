/*
 * Draws sliders, closed dropdowns and overlays out of solid rectangles, text, pictures and one
 * triangle. AddControlWidgets hands the renderer the two control drawers with a hash for each;
 * ShowOverlaysOf hands it a pass over the engine's overlays, which reach the list, strip, cover
 * and notice drawers through RendererCanvas. Overlay layout is in canvas units, where y grows
 * upward, and goes through ToPixels before drawing; the controls start from the pixel rectangle in
 * DrawContext.
 */
#include "engine/render/WidgetDrawing.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/FrameHash.h"
#include "engine/HitTest.h"
#include "engine/WidgetLayout.h"
#include "platform/Ui.h"

namespace kh {

namespace {

// Some colours serve twice: kHandle is also the white of caption boxes and lists, and kCover is
// both the cover's backdrop and the cross on its close control.
constexpr Color kTrack{0.72f, 0.72f, 0.74f, 1}, kFill{0.16f, 0.5f, 0.92f, 1}, kHandle{1, 1, 1, 1},
    kEdge{0.3f, 0.3f, 0.32f, 1}, kSelected{0.78f, 0.87f, 1, 1}, kStripe{0.95f, 0.95f, 0.96f, 1},
    kBanner{0.86f, 0.86f, 0.84f, 1}, kCover{0.1f, 0.1f, 0.12f, 1}, kInk{0.15f, 0.15f, 0.15f, 1};

using hash::Bits;
using hash::Mix;

// A frame of `width` pixels inside `r`.
void Outline(Renderer& r, const Rect& px, float width, Color c) {
    r.DrawSolid({px.x, px.y, px.w, width}, 0, c);
    r.DrawSolid({px.x, px.y + px.h - width, px.w, width}, 0, c);
    r.DrawSolid({px.x, px.y, width, px.h}, 0, c);
    r.DrawSolid({px.x + px.w - width, px.y, width, px.h}, 0, c);
}

// Pixel y grows downward, so two corners at px.y and one at px.y + px.h point the arrow down.
// Colour parts must lie in 0 to 1; they are cut to whole bytes, 0.15 giving 38.
void DownArrow(Renderer& r, const Rect& px, Color c) {
    const SDL_Color col{static_cast<Uint8>(c.r * 255), static_cast<Uint8>(c.g * 255), static_cast<Uint8>(c.b * 255),
                        static_cast<Uint8>(c.a * 255)};
    const SDL_Vertex v[3] = {
        {{px.x, px.y}, col, {0, 0}}, {{px.x + px.w, px.y}, col, {0, 0}}, {{px.x + px.w / 2, px.y + px.h}, col, {0, 0}}};
    // Geometry without a texture blends by the renderer's draw mode, so it is set here for the
    // colour's alpha to count.
    SDL_SetRenderDrawBlendMode(r.Target(), SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r.Target(), nullptr, v, 3, nullptr, 0);
}

void DrawSlider(Renderer& r, const Slider& s, const DrawContext& ctx) {
    // Sliders lie flat in this game; a turned one draws as if upright.
    const Viewport& view = r.View();
    const Rect canvas = s.Owner().WorldRect();
    const SliderTrack track = SliderTrack::Of(canvas);
    const float k = view.scale, thick = ctx.pixels.h * 0.3f;
    // Track positions are canvas units: the offset from the owner's left edge is scaled, then
    // added to the pixel left edge. With canvas.x 100, track.x0 110, k 0.5 and pixels.x 40, x0 is
    // 45.
    const float x0 = ctx.pixels.x + (track.x0 - canvas.x) * k, x1 = ctx.pixels.x + (track.x1 - canvas.x) * k;
    const float at = ctx.pixels.x + (track.XOf(s) - canvas.x) * k;
    const float y = ctx.pixels.y + (ctx.pixels.h - thick) / 2;
    // Later shapes cover earlier ones: the fill hides the track up to the value, and the handle,
    // centred on `at`, hides where the fill ends.
    r.DrawSolid({x0, y, x1 - x0, thick}, 0, kTrack);
    r.DrawSolid({x0, y, at - x0, thick}, 0, kFill);
    const float hw = track.handleWidth * k;
    const Rect handle{at - hw / 2, ctx.pixels.y, hw, ctx.pixels.h};
    r.DrawSolid(handle, 0, kHandle);
    Outline(r, handle, std::max(1.0f, 3 * k), kEdge);
}

void DrawCaptionBox(Renderer& r, const Dropdown& d, const DrawContext& ctx) {
    const Rect& px = ctx.pixels;
    // The scene usually gives the box its own picture; without one it is plain white.
    if (!d.Owner().GetComponent<Image>()) r.DrawSolid(px, 0, kHandle);
    Outline(r, px, std::max(1.0f, 3 * r.View().scale), kEdge);
    const float a = px.h * 0.3f;
    // For a box 100 pixels tall the arrow is 30 wide and 18 tall, starts 54 from the right edge
    // and so leaves a gap of 24.
    DownArrow(r, {px.x + px.w - a * 1.8f, px.y + (px.h - a * 0.6f) / 2, a, a * 0.6f}, kInk);
}

void DrawList(Renderer& r, const Dropdown& d, const DropdownList& list) {
    const Viewport& view = r.View();
    const Rect box = view.ToPixels(list.box);
    SDL_Rect outer{};
    SDL_RenderGetClipRect(r.Target(), &outer);
    // The outer clip is read before it is replaced. Whether clipping was on is kept apart, since
    // putting back the empty rectangle of an unclipped target would not turn clipping off.
    const bool clipped = SDL_RenderIsClipEnabled(r.Target());
    SDL_Rect inner{static_cast<int>(std::floor(box.x)), static_cast<int>(std::floor(box.y)),
                   static_cast<int>(std::ceil(box.w)), static_cast<int>(std::ceil(box.h))};
    if (clipped) SDL_IntersectRect(&inner, &outer, &inner);
    SDL_RenderSetClipRect(r.Target(), &inner);

    r.DrawSolid(box, 0, kHandle);
    const Text* caption = d.captionText.Get();
    const int fontSize = caption ? caption->fontSize : 40;
    // Only rows near the window are drawn. With rows of 60, a box of 300 and scroll 130, rows 2 to
    // 8 are taken; row 8 starts at 480, past the window's end at 430, and the clip hides it. An
    // empty list gives last = -1, so the loop does not run.
    const int first = std::max(0, static_cast<int>(std::floor(list.scroll / list.row)));
    const int last = std::min(list.count - 1, static_cast<int>(std::ceil((list.scroll + list.box.h) / list.row)));
    for (int i = first; i <= last; ++i) {
        const auto& option = d.Options()[static_cast<std::size_t>(i)];
        const Rect row = list.Row(i);
        const Rect px = view.ToPixels(row);
        if (i == list.highlight)
            r.DrawSolid(px, 0, kSelected);
        else if (i % 2)
            r.DrawSolid(px, 0, kStripe);
        // Pictures are flags here: four by three, a little over half the row tall.
        const float ph = row.h * 0.6f, pw = ph * 4 / 3, margin = 24;
        // In canvas units, a row of 60 has a picture 48 by 36, so its words start 96 from the
        // row's left edge, or 24 without a picture.
        float textX = row.x + margin;
        if (option.image) {
            r.DrawPicture(option.image.path, view.ToPixels({row.x + margin, row.y + (row.h - ph) / 2, pw, ph}), 0,
                          Color{1, 1, 1, 1});
            textX += pw + margin;
        }
        r.DrawTextLine(option.Words(), fontSize, kInk, "left",
                       view.ToPixels({textX, row.y, row.x + row.w - margin - textX, row.h}));
    }
    // This test also keeps the division by maxScroll below from being by zero.
    if (list.maxScroll > 0) {
        // Where the shown rows lie among all of them.
        const float all = list.box.h + list.maxScroll, barH = std::max(list.box.h * list.box.h / all, 40.0f);
        // A box of 300 with maxScroll 300 gets a bar of 150; at scroll 150 `top` is 75. It is
        // measured down from the box's upper edge, hence subtracted from box.y + box.h.
        const float top = (list.box.h - barH) * (list.scroll / list.maxScroll);
        r.DrawSolid(view.ToPixels({list.box.x + list.box.w - 16, list.box.y + list.box.h - top - barH, 10, barH}), 0,
                    Color{0.55f, 0.55f, 0.58f, 1});
    }
    // Drawn after the rows and the bar, which would otherwise paint over the frame.
    Outline(r, box, std::max(1.0f, 3 * view.scale), kEdge);
    if (clipped)
        SDL_RenderSetClipRect(r.Target(), &outer);
    else
        SDL_RenderSetClipRect(r.Target(), nullptr);
}

void DrawBanner(Renderer& r, AdPosition position) {
    const Viewport& view = r.View();
    const Rect strip = BannerRect(position);
    r.DrawSolid(view.ToPixels(strip), 0, kBanner);
    // A rule on the side facing the game.
    const float ruleY = position == AdPosition::Top ? strip.y : strip.y + strip.h - 4;
    // With y upward, a top strip meets the game at its low edge, strip.y, and any other at its
    // high edge, so there the rule starts 4 units below that edge.
    r.DrawSolid(view.ToPixels({strip.x, ruleY, strip.w, 4}), 0, kEdge);
    r.DrawText("Ad", 56, kInk, "center", view.ToPixels(strip));
}

void DrawCover(Renderer& r, std::string_view title) {
    const Viewport& view = r.View();
    r.DrawSolid(view.ToPixels(kCanvasRect), 0, kCover);
    r.DrawText(std::string(title), 72, Color{0.9f, 0.9f, 0.9f, 1}, "center",
               view.ToPixels({kCanvasRect.x, -100, kCanvasRect.w, 200}));
    const Rect close = view.ToPixels(CoverCloseRect());
    r.DrawSolid(close, 0, Color{0.9f, 0.9f, 0.9f, 1});
    // The cross: two bars turned either way about the control's centre.
    const float len = close.w * 0.7f, thick = std::max(2.0f, close.w * 0.12f);
    // Worked in pixels: a control 50 wide gets a bar 35 long and 6 thick, centred in it so that
    // both turns cross in the middle. Below about 17 pixels the thickness stays at 2.
    const Rect bar{close.x + (close.w - len) / 2, close.y + (close.h - thick) / 2, len, thick};
    r.DrawSolid(bar, 45, kCover);
    r.DrawSolid(bar, -45, kCover);
}

// As the room's own words are drawn: light words on a dark strip.
void DrawNoticeLine(Renderer& r, std::string_view text) {
    const Viewport& view = r.View();
    const Rect strip = NoticeRect();
    r.DrawSolid(view.ToPixels(strip), 0, Color{0.10f, 0.086f, 0.133f, 0.9f});
    r.DrawTextLine(std::string(text), 42, Color{0.945f, 0.914f, 0.847f, 1}, "center",
                   view.ToPixels({strip.x + 20, strip.y + 5, strip.w - 40, strip.h - 10}));
}

// The shapes overlays are drawn with, on this renderer.
class RendererCanvas final : public OverlayCanvas {
public:
    explicit RendererCanvas(Renderer& r) : r_(r) {}
    // The kh:: is needed: inside the class the plain name finds this member, which hides the free
    // function.
    void DrawList(const Dropdown& d, const DropdownList& list) override { kh::DrawList(r_, d, list); }
    void DrawStrip(AdPosition position) override { DrawBanner(r_, position); }
    void DrawCover(std::string_view title) override { kh::DrawCover(r_, title); }
    void DrawNotice(std::string_view text) override { DrawNoticeLine(r_, text); }

private:
    Renderer& r_;
};

}  // namespace

void AddControlWidgets(Renderer& renderer) {
    renderer.AddWidget<Slider>(
        DrawSlider, [](const Slider& s) { return Mix(Mix(Bits(s.value), Bits(s.minValue)), Bits(s.maxValue)); });
    // The constant suffices because DrawCaptionBox reads none of the dropdown's own fields, only
    // whether its owner has an Image.
    renderer.AddWidget<Dropdown>(DrawCaptionBox, [](const Dropdown&) { return std::uint64_t{1}; });
}

// Both callbacks hold the engine by reference, so it must outlive their use by the renderer.
void ShowOverlaysOf(Renderer& renderer, Engine& engine) {
    renderer.SetOverlay(
        [&engine](Renderer& r) {
            RendererCanvas canvas(r);
            // Overlays are drawn in the engine's order, so a later one covers an earlier one where
            // they overlap.
            for (const Overlay* o : engine.Overlays()) o->Draw(canvas);
        },
        [&engine] {
            std::uint64_t h = 0;
            bool first = true;
            for (const Overlay* o : engine.Overlays()) {
                // The first hash is taken as it is and the rest are mixed in by order: a, b, c
                // give Mix(Mix(a, b), c). No overlays give 0.
                h = first ? o->Hash() : Mix(h, o->Hash());
                first = false;
            }
            return h;
        });
}

}  // namespace kh
