/*
 * Keeps an object's own name and active flag, and leaves the effects on the hierarchy and
 * components to the world.
 */
#include "platform/game_object.h"

#include "platform/component.h"
#include "platform/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : _world(&world), _name(std::move(name)), _transform(*this) {
  // Reads the member, as the parameter has been moved from.
  _BumpName(_name);
}

// Defined here because destroying the component list needs the full Component type, which the
// header only declares.
GameObject::~GameObject() = default;

const Scene& GameObject::scene() const {
  static const Scene kKept{-1, "DontDestroyOnLoad"};
  // Every object carries its root's mark (the world keeps them in step).
  return _keptAcrossLoads ? kKept : _world->ActiveScene();
}

void GameObject::SetActive(bool active) {
  // Tests the object's own flag, so a change under an inactive parent is still recorded.
  if (_activeSelf == active) return;
  _activeSelf = active;
  _world->_UpdateActiveInHierarchy(*this);
}

void GameObject::_OnParentChanged() { _world->_OnParentChanged(*this); }

void GameObject::_AttachComponent(std::unique_ptr<Component> component, int order, unsigned frameHooks) {
  _world->_AttachComponent(*this, std::move(component), order, frameHooks);
}

}  // namespace engine
