#pragma once
// The one way this branch's screens change scene: the fade is not here yet, so a
// change is recorded and the scene is requested at once. Pointing this at the
// scene fader makes every caller fade.
#include <string>
#include <vector>

void ChangeScene(const std::string& scene, float interval);

// Every change asked for since the last call, for tests.
struct SceneChangeCall {
    std::string scene;
    float interval;
    double at;  // game time of the call
};
std::vector<SceneChangeCall> TakeSceneChanges();
