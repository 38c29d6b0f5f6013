#pragma once
// What a deployment sets: the pages the game opens in the system browser. They are
// opened only through kh::App().OpenURL, which takes http and https and nothing else.
namespace settings {

constexpr const char* kPrivacyPolicyJa = "https://keyhole.example/privacy/ja";
constexpr const char* kPrivacyPolicyEn = "https://keyhole.example/privacy/en";
constexpr const char* kBulletinBoard = "https://keyhole.example/board";
constexpr const char* kTwitter = "https://keyhole.example/follow/twitter";
constexpr const char* kFacebook = "https://keyhole.example/follow/facebook";
constexpr const char* kGamesList = "https://keyhole.example/store/games";
constexpr const char* kHintVideo = "https://keyhole.example/hints/video";
constexpr const char* kReview = "https://keyhole.example/store/review";
constexpr const char* kDeveloperPage = "https://keyhole.example/store/developer";

}  // namespace settings
