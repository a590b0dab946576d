#pragma once
// Templates of object trees and scenes. A template is built by a function that adds the
// components, sets their fields and makes the children of a fresh root; the engine runs
// the components' Awake only after the whole build, as if the tree had been loaded.

#include <functional>
#include <string>

namespace engine {

class GameObject;
class World;

/// A template of an object tree (a prefab). Instances are made with `World::Instantiate`.
struct Prefab {
  std::string name;
  /// Fills the freshly created root (named `name`) with components and children.
  std::function<void(GameObject& root)> build;
  /// The asset file it was read from, for reports; empty when made in code.
  std::string file{};
};

/// A scene: the objects created by `build` when it is loaded with `World::LoadScene`.
struct SceneDef {
  std::string name;
  std::function<void(World& world)> build;
};

}  // namespace engine
