#pragma once
// Two generic ways to reach the single component of a class: `Singleton<T>` creates it
// when missing, `MonoBehaviorHelper<T>` only finds it.

#include <mutex>
#include <string>

#include "platform/component.h"
#include "platform/console.h"
#include "platform/ref.h"
#include "platform/type_name.h"
#include "platform/world.h"

namespace Vellmark::Helpers {

/// Base of a component class reached as a lazily created singleton:
/// `class Audio : public Singleton<Audio> {...}; Audio::Instance(world)`.
template <class T>
class Singleton : public engine::Component {
 public:
  /// The component of `T`, found or created on a new object "<T> (Singleton)" kept across
  /// scene loads; null (with a warning) once a singleton of `T` was destroyed or the program quits.
  static T* Instance(engine::World& world) {
    if (m_ShuttingDown) {
      world.console().Warning("[Singleton] Instance '" + engine::FullTypeName<T>() + "' already destroyed. Returning null.");
      return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    if (!m_Instance) m_Instance = world.FindObjectOfType<T>();
    if (!m_Instance) {
      engine::GameObject& object = world.CreateObject(engine::FullTypeName<T>() + " (Singleton)");
      m_Instance = &object.AddComponent<T>();
      world.DontDestroyOnLoad(object);
    }
    return m_Instance.Get();
  }

  /// Set once a singleton of `T` is destroyed or the program quits; never cleared.
  static inline bool m_ShuttingDown = false;

 protected:
  void OnApplicationQuit() override { m_ShuttingDown = true; }
  void OnDestroy() override { m_ShuttingDown = true; }

 private:
  // Recursive: T's Awake runs inside AddComponent below and may itself ask for the instance.
  static inline std::recursive_mutex m_Lock;
  static inline engine::Ref<T> m_Instance;
};

/// Finds the one component of `T` in the loaded scenes; never creates one.
template <class T>
class MonoBehaviorHelper : public engine::Component {
 public:
  static T* Instance(engine::World& world) {
    if (!_instance) {
      std::vector<T*> found = world.FindObjectsOfType<T>();
      _instance = found.empty() ? nullptr : found.front();
      if (found.size() > 1) {
        world.console().Error(
            "[MonoBehaviorHelper] Something went really wrong  - there should never be more than 1 same script! "
            "Reopening the scene might fix it.");
      }
    }
    return _instance.Get();
  }

 private:
  static inline engine::Ref<T> _instance;
};

}  // namespace Vellmark::Helpers
