#pragma once
// The player's switches: sound, music and haptics. Kept apart from progress, so starting
// the game over keeps them.

#include "framework/entity.h"

namespace Vellmark::Entities {

/// Stored under "__ENTITY(SettingsData)#default".
class SettingsData : public ManagerFramework::Entity<SettingsData> {
 public:
  bool sound = true;
  bool music = true;
  bool haptics = true;

  bool Init() override { return true; }

  /// The registered "default" record, made, registered and loaded on first use.
  static std::shared_ptr<SettingsData> Default(engine::World& world);

  template <class V>
  void Describe(V& v) {
    v("sound", sound);
    v("music", music);
    v("haptics", haptics);
  }
};

inline std::shared_ptr<SettingsData> SettingsData::Default(engine::World& world) {
  std::shared_ptr<SettingsData> data = Get("default");
  if (data) return data;
  data = New();
  if (!data->Register(world, "default")) world.console().Error("SettingsData Entity register error!");
  data->Load();
  return data;
}

}  // namespace Vellmark::Entities
