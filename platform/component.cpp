/*
 * Passes a component's requests on to its world, which does the scheduling. The world is reached
 * through the owning object, so the component must be attached first.
 */
#include "platform/component.h"

#include <fmt/format.h>

#include "platform/type_name.h"
#include "platform/world.h"

namespace engine {

Transform& Component::transform() const { return _gameObject->transform(); }

void Component::_SetAsleep(unsigned hooks, bool asleep) { world()._SetAsleep(*this, hooks, asleep); }

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  // Stored before the refresh, so IsActiveAndEnabled already gives the new answer while the world
  // reacts.
  _enabled = enabled;
  _gameObject->world()._RefreshComponent(*this);
}

bool Component::IsActiveAndEnabled() const { return _enabled && _gameObject->ActiveInHierarchy(); }

void Component::StartRoutine(Routine routine) { world()._StartRoutine(*this, std::move(routine)); }

void Component::StopAllRoutines() { world().routines().StopAll(*this); }

std::string Component::ToString() const {
  // Dereferencing gives typeid the object's actual class rather than Component.
  return fmt::format("{} ({})", _gameObject->Name(), FullTypeName(typeid(*this)));
}

}  // namespace engine
