#include "game/scenes/NowNetwork.h"

#include "game/state/FlagManager.h"
#include "platform/Runtime.h"
#include "platform/Ui.h"

namespace game {

namespace {

kh::Image& On1Image() {
    kh::Object* on1 = kh::Scenes::FindActive("on1");
    kh::Image* image = on1 ? on1->GetComponent<kh::Image>() : nullptr;
    if (!image) throw kh::NullReference("no active image \"on1\"");
    return *image;
}

}  // namespace

void NowNetwork::Start() { nextTime = static_cast<float>(kh::Time::Now()); }

void NowNetwork::Update() {
    // nextTime stays put while online, so after going offline the image catches up
    // one toggle per frame before it keeps the normal pace. The flag is read first:
    // online, the clock is not read, so a still title or ending lets the window sleep.
    if (!(FlagManager::Instance().Get(flag::NoNetwork) && kh::Time::Now() > nextTime)) return;
    kh::Image& image = On1Image();
    image.enabled = !On1Image().enabled;
    nextTime += interval;
}

void NowNetwork::Bind(kh::Registry& r) { r.Type<NowNetwork>("NowNetwork").Field("interval", &NowNetwork::interval); }

}  // namespace game
