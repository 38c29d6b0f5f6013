#pragma once
// Pictures and sound clips named by scene data. An empty path means "none".
#include <string>

namespace kh {

// A picture under content/pictures (SVG or PNG), or a solid colour when empty.
struct Sprite {
    std::string path;
    explicit operator bool() const { return !path.empty(); }
    friend bool operator==(const Sprite&, const Sprite&) = default;
};

// A sound under content/sounds.
struct AudioClip {
    std::string path;
    explicit operator bool() const { return !path.empty(); }
    friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

}  // namespace kh
