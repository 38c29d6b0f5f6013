#include "game/scenes/MoveEnd.h"

#include "game/Settings.h"
#include "game/ads/AdmobFooter.h"
#include "game/ads/AdmobHeader.h"
#include "game/scenes/FadeManager.h"
#include "game/scenes/Links.h"
#include "game/scenes/NetworkNotice.h"
#include "game/scenes/RequiredRefs.h"
#include "platform/App.h"
#include "platform/Runtime.h"

namespace game {

namespace {
constexpr double kCoverSeconds = 6;
}

// Counted from the scene's start, so the cover stands through the fade-in too.
void MoveEnd::Start() { kh::Destroy(*Cover1, kCoverSeconds); }

void MoveEnd::Update() { NetworkNotice::Follow(NetworkWindow); }

void MoveEnd::OnFollow() { OpenLink(settings::kTwitter); }
void MoveEnd::OnReview() { OpenLink(settings::kReview); }
void MoveEnd::AppGame() { OpenLink(settings::kDeveloperPage); }

// The progress stays in memory as it is: the title's new game or continue decides.
void MoveEnd::OnTitle() {
    AdmobHeader::bannerView.Hide();
    AdmobFooter::bannerView.Hide();
    FadeManager::Instance().LoadLevel("title", 3);
}

void MoveEnd::Bind(kh::Registry& r) {
    r.Type<MoveEnd>("MoveEnd")
        .Field("Cover1", &MoveEnd::Cover1)
        .Field("NetworkWindow", &MoveEnd::NetworkWindow)
        .Handler("OnFollow", &MoveEnd::OnFollow)
        .Handler("OnReview", &MoveEnd::OnReview)
        .Handler("AppGame", &MoveEnd::AppGame)
        .Handler("OnTitle", &MoveEnd::OnTitle);
}

kh::Status MoveEnd::Validate() const {
    return MissingRefs({{"Cover1", &Cover1}, {"NetworkWindow", &NetworkWindow}});
}

}  // namespace game
