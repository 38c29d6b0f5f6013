#pragma once
// Pictures laid over the room views that go once the change that removes them has
// happened; nothing brings them back while the room runs.
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace game {

// The room pictures that go for good once their change happened.
class ImageDel : public kh::Component {
public:
    kh::Ref<kh::Object> Kesi1, Kesi2, Kesi3, Kesi4, Kesi5;

    // Del1Lumo ... Del5Lumo: image n goes in every frame in which its flag is set.
    void DelLumo(int image);

    static void Bind(kh::Registry& r);

protected:
    void Update() override;
};

}  // namespace game
