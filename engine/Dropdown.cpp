#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/DropdownOverlay.h"
#include "engine/Engine.h"
#include "engine/FrameHash.h"
#include "engine/HitTest.h"
#include "engine/ListSearch.h"
#include "platform/Ui.h"

namespace kh {

void Dropdown::ClearOptions() {
    options_.clear();
    RefreshShownValue();
}

void Dropdown::AddOptions(std::vector<OptionData> more) {
    options_.insert(options_.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    RefreshShownValue();
}

void Dropdown::SetValue(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= options_.size())
        throw std::out_of_range("the drop-down \"" + Owner().Name() + "\" has no option " + std::to_string(index));
    bool changed = index != value;
    value = index;
    RefreshShownValue();
    if (!changed) return;
    RunBindings(onValueChanged, index);
    // A listener may add listeners; only those present now hear this change.
    auto listeners = listeners_;
    World& world = Engine::Current().GetWorld();
    for (auto& l : listeners)
        if (l.life->alive) world.Guarded(*l.owner, "value changed", [&] { l.fn(index); });
}

void Dropdown::AddListener(const Component& owner, std::function<void(int)> fn) {
    std::erase_if(listeners_, [](const Listener& l) { return !l.life->alive; });
    listeners_.push_back({&owner, owner.LifeOf(), std::move(fn)});
}

void Dropdown::RefreshShownValue() {
    const OptionData* shown = nullptr;
    if (!options_.empty()) {
        // A starting value beyond the options shows the last one, as a list would.
        if (value < 0) value = 0;
        if (static_cast<std::size_t>(value) >= options_.size()) value = static_cast<int>(options_.size()) - 1;
        shown = &options_[static_cast<std::size_t>(value)];
    }
    if (Text* t = captionText.Get()) {
        t->text = shown ? shown->text : std::string();
        t->shown = shown ? shown->shown : std::string();
    }
    if (Image* img = captionImage.Get()) {
        img->sprite = shown ? shown->image : Sprite{};
        img->enabled = shown && shown->image;
    }
    if (Engine::HasCurrent()) Engine::Current().GetWorld().Touched();
}

void Dropdown::Bind(Registry& r) {
    r.Type<Dropdown>("Dropdown")
        .Field("value", &Dropdown::value)
        .Field("captionText", &Dropdown::captionText)
        .Field("captionImage", &Dropdown::captionImage)
        .Field("onValueChanged", &Dropdown::onValueChanged);
}

Dropdown* DropdownOverlay::OpenDropdown() const {
    Dropdown* d = open_.Get();
    return d && d->Owner().ActiveInHierarchy() && !d->Options().empty() ? d : nullptr;
}

std::optional<DropdownList> DropdownOverlay::OpenList() const {
    if (const Dropdown* d = OpenDropdown()) {
        DropdownList list = DropdownList::Of(*d, scroll_);
        list.highlight = std::clamp(highlight_, 0, list.count - 1);
        return list;
    }
    return std::nullopt;
}

void DropdownOverlay::Open(Dropdown& d) {
    focus_ = Ref<Dropdown>(&d);
    if (d.Options().empty()) return;
    open_ = Ref<Dropdown>(&d);
    highlight_ = d.value;
    reached_ = -1;
    scroll_ = DropdownList::Of(d, 0).Centred(d.value);
}

void DropdownOverlay::Focus(Dropdown* d) {
    if (d != focus_.Get()) reached_ = -1;
    focus_ = Ref<Dropdown>(d);
}

void DropdownOverlay::Highlight(int index) {
    auto list = OpenList();
    if (!list) return;
    highlight_ = std::clamp(index, 0, list->count - 1);
    reached_ = -1;
    // Only as far as brings the row into view, as a list followed by the arrows does.
    const float top = static_cast<float>(highlight_) * list->row, bottom = top + list->row;
    if (top < list->scroll) scroll_ = list->Clamp(top);
    if (bottom > list->scroll + list->box.h) scroll_ = list->Clamp(bottom - list->box.h);
}

bool DropdownOverlay::Escape() {
    if (!OpenList()) return false;
    Close();
    return true;
}

bool DropdownOverlay::Type(std::string_view text) {
    Dropdown* open = OpenDropdown();
    Dropdown* d = open ? open : focus_.Get();
    if (!d || !d->Owner().ActiveInHierarchy() || d->Options().empty()) return false;
    std::vector<std::string_view> rows;
    rows.reserve(d->Options().size());
    for (const auto& option : d->Options()) rows.emplace_back(option.Words());
    // A letter goes to the first row it reaches; while the row the last letter
    // reached is still the current one, a letter that reaches it too goes on to the
    // next, round past the end.
    const int current = open ? highlight_ : d->value;
    const bool again = current == reached_ && current >= 0 && static_cast<std::size_t>(current) < rows.size() &&
                       StartsWithTyped(rows[static_cast<std::size_t>(current)], text);
    const auto row = NextTyped(rows, text, again ? current : -1);
    if (row) reached_ = *row;
    if (open) {
        // Scrolled so that the rows after it show too, as with a first look at the list.
        if (row) {
            highlight_ = *row;
            scroll_ = DropdownList::Of(*d, 0).Centred(*row);
        }
        return true;  // an open list takes all typing
    }
    if (row) world_.Guarded(*d, "value changed", [&] { d->SetValue(*row); });
    return true;
}

bool DropdownOverlay::Key(ListKey key) {
    Dropdown* d = OpenDropdown();
    if (!d) return false;
    if (key == ListKey::Up) Highlight(highlight_ - 1);
    if (key == ListKey::Down) Highlight(highlight_ + 1);
    if (key == ListKey::Enter) {
        const int row = OpenList()->highlight;
        Close();
        world_.Guarded(*d, "value changed", [&] { d->SetValue(row); });
    }
    return true;
}

bool DropdownOverlay::TakesPress(Vec2) const {
    // Open, it takes every press: outside it, the press closes it.
    return OpenList().has_value();
}

void DropdownOverlay::Press(Vec2 at) {
    auto list = OpenList();
    inside_ = list && list->box.Contains(at.x, at.y);
    scrollAtPress_ = list ? list->scroll : 0;
}

void DropdownOverlay::Move(Vec2 at, Vec2 start, bool dragged) {
    // Content follows the finger: dragging up brings later options into view.
    if (!inside_ || !dragged) return;
    if (auto list = OpenList()) scroll_ = list->Clamp(scrollAtPress_ + (at.y - start.y));
}

void DropdownOverlay::Release(Vec2 at, bool tap) {
    if (!inside_) {
        Close();
        return;
    }
    auto list = OpenList();
    if (!tap || !list) return;
    if (auto row = list->RowAt(at.x, at.y)) {
        Dropdown* d = OpenDropdown();
        Close();
        world_.Guarded(*d, "value changed", [&] { d->SetValue(*row); });
    }
}

bool DropdownOverlay::Wheel(float notches) {
    // Notches away from the player scroll the list back, three rows each as a desktop list does.
    constexpr float kRowsPerNotch = 3;
    auto list = OpenList();
    if (!list) return false;
    scroll_ = list->Clamp(list->scroll - notches * kRowsPerNotch * list->row);
    return true;
}

void DropdownOverlay::AddTapTargets(std::vector<TapTarget>& out) const {
    auto list = OpenList();
    if (!list) return;
    Dropdown& d = *OpenDropdown();
    for (int i = 0; i < list->count; ++i) {
        const Rect r = list->Row(i);
        const Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
        if (list->RowAt(at.x, at.y) != i || !kCanvasRect.Contains(at.x, at.y)) continue;
        out.push_back({d.Options()[static_cast<std::size_t>(i)].text, d.Owner().Path() + "/" + std::to_string(i), at,
                       &d.onValueChanged, nullptr});
    }
}

void DropdownOverlay::Draw(OverlayCanvas& canvas) const {
    if (auto list = OpenList()) canvas.DrawList(*OpenDropdown(), *list);
}

std::uint64_t DropdownOverlay::Hash() const {
    auto list = OpenList();
    if (!list) return 0;
    return hash::Mix(hash::Mix(hash::Mix(reinterpret_cast<std::uintptr_t>(OpenDropdown()), hash::Bits(list->scroll)),
                               static_cast<std::uint64_t>(list->highlight)),
                     static_cast<std::uint64_t>(OpenDropdown()->value) * 31 + static_cast<std::uint64_t>(list->count));
}

}  // namespace kh
