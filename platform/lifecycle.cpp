/*
 * Moves a component through its flags and calls the matching hooks, setting each flag first so
 * that a hook re-entering here does not trigger the same step again. Refresh awakes, enables or
 * disables it. Destruction runs RequestDestroy, DisableForDestroy, then Kill; that order matters,
 * because DisableForDestroy does nothing once the component is dead.
 */
#include "platform/lifecycle.h"

#include <exception>
#include <string>

#include <fmt/format.h>

#include "platform/console.h"

namespace engine {

void Lifecycle::Attach(Component& c, GameObject& owner, int order, unsigned frameHooks, bool awaitingBuild,
                       bool ownerDying) {
  c._gameObject = &owner;
  c._order = order;
  c._frameHooks = frameHooks;
  c._awaitingBuild = awaitingBuild;
  // With the request already set, Refresh may still call Awake but never OnEnable.
  if (ownerDying) c._destroyRequested = true;
}

bool Lifecycle::Refresh(Component& c) {
  if (c._gameObject->ActiveInHierarchy() && !c._awoken) {
    c._awoken = true;
    try {
      c.Awake();
    } catch (...) {
      _Report(c, "Awake");
    }
  }
  // Awake may have destroyed or deactivated it; decide on the state as it is now.
  bool shouldRun = c._gameObject->ActiveInHierarchy() && c._enabled && !c._destroyRequested;
  bool queueStart = false;
  if (shouldRun && !c._enabledNow) {
    c._enabledNow = true;
    // Toggling off and on before Start must not queue it twice. The flag stays set after Start, so
    // later enables return false; TryStart clears it only when it finds the component disabled.
    if (!c._startQueued) {
      c._startQueued = true;
      queueStart = true;
    }
    try {
      c.OnEnable();
    } catch (...) {
      _Report(c, "OnEnable");
    }
  } else if (!shouldRun && c._enabledNow && !c._destroyRequested) {
    // A destroyed component gets its OnDisable from the destruction, right before OnDestroy.
    c._enabledNow = false;
    try {
      c.OnDisable();
    } catch (...) {
      _Report(c, "OnDisable");
    }
  }
  return queueStart;
}

bool Lifecycle::RequestDestroy(Component& c) {
  if (c._destroyRequested) return false;
  c._destroyRequested = true;
  return true;
}

void Lifecycle::DisableForDestroy(Component& c) {
  if (!c._enabledNow || c._dead) return;
  c._enabledNow = false;
  try {
    c.OnDisable();
  } catch (...) {
    _Report(c, "OnDisable");
  }
}

void Lifecycle::Kill(Component& c) {
  if (c._dead) return;
  c._dead = true;
  if (!c._awoken) return;
  try {
    c.OnDestroy();
  } catch (...) {
    _Report(c, "OnDestroy");
  }
}

void Lifecycle::Quit(Component& c) {
  if (!c._awoken || c._dead) return;
  try {
    c.OnApplicationQuit();
  } catch (...) {
    _Report(c, "OnApplicationQuit");
  }
}

std::string CurrentExceptionText() {
  try {
    // Rethrows the exception being handled to learn its type; with none in flight, this would call
    // std::terminate.
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an exception of unknown type";
  }
}

void Lifecycle::_Report(const Component& c, std::string_view hook) {
  _console.Error(fmt::format("{} threw in {}: {}", c.ToString(), hook, CurrentExceptionText()));
}

}  // namespace engine
