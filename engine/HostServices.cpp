#include "engine/HostServices.h"

#include <cctype>
#include <cstdlib>

namespace kh {

Language LanguageFromCode(std::string_view code) {
    std::string lang;
    for (char ch : code) {
        if (!std::isalpha(static_cast<unsigned char>(ch))) break;
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    if (lang == "ja") return Language::Japanese;
    if (lang == "ko") return Language::Korean;
    if (lang == "en") return Language::English;
    if (lang == "fr") return Language::French;
    return Language::Other;
}

bool HostServices::OpenURL(std::string_view url) {
    // Only web pages: a file:, javascript: or custom scheme could start anything.
    const bool web = url.starts_with("https://") || url.starts_with("http://");
    if (!web || url.find_first_of(" \t\r\n\"'`") != std::string_view::npos) {
        log_.Error("refused to open URL: " + std::string(url));
        return false;
    }
    // Kept for the driver's `urls` query; the latest ones only, so a long session
    // in the window (which never asks) stays flat.
    if (urls_.size() >= kKeptUrls) urls_.erase(urls_.begin());
    urls_.emplace_back(url);
    if (opener_ && !opener_(std::string(url))) {
        log_.Error("could not open URL: " + std::string(url));
        return false;
    }
    return true;
}

Language HostServices::SystemLanguage() const {
    if (languageCode_) return LanguageFromCode(*languageCode_);
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return LanguageFromCode(v);
    }
    return Language::Other;
}

bool HostServices::NetworkReachable() const {
    if (networkOverride_) return *networkOverride_;
    return probe_ ? probe_() : true;
}

}  // namespace kh
