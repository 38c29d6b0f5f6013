#pragma once
// The room's windows (story, how to play, menu, links, hint), the save button with
// its notice, the link buttons and the network notice.
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace game {

// The room's windows (story, how to play, menu, links, hint) and save button.
class MovesWindow : public kh::Component {
public:
    kh::Ref<kh::Object> storywindow;
    kh::Ref<kh::Object> seikou;
    kh::Ref<kh::Object> Howto;
    kh::Ref<kh::Object> Mneuwindow;
    kh::Ref<kh::Object> NetworkWindow;
    kh::Ref<kh::Object> SNSwindow;
    kh::Ref<kh::Object> HINTwindow;

    // Shows seikou only once the progress is on disk.
    void Save();

    // Closes the open window on top as its close button does; false when none is open.
    bool CloseTopWindow();

    kh::Status Validate() const override;

    static void Bind(kh::Registry& r);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace game
