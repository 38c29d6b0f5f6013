#pragma once
// Fills the consent screen's country list and shows the picked country's flag and
// its name with its code.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/Ui.h"

namespace game {

// The consent screen's country list and the picked country's flag.
class Example : public kh::Component {
public:
    kh::Ref<kh::Image> Flag;
    kh::Ref<kh::Text> CountryName;
    kh::Ref<kh::Dropdown> CountryList;

    void OnCountriesListChange(int flagIndex);

    static void Bind(kh::Registry& r);

protected:
    void Start() override;
};

}  // namespace game
