#pragma once
// The close-up view: opens the selected item at the page that fits its state and
// turns pages.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace game {

// The item close-up view and its pages.
class MoveAboutItems : public kh::Component {
public:
    kh::Ref<kh::Object> PanelItems;

    // OpenItem1 ... OpenItem10.
    void OpenItem(int item);

    static void Bind(kh::Registry& r);
};

}  // namespace game
