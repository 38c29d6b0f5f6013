#pragma once
// The advertising unit identifiers. These are the simulated network's placeholder
// units; a deployment puts its own here (the banners' can also be set per scene).
namespace AdSettings {

constexpr const char* kTopBannerUnit = "sim-banner-top";
constexpr const char* kBottomBannerUnit = "sim-banner-bottom";
constexpr const char* kResumeInterstitialUnit = "sim-interstitial-resume";
constexpr const char* kEndingInterstitialUnit = "sim-interstitial-ending";

}  // namespace AdSettings
