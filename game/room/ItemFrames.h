#pragma once
// The item bar's ten selection frames, fields Waku1 ... Waku10: the bar shows the
// selected item's frame, the room controller hides it when the item is used up.
// Both hold the same scene objects through this one table.
#include <array>
#include <string>

#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace game {

struct ItemFrames {
    kh::Ref<kh::Object> Waku1, Waku2, Waku3, Waku4, Waku5, Waku6, Waku7, Waku8, Waku9, Waku10;

    static constexpr int kCount = 10;
    static constexpr std::array<kh::Ref<kh::Object> ItemFrames::*, kCount> kFields{
        &ItemFrames::Waku1, &ItemFrames::Waku2, &ItemFrames::Waku3, &ItemFrames::Waku4, &ItemFrames::Waku5,
        &ItemFrames::Waku6, &ItemFrames::Waku7, &ItemFrames::Waku8, &ItemFrames::Waku9, &ItemFrames::Waku10};

    // Item 1..10's frame.
    const kh::Ref<kh::Object>& Frame(int item) const { return this->*kFields.at(static_cast<std::size_t>(item - 1)); }

    template <class T>
    static void Register(kh::TypeBuilder<T>& type) {
        for (int n = 1; n <= kCount; ++n)
            type.Field("Waku" + std::to_string(n), kFields[static_cast<std::size_t>(n - 1)]);
    }
};

}  // namespace game
