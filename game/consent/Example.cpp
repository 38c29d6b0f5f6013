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
    const kh::Language language = kh::App().SystemLanguage();
    for (int i = 0; i < kh::Countries::Count(); ++i) {
        const std::string_view code = kh::Countries::Code(i);
        // The option's text is the English name, which the consent check compares;
        // a player in Japanese or Korean reads the name in their language.
        const std::string_view name = kh::Countries::Name(code), shown = kh::Countries::NameIn(code, language);
        options.push_back({std::string(name), kh::Countries::Flag(i), shown == name ? std::string() : std::string(shown)});
    }
    // Option n is country number n.
    CountryList->AddOptions(std::move(options));
    OnCountriesListChange(0);
}

void Example::OnCountriesListChange(int flagIndex) {
    std::string code(kh::Countries::Code(flagIndex));
    Flag->sprite = kh::Countries::Flag(flagIndex);
    // Only shown, never compared: in the player's language.
    CountryName->text = std::string(kh::Countries::NameIn(code, kh::App().SystemLanguage())) + ", " + code;
}

void Example::Bind(kh::Registry& r) {
    r.Type<Example>("Example")
        .Field("Flag", &Example::Flag)
        .Field("CountryName", &Example::CountryName)
        .Field("CountryList", &Example::CountryList)
        .Handler("OnCountriesListChange", &Example::OnCountriesListChange);
}

}  // namespace game
