/*
 * Answers what the game asks of its host: opening web pages, the system language and whether the
 * network is reachable. An address is checked, recorded, swapped for a local page if one is set,
 * and handed to the opener. Failures found after that are queued by a reporter callback and reach
 * the log when the frame loop delivers them.
 */
#include "engine/HostServices.h"

#include <cctype>
#include <cstdlib>

namespace kh {

// Reads the leading letters only, in any case: "ja_JP.UTF-8" gives "ja", while "C" or an empty
// code gives Other.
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

bool IsPlaceholderUrl(std::string_view url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return true;
    std::string_view host = url.substr(scheme + 3);
    host = host.substr(0, host.find_first_of("/?#"));
    // The path is cut off before this, as it may hold an '@' too; the port is cut after it, as the
    // part before the '@' may hold a ':'.
    if (const std::size_t at = host.rfind('@'); at != std::string_view::npos) host = host.substr(at + 1);
    host = host.substr(0, host.find(':'));
    std::string name;
    for (char ch : host) name += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    while (!name.empty() && name.back() == '.') name.pop_back();
    auto under = [&name](std::string_view domain) {
        // The dot check keeps "myexample.com" from counting as under "example.com"; the size check
        // before it keeps the index from wrapping below zero.
        return name == domain || (name.size() > domain.size() && name.ends_with(domain) &&
                                  name[name.size() - domain.size() - 1] == '.');
    };
    return name.empty() || under("example") || under("invalid") || under("example.com") || under("example.net") ||
           under("example.org");
}

void HostServices::SetLocalPage(const std::string& address, std::string local) {
    if (local.empty())
        localPages_.erase(address);
    else
        localPages_[address] = std::move(local);
}

UrlOpened HostServices::OpenURL(std::string_view url) {
    // Only web pages: a file:, javascript: or custom scheme could start anything.
    const bool web = url.starts_with("https://") || url.starts_with("http://");
    if (!web || url.find_first_of(" \t\r\n\"'`") != std::string_view::npos) {
        log_.Error("refused to open URL: " + std::string(url));
        return UrlOpened::Failed;
    }
    // Kept for the driver's `urls` query, whatever becomes of it; the latest ones
    // only, so a long session in the window (which never asks) stays flat.
    if (urls_.size() >= kKeptUrls) urls_.erase(urls_.begin());
    urls_.emplace_back(url);
    std::string target(url);
    // Looked up before the placeholder test, so a placeholder address with a local page still
    // opens. The match is on the whole address as given.
    if (auto local = localPages_.find(url); local != localPages_.end())
        target = local->second;
    else if (IsPlaceholderUrl(url))
        return UrlOpened::NotAvailable;
    // With no opener set, nothing is launched and the answer is still Opened.
    if (opener_ && !opener_(target)) {
        log_.Error("could not open URL: " + target);
        return UrlOpened::Failed;
    }
    return UrlOpened::Opened;
}

std::function<void(const std::string&, const std::string&)> HostServices::LateFailureReporter() {
    return [late = late_](const std::string& url, const std::string& why) {
        std::lock_guard lock(late->m);
        late->waiting.emplace_back(url, why);
        late->any = true;
    };
}

bool HostServices::LateFailuresWaiting() const { return late_->any; }

void HostServices::DeliverLateFailures() {
    if (!late_->any) return;
    std::vector<std::pair<std::string, std::string>> failures;
    {
        std::lock_guard lock(late_->m);
        // Taken out under the lock and reported after it is released, so a failure queued by the
        // callback below waits for the next delivery.
        failures.swap(late_->waiting);
        late_->any = false;
    }
    for (const auto& [url, why] : failures) {
        log_.Error("could not open URL: " + url + " (" + why + ")");
        if (openFailedLater_) openFailedLater_();
    }
}

Language HostServices::SystemLanguage() const {
    if (languageCode_) return LanguageFromCode(*languageCode_);
    // The first variable that is set and not empty decides, even if it maps to Other: LC_ALL "C"
    // hides LANG "ja".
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
