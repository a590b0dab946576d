#include "platform/game_object.h"

#include "platform/component.h"
#include "platform/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : _world(&world), _name(std::move(name)), _transform(*this) {}

GameObject::~GameObject() = default;

const Scene& GameObject::scene() const {
  static const Scene kKept{-1, "DontDestroyOnLoad"};
  const GameObject& root = const_cast<GameObject*>(this)->_transform.Root().gameObject();
  return root._sceneHandle == -1 ? kKept : _world->ActiveScene();
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  _UpdateActiveInHierarchy();
}

void GameObject::_UpdateActiveInHierarchy() {
  const Transform* parent = _transform.Parent();
  bool now = _activeSelf && (!parent || parent->gameObject()._activeInHierarchy);
  if (now == _activeInHierarchy) return;
  _activeInHierarchy = now;
  _world->_OnActiveChanged(*this);
  // Copy: an OnEnable/OnDisable may re-parent children.
  std::vector<Transform*> children = _transform.Children();
  for (Transform* child : children) child->gameObject()._UpdateActiveInHierarchy();
}

void GameObject::_OnParentChanged() {
  _world->_OnParentChanged(*this);
  _UpdateActiveInHierarchy();
}

void GameObject::_AttachComponent(std::unique_ptr<Component> component, int order) {
  _world->_AttachComponent(*this, std::move(component), order);
}

}  // namespace engine
