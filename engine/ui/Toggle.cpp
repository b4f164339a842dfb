/*
 * Implements the switch and the group that makes switches exclusive. A click or submit goes
 * through InternalToggle to Set, which asks the group whether switching off is allowed, stores the
 * state, has the group switch the others off, then fades the graphic and raises the event. Toggles
 * are listed in their group only while enabled, so disabled ones neither count nor get switched
 * off.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/core/CloneMap.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

Toggle::~Toggle() {
    if (group_) group_->UnregisterToggle(this);
}

void Toggle::SetGraphic(Graphic* g) {
    graphic_ = Handle<Graphic>(g);
    PlayEffect(true);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_ == group) return;
    if (group_) group_->UnregisterToggle(this);
    group_ = group;
    // An inactive toggle only remembers the group here and joins it in OnEnable.
    if (group_ && isActiveAndEnabled()) {
        group_->RegisterToggle(this);
        if (isOn_) group_->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    const bool grouped = group_ && isActiveAndEnabled();
    if (!on && grouped && !group_->allowSwitchOff) {
        // The group keeps one toggle on: this one stays unless another is on.
        const auto& all = group_->toggles();
        // With A on and B off, clicking A leaves it on, as no other toggle would remain on. The
        // state, graphic and event are then untouched.
        if (std::none_of(all.begin(), all.end(), [this](const Toggle* t) { return t != this && t->isOn(); })) return;
    }
    isOn_ = on;
    // Comes after isOn_ is stored, so listeners of the toggles being switched off already see this
    // one on. Their events precede this toggle's own.
    if (on && grouped) group_->NotifyToggleOn(this, notify);
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (notify) onValueChanged(isOn_);
}

void Toggle::PlayEffect(bool instant) {
    if (Graphic* g = graphic_.get()) g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::InternalToggle() {
    if (!IsActive() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (group_) {
        group_->RegisterToggle(this);
        // Settles the group silently: the others go off without raising their events.
        if (isOn_) group_->NotifyToggleOn(this, false);
    }
    PlayEffect(true);
}

void Toggle::OnDisable() {
    // group_ itself is kept, so enabling the toggle again rejoins the same group.
    if (group_) group_->UnregisterToggle(this);
    Selectable::OnDisable();
}

std::unique_ptr<Behaviour> Toggle::Clone() const {
    auto copy = std::make_unique<Toggle>();
    CopySelectableTo(*copy);
    copy->toggleTransition = toggleTransition;
    copy->isOn_ = isOn_;
    copy->graphic_ = graphic_;
    // Joins the group when enabled, as after SetGroup.
    copy->group_ = group_;
    return copy;
}

void Toggle::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    graphic_ = map.Map(graphic_);
    group_ = map.Map(group_);
}

ToggleGroup::~ToggleGroup() {
    for (Toggle* t : toggles_) t->group_ = nullptr;
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    // The search makes repeated registration harmless, for instance SetGroup followed by OnEnable.
    if (std::find(toggles_.begin(), toggles_.end(), toggle) == toggles_.end()) toggles_.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), toggle), toggles_.end());
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    // Iterates over a copy because listeners may change the group's list. The state is written
    // directly, not through Set, whose rule against switching off has no place here.
    for (Toggle* t : std::vector<Toggle*>(toggles_)) {
        if (t == toggle || !t->isOn_) continue;
        t->isOn_ = false;
        t->PlayEffect(t->toggleTransition == Toggle::ToggleTransition::None);
        if (sendCallback) t->onValueChanged(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn(); });
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool old = allowSwitchOff;
    // Lifted for the length of the loop, otherwise Set would refuse to switch off the last toggle
    // that is on.
    allowSwitchOff = true;
    for (Toggle* t : std::vector<Toggle*>(toggles_)) {
        if (sendCallback) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = old;
}

}  // namespace engine
