#include "game/consent/Example.h"

#include <string>
#include <vector>

#include "platform/Countries.h"

namespace game {

void Example::Start() {
    CountryList->ClearOptions();
    CountryList->AddListener(*this, [this](int index) { OnCountriesListChange(index); });
    std::vector<kh::Dropdown::OptionData> options;
    options.reserve(static_cast<std::size_t>(kh::Countries::Count()));
    for (int i = 0; i < kh::Countries::Count(); ++i)
        options.push_back({std::string(kh::Countries::Name(kh::Countries::Code(i))), kh::Countries::Flag(i)});
    // Option n is country number n.
    CountryList->AddOptions(std::move(options));
    OnCountriesListChange(0);
}

void Example::OnCountriesListChange(int flagIndex) {
    std::string code(kh::Countries::Code(flagIndex));
    Flag->sprite = kh::Countries::Flag(flagIndex);
    CountryName->text = std::string(kh::Countries::Name(code)) + ", " + code;
}

void Example::Bind(kh::Registry& r) {
    r.Type<Example>("Example")
        .Field("Flag", &Example::Flag)
        .Field("CountryName", &Example::CountryName)
        .Field("CountryList", &Example::CountryList)
        .Handler("OnCountriesListChange", &Example::OnCountriesListChange);
}

}  // namespace game
