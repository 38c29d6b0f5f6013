#pragma once
// Where the privacy policy lives; a deployment sets these.
namespace PrivacyPolicy {

constexpr const char* kJapaneseUrl = "https://keyhole.example/privacy/ja/";
constexpr const char* kEnglishUrl = "https://keyhole.example/privacy/en/";

}  // namespace PrivacyPolicy
