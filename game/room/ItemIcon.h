#pragma once
// Two alternate icons: item 3's single-piece icon goes for good once both pieces
// are held, and item 10's first-form icon follows its form.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace game {

// The item bar's alternate icons for items 3 and 10.
class ItemIcon : public kh::Component {
public:
    kh::Ref<kh::Object> Icon3_1;
    kh::Ref<kh::Object> Icon10_1;

    void ITEM03_1();
    void ITEM10_1();

    static void Bind(kh::Registry& r);

protected:
    void Update() override {
        ITEM03_1();
        ITEM10_1();
    }
};

}  // namespace game
