#pragma once

namespace game {
// What a deployment sets, in one place.
namespace settings {

// The pages the game opens in the system browser, only through kh::App().OpenURL,
// which takes http and https and nothing else.
constexpr const char* kPrivacyPolicyJa = "https://keyhole.example/privacy/ja";
constexpr const char* kPrivacyPolicyEn = "https://keyhole.example/privacy/en";
constexpr const char* kBulletinBoard = "https://keyhole.example/board";
constexpr const char* kTwitter = "https://keyhole.example/follow/twitter";
constexpr const char* kFacebook = "https://keyhole.example/follow/facebook";
constexpr const char* kGamesList = "https://keyhole.example/store/games";
constexpr const char* kHintVideo = "https://keyhole.example/hints/video";
constexpr const char* kReview = "https://keyhole.example/store/review";
constexpr const char* kDeveloperPage = "https://keyhole.example/store/developer";

// The advertising unit identifiers: the simulated network's placeholder units; a
// deployment puts its own here (the banners' can also be set per scene).
constexpr const char* kTopBannerUnit = "sim-banner-top";
constexpr const char* kBottomBannerUnit = "sim-banner-bottom";
constexpr const char* kResumeInterstitialUnit = "sim-interstitial-resume";
constexpr const char* kEndingInterstitialUnit = "sim-interstitial-ending";

}  // namespace settings

}  // namespace game
