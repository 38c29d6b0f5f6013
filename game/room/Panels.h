#pragma once
// The room panel shows one of 120 views and the close-up panel one of 34 pages by
// where they stand. Every component that carries copies of the view and page
// operations registers them from here, so equal names have equal effects.
#include <array>
#include <cstdio>
#include <string>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Ref.h"
#include "platform/Registry.h"

namespace game {

namespace Panels {

constexpr int kViewCount = 120;
constexpr float kStep = 2500;
constexpr float kClosedPageX = -2500;
// Pages per item, items 1..10: 34 in all.
constexpr std::array<int, 10> kPagesPerItem{3, 3, 3, 3, 3, 3, 3, 4, 4, 5};

constexpr int PageIndex(int item, int page) {
    int index = 0;
    for (int i = 1; i < item; ++i) index += kPagesPerItem[static_cast<std::size_t>(i - 1)];
    return index + page - 1;
}
constexpr int kPageCount = PageIndex(10, 5) + 1;
static_assert(kPageCount == 34);

constexpr kh::Vec3 ViewPosition(int view) { return {-kStep * static_cast<float>(view - 1), 0, 0}; }
constexpr kh::Vec3 PagePosition(int item, int page) { return {kStep * static_cast<float>(PageIndex(item, page)), 0, 0}; }

inline void ShowView(const kh::Ref<kh::Object>& roomPanel, int view) { roomPanel->SetLocalPosition(ViewPosition(view)); }
inline void ShowPage(const kh::Ref<kh::Object>& itemPanel, int item, int page) {
    itemPanel->SetLocalPosition(PagePosition(item, page));
}

inline std::string ViewName(int view) {
    char b[16];
    std::snprintf(b, sizeof b, "STAGE%03d", view);
    return b;
}
inline std::string PageName(int item, int page) { return "ITEM" + std::to_string(item) + "_" + std::to_string(page); }

// Registers STAGEnnn for each view in [first, last] onto the panel field.
template <class T>
void RegisterViews(kh::TypeBuilder<T>& type, kh::Ref<kh::Object> T::*panel, int first, int last) {
    for (int v = first; v <= last; ++v) type.Handler(ViewName(v), [panel, v](T& self) { ShowView(self.*panel, v); });
}

// Registers all 34 ITEMi_m page operations onto the panel field.
template <class T>
void RegisterPages(kh::TypeBuilder<T>& type, kh::Ref<kh::Object> T::*panel) {
    for (int item = 1; item <= 10; ++item)
        for (int page = 1; page <= kPagesPerItem[static_cast<std::size_t>(item - 1)]; ++page)
            type.Handler(PageName(item, page), [panel, item, page](T& self) { ShowPage(self.*panel, item, page); });
}

}  // namespace Panels

}  // namespace game
