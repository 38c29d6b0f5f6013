#pragma once
// The video-advertising SDK as the game sees it: its default placement only. The
// game passes no completion callback, so it never learns how a video ended.
namespace kh::VideoAds {

bool IsReady();
// Shows the video advertisement when one is ready; otherwise nothing happens.
void Show();

}  // namespace kh::VideoAds
