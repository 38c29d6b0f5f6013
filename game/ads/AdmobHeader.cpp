/*
 * Requests the top banner when the scene starts, with or without the non-personalised extra as the
 * consent flag then says. The new banner goes into the static handle, which the handlers here and
 * AdmobEND act on.
 */
#include "game/ads/AdmobHeader.h"

#include "game/ads/AdRequests.h"

void AdmobHeader::Start() {
    if (AdRequests::NonPersonalised()) GdRequestBanner1();
    else RequestBanner1();
}

// An earlier banner is left as it is: the handle just names the new one.
void AdmobHeader::RequestBanner1() { bannerView = AdRequests::RequestBanner(Android_Banner, kh::AdPosition::Top, false); }
void AdmobHeader::GdRequestBanner1() { bannerView = AdRequests::RequestBanner(Android_Banner, kh::AdPosition::Top, true); }

void AdmobHeader::HeaderShow() { bannerView.Show(); }
// Destroys the banner as well, unlike AdmobEND::AdTitle, which only hides it on the way to the
// title.
void AdmobHeader::HeaderHide() {
    bannerView.Hide();
    bannerView.Destroy();
}
void AdmobHeader::HeaderDestroy() { bannerView.Destroy(); }

void AdmobHeader::Bind(kh::Registry& r) {
    r.Type<AdmobHeader>("AdmobHeader")
        .Field("Android_Banner", &AdmobHeader::Android_Banner)
        .Handler("HeaderShow", &AdmobHeader::HeaderShow)
        .Handler("HeaderHide", &AdmobHeader::HeaderHide)
        .Handler("HeaderDestroy", &AdmobHeader::HeaderDestroy);
}
