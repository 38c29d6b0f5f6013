#include "game/scenes/nowload.h"

#include "platform/Runtime.h"

namespace game {

void nowload::Start() { loadingImg = kh::Ref<kh::Object>(kh::Scenes::FindActive("NowLoading")); }

void nowload::Update() {
    // Once the image is hidden there is nothing left to time; a step that no longer
    // reads the clock lets a still title sleep.
    if (hidden) return;
    time += kh::Time::Delta();
    if (time <= Del_time) return;
    loadingImg->SetActive(false);
    hidden = true;
}

void nowload::Bind(kh::Registry& r) { r.Type<nowload>("nowload").Field("Del_time", &nowload::Del_time); }

}  // namespace game
