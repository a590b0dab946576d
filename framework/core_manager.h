#pragma once
// The root of the framework: the registry of managers by type, and the framework's log.
//
// The log is a build switch (CMake QB_FRAMEWORK_LOG). Off, `Log` compiles to nothing: not
// even its message is formatted. On, each entry is echoed to the engine console and
// appended to <data dir>/Logs/D<date-time>.md.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "framework/log_level.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/type_name.h"

#ifndef QB_FRAMEWORK_LOG
#define QB_FRAMEWORK_LOG 0
#endif

namespace engine {
class World;
}

namespace Vellmark::ManagerFramework {

namespace detail {
/// What the registry needs of a manager, whatever its type.
class RegisteredManager {
 public:
  bool Registered = false;
  virtual void _Destroy() = 0;

 protected:
  ~RegisteredManager() = default;
};
}  // namespace detail

class CoreManager final : public engine::Component {
 public:
  static constexpr engine::ExecutionOrder kExecutionOrder{-32767};
  static constexpr bool _showLogs = QB_FRAMEWORK_LOG != 0;

  /// True while a live core registry exists.
  static bool IsInitialized() { return static_cast<bool>(_instance); }
  /// The core registry, found in the loaded scenes or created as "[CoreManager]".
  static CoreManager& _Instance(engine::World& world);

  template <class TManager>
  TManager* _GetManager() const {
    auto it = _managers.find(std::type_index(typeid(TManager)));
    if (it == _managers.end()) return nullptr;
    return dynamic_cast<TManager*>(it->second.Get());
  }

  template <class TManager>
  bool _RegisterManager(TManager& manager) {
    auto key = std::type_index(typeid(TManager));
    auto it = _managers.find(key);
    // A manager destroyed without unregistering leaves a dead entry; it no longer counts.
    if (it != _managers.end() && it->second) return false;
    _managers.insert_or_assign(key, engine::Ref<engine::Component>(&manager));
    manager.Registered = true;
    return true;
  }

  template <class TManager>
  void _UnregisterManager(TManager& manager) {
    auto it = _managers.find(std::type_index(typeid(TManager)));
    if (it == _managers.end()) return;
    _managers.erase(it);
    manager.Registered = false;
    manager._Destroy();
  }

  /// Writes one entry (switch on only).
  template <class... Args>
  static void Log(LogLevel level, LogFormat<std::type_identity_t<Args>...> format, Args&&... args) {
    if constexpr (_showLogs) {
      _Write(level, fmt::format(format.format, std::forward<Args>(args)...), std::nullopt, format.location);
    }
  }
  /// Writes one entry with an argument, shown in a fenced block (switch on only).
  template <class... Args>
  static void LogWithArgument(LogLevel level, std::string_view argument,
                              LogFormat<std::type_identity_t<Args>...> format, Args&&... args) {
    if constexpr (_showLogs) {
      _Write(level, fmt::format(format.format, std::forward<Args>(args)...), std::string(argument), format.location);
    }
  }

  /// "D" + local date and time, e.g. D2024-05-01T13.45.10.
  static std::string _GetDateTimeString();
  /// The "From" line's parts for a call site: member kind, class full name, operation.
  struct CallSite {
    std::string kind, className, operation;
  };
  static CallSite _DescribeCallSite(std::string_view functionName);
  /// The path of this run's log file, empty when there is none.
  static const std::string& _LogFilePath() { return _logPath; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };

  void OpenLogFile(const std::filesystem::path& folder);
  static void _Write(LogLevel level, const std::string& message, const std::optional<std::string>& argument,
                     const SourceLocation& location);

  static inline engine::Ref<CoreManager> _instance;
  static inline std::unique_ptr<std::FILE, FileCloser> _logFile;
  static inline std::string _logPath;
  static inline std::unordered_map<const char*, CallSite> _callSites;
  std::unordered_map<std::type_index, engine::Ref<engine::Component>> _managers;
};

}  // namespace Vellmark::ManagerFramework
