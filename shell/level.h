#pragma once
// Level assets: the template of a level's scene content and its look (sky, fog).

#include <memory>
#include <string>

#include "platform/color.h"
#include "platform/prefab.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace Vellmark::Managers {

/// Fog parameters of a level.
struct FogSettings {
  engine::FogMode fogMode = static_cast<engine::FogMode>(0);  // none of the three until set
  engine::Color fogColor{0, 0, 0, 0};
  float fogDensity = 0.08f;
  float fogStartDistance = 70.0f;
  float fogEndDistance = 100.0f;

  template <class V>
  void EditorFields(V& v) {
    v("fogMode", fogMode);
    v("fogColor", fogColor);
    v("fogDensity", fogDensity);
    v("fogStartDistance", fogStartDistance);
    v("fogEndDistance", fogEndDistance);
  }
};

/// A level asset. Its identity is its asset `name`, which the recent-level memory stores.
class Level {
 public:
  virtual ~Level() = default;

  std::string name;
  /// The level's scene content; its root carries a LevelActor.
  engine::Prefab prefab_Level;
  bool changeSolidColor = false;
  engine::Color cameraSolidColor;
  bool changeSkyboxMaterial = false;
  engine::MaterialPtr skyboxMaterial;
  bool changeLightningSkyboxMaterial = false;
  engine::MaterialPtr lightningSkyboxMaterial;
  bool useFog = false;
  FogSettings fogSettings;

  template <class V>
  void EditorFields(V& v) {
    v("name", name);
    v("prefab_Level", prefab_Level);
    v("changeSolidColor", changeSolidColor);
    v("cameraSolidColor", cameraSolidColor);
    v("changeSkyboxMaterial", changeSkyboxMaterial);
    v("skyboxMaterial", skyboxMaterial);
    v("changeLightningSkyboxMaterial", changeLightningSkyboxMaterial);
    v("lightningSkyboxMaterial", lightningSkyboxMaterial);
    v("useFog", useFog);
    v("fogSettings", fogSettings);
  }

  /// A new instance of the content at the world origin, unrotated, without parent.
  engine::GameObject& InitializeLevel(engine::World& world) const;

 protected:
  Level() = default;
};

}  // namespace Vellmark::Managers
