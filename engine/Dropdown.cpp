#include <stdexcept>
#include <string>

#include "engine/Engine.h"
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
    if (Text* t = captionText.Get()) t->text = shown ? shown->text : std::string();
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

}  // namespace kh
