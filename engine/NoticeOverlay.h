#pragma once
// The notice line: a few words over whatever is on screen, in any scene, for a few
// seconds (a link that goes nowhere, a recording that stopped). It takes no press:
// what is under it stays tappable. A newer notice replaces the one shown.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "engine/Overlay.h"

namespace kh {

class NoticeOverlay final : public Overlay {
public:
    static constexpr double kSeconds = 2.5;

    void Show(std::string text, double now) {
        text_ = std::move(text);
        until_ = now + kSeconds;
        ++shown_;
    }
    // The frame's time: a notice whose time is up goes.
    void Advance(double now) {
        if (!text_.empty() && now + 1e-9 >= until_) text_.clear();
    }
    const std::string& Text() const { return text_; }

    bool TakesPress(Vec2) const override { return false; }
    bool Shuts() const override { return false; }
    double NextDue() const override { return text_.empty() ? std::numeric_limits<double>::infinity() : until_; }
    void Draw(OverlayCanvas& canvas) const override {
        if (!text_.empty()) canvas.DrawNotice(text_);
    }
    // The same words shown again are a new notice, and drawn again from its start.
    std::uint64_t Hash() const override {
        return text_.empty() ? 0 : std::hash<std::string>{}(text_) ^ (shown_ * 0x9e3779b97f4a7c15ull);
    }

private:
    std::string text_;
    double until_ = 0;
    std::uint64_t shown_ = 0;
};

}  // namespace kh
