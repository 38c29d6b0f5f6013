#pragma once
// The consent screen's buttons: the country test, the consent dialog, the quit
// dialog and the privacy policy.
#include <array>
#include <string_view>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"
#include "platform/Ui.h"

namespace game {

// The consent screen's buttons and dialogs.
class gdprSystem : public kh::Component {
public:
    // The drop-down's own caption: exactly the picked country's name.
    kh::Ref<kh::Text> KUNI;
    kh::Ref<kh::Object> TANK;
    kh::Ref<kh::Object> APPEND;
    kh::Ref<kh::Object> GDAD;

    struct Listed {
        std::string_view name;
        std::string_view code;
    };
    // The countries whose players are asked about non-personalised ads, in the
    // order they are tested. Compared as text, leading space included.
    static constexpr std::array<Listed, 31> kConsentList{{
        {" Iceland", "IS"}, {" Ireland", "IE"}, {" United Kingdom of Great Britain", "GB"},
        {" Italy", "IT"}, {" Estonia", "EE"}, {" Austria", "AT"}, {" Netherlands", "NL"},
        {" Cyprus", "CY"}, {" Greece", "GR"}, {" Croatia", "HR"}, {" Sweden", "SE"},
        {" Spain", "ES"}, {" Slovakia", "SK"}, {" Slovenia", "SI"}, {" Dominican Republic", "DO"},
        {" Denmark", "DK"}, {" Germany", "DE"}, {" Norway", "NO"}, {" Hungary", "HU"},
        {" Finland", "FI"}, {" France", "FR"}, {" Bulgaria", "BG"}, {" Belgium", "BE"},
        {" Poland", "PL"}, {" Portugal", "PT"}, {" Malta", "MT"}, {" Latvia", "LV"},
        {" Lithuania", "LT"}, {" Liechtenstein", "LI"}, {" Romania", "RO"}, {" Luxembourg", "LU"},
    }};
    static bool IsListed(std::string_view name);

    void Selectbutton();
    void YesButton();
    void NoButton();
    void AppYes();
    void AppNo();
    void PrivacyPolicyPUSH();
    void Save();

    static void Bind(kh::Registry& r);
};

}  // namespace game
