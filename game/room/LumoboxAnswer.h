#pragma once
// A combination box: four digit buttons that turn 0..9 (a button below each turns it
// back), and an answer button that
// opens the box when the digits match and the box's condition holds. The four
// boxes differ only in their data (LumoboxData); each is a thin class of its own.
#include <array>
#include <string>
#include <vector>

#include "game/room/Panels.h"
#include "game/room/RoomScript.h"
#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace game {

struct LumoboxData {
    std::array<int, 4> combination;
    // Tested in order after the digits.
    std::vector<room::Cond> condition;
    std::vector<room::Step> onOpen;
    // The box's own view operation, STAGEnnn.
    int view;
};

// A four-digit combination box.
class LumoboxAnswer : public kh::Component {
public:
    static constexpr int NUMBER0 = 0, NUMBER1 = 1, NUMBER2 = 2, NUMBER3 = 3, NUMBER4 = 4, NUMBER5 = 5, NUMBER6 = 6,
                         NUMBER7 = 7, NUMBER8 = 8, NUMBER9 = 9;
    static constexpr int kDigitSound = 3;
    static constexpr int kRefusedSound = 5;

    kh::Ref<kh::Object> PanelRooms;
    std::vector<kh::Ref<kh::Object>> boxButton = std::vector<kh::Ref<kh::Object>>(4);
    std::vector<kh::Sprite> boxPicture = std::vector<kh::Sprite>(10);
    std::vector<int> buttonNumber = std::vector<int>(4);

    // PushBotton1 ... PushBotton4 (button 1..4).
    void PushBotton(int button);
    void ChangeButtonNumber(int buttonNo);
    // PushDown1 ... PushDown4: the wheel of button 1..4 turns back by one.
    void PushDown(int button);
    void AnswerButton();

    kh::Status Validate() const override;

protected:
    explicit LumoboxAnswer(const LumoboxData& data) : data_(data) {}
    void Start() override;

    // Registers the fields and handlers of one box class.
    template <class T>
    static void BindBox(kh::Registry& r, const char* name, const LumoboxData& data) {
        auto type = r.Type<T>(name);
        type.Field("PanelRooms", static_cast<kh::Ref<kh::Object> T::*>(&LumoboxAnswer::PanelRooms))
            .Field("boxButton", static_cast<std::vector<kh::Ref<kh::Object>> T::*>(&LumoboxAnswer::boxButton))
            .Field("boxPicture", static_cast<std::vector<kh::Sprite> T::*>(&LumoboxAnswer::boxPicture))
            .Field("buttonNumber", static_cast<std::vector<int> T::*>(&LumoboxAnswer::buttonNumber))
            .Handler("AnswerButton", [](T& self) { self.AnswerButton(); });
        for (int b = 1; b <= 4; ++b) {
            type.Handler("PushBotton" + std::to_string(b), &LumoboxAnswer::PushBotton, b);
            type.Handler("PushDown" + std::to_string(b), &LumoboxAnswer::PushDown, b);
        }
        Panels::RegisterViews(type, static_cast<kh::Ref<kh::Object> T::*>(&LumoboxAnswer::PanelRooms), data.view,
                              data.view);
    }

private:
    void TurnWheel(int buttonNo, int by);
    const LumoboxData& data_;
};

// The four boxes' data, in the order of their numbers.
const LumoboxData& Box1Data();
const LumoboxData& Box2Data();
const LumoboxData& Box3Data();
const LumoboxData& Box4Data();

// Combination box 1.
class Lumobox1Answer : public LumoboxAnswer {
public:
    Lumobox1Answer() : LumoboxAnswer(Box1Data()) {}
    static void Bind(kh::Registry& r) { BindBox<Lumobox1Answer>(r, "Lumobox1Answer", Box1Data()); }
};
// Combination box 2.
class Lumobox2Answer : public LumoboxAnswer {
public:
    Lumobox2Answer() : LumoboxAnswer(Box2Data()) {}
    static void Bind(kh::Registry& r) { BindBox<Lumobox2Answer>(r, "Lumobox2Answer", Box2Data()); }
};
// Combination box 3.
class Lumobox3Answer : public LumoboxAnswer {
public:
    Lumobox3Answer() : LumoboxAnswer(Box3Data()) {}
    static void Bind(kh::Registry& r) { BindBox<Lumobox3Answer>(r, "Lumobox3Answer", Box3Data()); }
};
// Combination box 4.
class Lumobox4Answer : public LumoboxAnswer {
public:
    Lumobox4Answer() : LumoboxAnswer(Box4Data()) {}
    static void Bind(kh::Registry& r) { BindBox<Lumobox4Answer>(r, "Lumobox4Answer", Box4Data()); }
};

}  // namespace game
