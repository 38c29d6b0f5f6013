/*
 * Drives a dropdown in a loaded scene and checks what a change of value reaches: its caption, the
 * Name label and a listener registered for Example. One scene serves the whole sequence of refill,
 * new value, same value, values out of range and a change after Example is destroyed, so each step
 * relies on the state left by the one before.
 */
#include <string>
#include <vector>

#include "game/consent/Example.h"
#include "platform/Countries.h"
#include "platform/Ui.h"
#include "game/ads/AdmobFooter.h"
#include "game/ads/AdmobHeader.h"
#include "game/state/FlagManager.h"
#include "game/state/GdManager.h"
#include "platform/Runtime.h"
#include "tests/support/Game.h"

using namespace game;

namespace {

TEST(Dropdown, CaptionFollowsAndChangesReachBindingsAndLiveListenersOnly) {
    test::Game h{"consent_ads"};
    h.Load("dropdown");
    h.Frames(1);
    auto& box = *h.Obj("Box").GetComponent<kh::Dropdown>();
    auto& caption = *h.Obj("Box/Label").GetComponent<kh::Text>();
    auto& name = *h.Obj("Name").GetComponent<kh::Text>();
    std::vector<kh::Dropdown::OptionData> options;
    for (int i = 0; i < 10; ++i) options.push_back({"option " + std::to_string(i), kh::Countries::Flag(i)});
    box.ClearOptions();
    box.AddOptions(options);
    EXPECT_EQ(caption.text, "option 5") << "the scene's starting value survives a refill";

    std::vector<int> heard;
    box.AddListener(h.Find<Example>(), [&](int v) { heard.push_back(v); });
    h.Call([&] { box.SetValue(3); });
    EXPECT_EQ(caption.text, "option 3");
    EXPECT_EQ(name.text, std::string(kh::Countries::Name(kh::Countries::Code(3))) + ", " + std::string(kh::Countries::Code(3)));
    EXPECT_EQ(heard, std::vector<int>{3});

    name.text.clear();
    h.Call([&] { box.SetValue(3); });
    EXPECT_TRUE(name.text.empty()) << "picking the shown option again is no change";
    // Ten options make 0 to 9 the valid range, so these are the nearest values on either side of
    // it.
    EXPECT_THROW(box.SetValue(10), std::out_of_range);
    EXPECT_THROW(box.SetValue(-1), std::out_of_range);

    // The label was cleared above, so if it is still empty after the change to 7, nothing wrote to
    // it.
    kh::Destroy(h.Find<Example>());
    h.Call([&] { box.SetValue(7); });
    EXPECT_EQ(caption.text, "option 7");
    EXPECT_TRUE(name.text.empty());
    EXPECT_EQ(heard, std::vector<int>{3});
}

}  // namespace
