#pragma once
// Passes the trigger-enter contacts of its own object on to a component elsewhere.

#include "game/common/i_trigger_enter.h"
#include "game/common/relay_target.h"
#include "platform/component.h"
#include "platform/physics/trigger_listener.h"

namespace Game {

/// Forwards `OnTriggerEnter` of its object to the ITriggerEnter component on `script`.
class TriggerEnterHelper : public engine::Component, public engine::TriggerListener {
 public:
  /// "Components": the object whose ITriggerEnter hears the contacts.
  engine::Ref<engine::GameObject> script;

  template <class V>
  void EditorFields(V& v) {
    v("script", script);
  }

  /// The forwarding target, or null.
  ITriggerEnter* iTriggerEnter() const { return _target.Get(); }

  void OnTriggerEnter(engine::Collider& other) override {
    if (ITriggerEnter* target = _target.Get()) target->TriggerEnter(other);
  }

 protected:
  void Start() override { _target.Find(*this, script); }

 private:
  detail::RelayTarget<ITriggerEnter> _target;
};

}  // namespace Game
