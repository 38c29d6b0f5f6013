#pragma once
// The ending screen: the cover goes after 6 seconds, the network notice, and the
// buttons (follow, review, the maker's games, back to the title).
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace game {

// The ending screen and its buttons.
class MoveEnd : public kh::Component {
public:
    kh::Ref<kh::Object> Cover1;
    kh::Ref<kh::Object> NetworkWindow;

    void OnFollow();
    void OnReview();
    void AppGame();
    void OnTitle();

    kh::Status Validate() const override;

    static void Bind(kh::Registry& r);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace game
