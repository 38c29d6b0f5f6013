// What the simulated network puts over the game, as one of the engine's overlays.
#include <functional>
#include <string>

#include "adsim/AdNetwork.h"
#include "engine/FrameHash.h"
#include "engine/WidgetLayout.h"

namespace kh {

namespace {

bool UnderBanner(const AdScreen& ads, Vec2 at) {
    for (const auto& b : ads.banners)
        if (b.visible && BannerRect(b.position).Contains(at.x, at.y)) return true;
    return false;
}

}  // namespace

bool AdNetwork::TakesPress(Vec2 at) const {
    // A native banner lies over the game: what it covers cannot be tapped.
    const AdScreen ads = Screen();
    return ads.cover || UnderBanner(ads, at);
}

void AdNetwork::Press(Vec2) {
    pressedCover_ = Screen().cover.has_value();
}

void AdNetwork::Release(Vec2 at, bool) {
    // Only the cover's close control answers; a banner swallows what lands on it.
    if (pressedCover_ && CoverCloseRect().Contains(at.x, at.y)) CloseShown();
    pressedCover_ = false;
}

bool AdNetwork::Shuts() const {
    return Screen().cover.has_value();
}

void AdNetwork::AddTapTargets(std::vector<TapTarget>& out) const {
    const AdScreen ads = Screen();
    if (!ads.cover) return;
    const Rect close = CoverCloseRect();
    out.push_back({"close", ads.cover->first + "/close", {close.x + close.w / 2, close.y + close.h / 2}, nullptr, nullptr});
}

void AdNetwork::Draw(OverlayCanvas& canvas) const {
    const AdScreen ads = Screen();
    for (const auto& b : ads.banners)
        if (b.visible) canvas.DrawStrip(b.position);
    if (ads.cover) canvas.DrawCover(ads.cover->first == "video" ? "Video ad" : "Ad");
}

std::uint64_t AdNetwork::Hash() const {
    const AdScreen ads = Screen();
    std::uint64_t h = ads.cover ? hash::Mix(std::hash<std::string>{}(ads.cover->first),
                                            static_cast<std::uint64_t>(ads.cover->second))
                                : 0;
    for (const auto& b : ads.banners)
        if (b.visible) h = hash::Mix(h, static_cast<std::uint64_t>(b.id) * 2 + (b.position == AdPosition::Top));
    return h;
}

}  // namespace kh
