#include "game/scenes/SceneChange.h"

#include <utility>

#include "platform/Runtime.h"

namespace {
std::vector<SceneChangeCall>& Calls() {
    static std::vector<SceneChangeCall> calls;
    return calls;
}
}  // namespace

void ChangeScene(const std::string& scene, float interval) {
    // Only tests read these back; a long session keeps just the recent ones.
    constexpr std::size_t kKept = 64;
    if (Calls().size() >= kKept) Calls().erase(Calls().begin());
    Calls().push_back({scene, interval, kh::Time::Now()});
    kh::Scenes::Load(scene);
}

std::vector<SceneChangeCall> TakeSceneChanges() { return std::exchange(Calls(), {}); }
