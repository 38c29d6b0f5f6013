#pragma once
// The item bar's icons: the icon of item n shows exactly while the item is held and
// not used up, set from the flags every frame.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace game {

// The item bar's icons.
class IconShowDel : public kh::Component {
public:
    kh::Ref<kh::Object> Item1, Item2, Item3, Item4, Item5, Item6, Item7, Item8, Item9, Item10;

    static void Bind(kh::Registry& r);

protected:
    void Update() override;

private:
    // Icon1SD ... Icon10SD.
    void IconSD(int item);
};

}  // namespace game
