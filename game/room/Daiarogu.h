#pragma once
// The quit dialog: the Android back key opens it, and the desktop's Escape once
// nothing else is open, and the window's close button when progress is unsaved; yes
// quits, no (or Escape) closes it. With progress since the last save it says so and
// offers to save first.
#include <string>

#include "platform/App.h"

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace game {

// The quit dialog.
class Daiarogu : public kh::Component {
public:
    kh::Ref<kh::Object> end1;
    // Shown only while the flags hold progress the disk has not got.
    kh::Ref<kh::Object> unsavedText;
    kh::Ref<kh::Object> saveQuitButton;

    void PushYes();
    void PushNo();
    void PushSaveAndQuit();

    kh::Status Validate() const override;

    static void Bind(kh::Registry& r);

protected:
    void Start() override;
    void Update() override;

private:
    void Open();
    bool IsOpen() const;
    // The window's close: true when it opened the dialog instead of quitting.
    bool TakeClose();
};

}  // namespace game
