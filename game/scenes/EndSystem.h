#pragma once
// The ending's music: the audio source on this object plays from the start of the
// scene unless the music is switched off.
#include <string>

#include "platform/Component.h"
#include "platform/Registry.h"

namespace game {

// The ending's music.
class EndSystem : public kh::Component {
public:
    kh::Status Validate() const override;
    static void Bind(kh::Registry& r);

protected:
    void Start() override;
};

}  // namespace game
