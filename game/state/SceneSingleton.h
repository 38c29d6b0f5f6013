#pragma once
// The lookup of the app-wide components (flag stores, fader, audio manager, music)
// and the keep-first set-up that lets exactly one of each live for the whole app.
#include <string>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/Runtime.h"

namespace game {

// A component of which one lives for the whole app.
template <class T>
class SceneSingleton : public kh::Component {
public:
    // The one T of the loaded scene, or null with an error line when there is none.
    // Once found it is returned without searching until it is destroyed (the
    // running engine remembers it, so two engines never share one).
    static T* Find() {
        T* found = kh::Scenes::FindRemembered<T>();
        if (!found) kh::Log::Error(kh::Types().NameOf<T>() + "is nothing");
        return found;
    }
    // The same, for callers that cannot go on without it: when there is none, the
    // handler or step that asked stops here (the engine contains the throw).
    static T& Instance() {
        T* found = Find();
        if (!found) throw kh::ReportedNullReference(kh::Types().NameOf<T>() + "is nothing");
        return *found;
    }

protected:
    enum class Duplicate { DestroyObject, DestroyComponent };
    // Run from Awake. The first instance keeps its scene object across scene loads;
    // a later one (a scene holding a copy was loaded again) removes itself. True
    // when this is the one kept.
    bool KeepFirst(Duplicate duplicate) {
        if (Find() == this) {
            kh::Scenes::KeepAcrossLoads(Owner());
            return true;
        }
        if (duplicate == Duplicate::DestroyObject) kh::Destroy(Owner());
        else kh::Destroy(*this);
        return false;
    }
};

}  // namespace game
