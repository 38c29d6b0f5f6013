#include "game/scenes/nowload.h"

#include "platform/Runtime.h"

void nowload::Start() { loadingImg = kh::Ref<kh::Object>(kh::Scenes::FindActive("NowLoading")); }

void nowload::Update() {
    time += kh::Time::Delta();
    if (time > Del_time) loadingImg->SetActive(false);
}

void nowload::Bind(kh::Registry& r) { r.Type<nowload>("nowload").Field("Del_time", &nowload::Del_time); }
