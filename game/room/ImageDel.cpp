/*
 * Polls one flag per picture and switches the picture off while that flag is set. No branch
 * switches it on, so clearing a flag does not restore its picture. The same check is also
 * registered as named handlers.
 */
#include "game/room/ImageDel.h"

#include <string>

#include "game/state/FlagIndex.h"
#include "game/state/FlagManager.h"

namespace game {

namespace {
struct Removal {
    kh::Ref<kh::Object> ImageDel::*image;
    int flag;
};
// Entry n - 1 belongs to image n; images 4 and 5 share one flag and go together.
constexpr Removal kRemovals[] = {
    {&ImageDel::Kesi1, flag::Box2Open},  {&ImageDel::Kesi2, flag::Idou08Tapped}, {&ImageDel::Kesi3, flag::Item1Used},
    {&ImageDel::Kesi4, flag::Item6Used}, {&ImageDel::Kesi5, flag::Item6Used},
};
}  // namespace

void ImageDel::Update() {
    for (int n = 1; n <= 5; ++n) DelLumo(n);
}

void ImageDel::DelLumo(int image) {
    const Removal& r = kRemovals[image - 1];
    if (FlagManager::Instance().Get(r.flag)) (this->*r.image)->SetActive(false);
}

void ImageDel::Bind(kh::Registry& r) {
    auto type = r.Type<ImageDel>("ImageDel");
    for (int n = 1; n <= 5; ++n) {
        type.Field("Kesi" + std::to_string(n), kRemovals[n - 1].image);
        type.Handler("Del" + std::to_string(n) + "Lumo", [n](ImageDel& self) { self.DelLumo(n); });
    }
}

}  // namespace game
