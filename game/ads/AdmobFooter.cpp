/*
 * Requests the bottom banner when the scene starts, with or without the non-personalised extra as
 * the consent flag then says. The new banner goes into the static handle, which the handlers here
 * and the advertisement classes of other scenes act on.
 */
#include "game/ads/AdmobFooter.h"

#include "game/ads/AdRequests.h"

void AdmobFooter::Start() {
    if (AdRequests::NonPersonalised()) GdRequestBanner2();
    else RequestBanner2();
}

// An earlier banner is left as it is: the handle just names the new one.
void AdmobFooter::RequestBanner2() { bannerView = AdRequests::RequestBanner(Android_Banner, kh::AdPosition::Bottom, false); }
void AdmobFooter::GdRequestBanner2() { bannerView = AdRequests::RequestBanner(Android_Banner, kh::AdPosition::Bottom, true); }

void AdmobFooter::FooterShow() { bannerView.Show(); }
// Destroys the banner as well, unlike AdMaioMovie, which only hides it so that it can be shown
// again.
void AdmobFooter::FooterHide() {
    bannerView.Hide();
    bannerView.Destroy();
}
void AdmobFooter::FooterDestroy() { bannerView.Destroy(); }

void AdmobFooter::Bind(kh::Registry& r) {
    r.Type<AdmobFooter>("AdmobFooter")
        .Field("Android_Banner", &AdmobFooter::Android_Banner)
        .Handler("FooterShow", &AdmobFooter::FooterShow)
        .Handler("FooterHide", &AdmobFooter::FooterHide)
        .Handler("FooterDestroy", &AdmobFooter::FooterDestroy);
}
