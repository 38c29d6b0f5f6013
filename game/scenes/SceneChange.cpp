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
    Calls().push_back({scene, interval, kh::Time::Now()});
    kh::Scenes::Load(scene);
}

std::vector<SceneChangeCall> TakeSceneChanges() { return std::exchange(Calls(), {}); }
