#pragma once
// Passes the trigger-exit contacts of its own object on to a component elsewhere.

#include "game/common/i_trigger_exit.h"
#include "game/common/relay_target.h"
#include "platform/component.h"
#include "platform/physics/trigger_listener.h"

namespace Game {

/// Forwards `OnTriggerExit` of its object to the ITriggerExit component on `script`.
class TriggerExitHelper : public engine::Component, public engine::TriggerListener {
 public:
  /// "Components": the object whose ITriggerExit hears the contacts.
  engine::Ref<engine::GameObject> script;

  template <class V>
  void EditorFields(V& v) {
    v("script", script);
  }

  /// The forwarding target, or null.
  ITriggerExit* iTriggerExit() const { return _target.Get(); }

  void OnTriggerExit(engine::Collider& other) override {
    if (ITriggerExit* target = _target.Get()) target->TriggerExit(other);
  }

 protected:
  void Start() override { _target.Find(*this, script); }

 private:
  detail::RelayTarget<ITriggerExit> _target;
};

}  // namespace Game
