#pragma once
// The quit dialog: the Android back key opens it, and the desktop's Escape once
// nothing else is open; yes quits, no (or Escape) closes it.
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace game {

// The quit dialog.
class Daiarogu : public kh::Component {
public:
    kh::Ref<kh::Object> end1;

    void PushYes();
    void PushNo();

    kh::Status Validate() const override;

    static void Bind(kh::Registry& r);

protected:
    void Update() override;

private:
    void Open();
};

}  // namespace game
