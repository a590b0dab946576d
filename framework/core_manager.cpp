/*
 * Keeps one live core component for the program and writes the framework's log. A lookup settles
 * on an existing component or creates one; Awake claims the shared instance, turns away duplicates
 * and, with logging on, opens the log file. Each log call ends in the writer, which turns the
 * compiler's function signature into a readable caller, caches it, and sends the entry to the
 * instance's console and to the file. The instance, file and cache are static, so OnDestroy lets
 * only the current instance close the log.
 */
#include "framework/core_manager.h"

#include <sys/file.h>

#include <ctime>
#include <regex>
#include <filesystem>

#include "platform/console.h"
#include "platform/world.h"

namespace Vellmark::ManagerFramework {

CoreManager& CoreManager::_Instance(engine::World& world) {
  if (CoreManager* live = _instance.Get()) return *live;
  // Reached when no core has claimed the instance yet, for example when another object asks for it
  // before that core's Awake has run.
  if (CoreManager* found = world.FindObjectOfType<CoreManager>()) {
    _instance = found;
    return *found;
  }
  // Its Awake runs during AddComponent and makes it the instance.
  engine::GameObject& object = world.CreateObject("[CoreManager]");
  return object.AddComponent<CoreManager>();
}

void CoreManager::Awake() {
  if (!_instance) {
    _instance = this;
    world().DontDestroyOnLoad(gameObject());
  } else if (_instance.Get() != this) {
    // A duplicate leaves before the logging code: the file handle is static, so opening a log here
    // would close the one the live core is writing.
    world().Destroy(*this);
    return;
  }
  if constexpr (!_showLogs) return;

  // A world without a data folder keeps everything in memory; its log stays on the console
  // rather than landing in whatever the working directory is.
  const std::filesystem::path& dataDir = world().application().persistentDataPath;
  if (!dataDir.empty()) OpenLogFile(dataDir / "Logs");
  Log(LogLevel::Info, "Initialized.");
}

void CoreManager::OpenLogFile(const std::filesystem::path& folder) {
  std::error_code error;
  // The error_code overload does not throw. If the folder cannot be made, the open below fails too
  // and the warning there reports it.
  std::filesystem::create_directories(folder, error);
  // One stamp for the name and the header, which would otherwise differ across a second.
  const std::string stamp = _GetDateTimeString();
  std::filesystem::path path = folder / (stamp + ".md");
  _logFile.reset(std::fopen(path.c_str(), "wb"));
  if (!_logFile) {
    world().console().Warning(fmt::format("Framework log file {} cannot be opened; logging to the console only",
                                          path.string()));
    return;
  }
  // Readers may look at the file while we write it; other writers are kept out.
  ::flock(::fileno(_logFile.get()), LOCK_EX | LOCK_NB);
  // Recorded only once the file is open, so a failed open never publishes a path.
  _logPath = path.string();
  std::string header = "# " + stamp + "\n";
  std::fwrite(header.data(), 1, header.size(), _logFile.get());
  std::fflush(_logFile.get());
}

void CoreManager::OnDestroy() {
  // A rejected duplicate is destroyed as well, and must not end the live core's log.
  if (_instance.Get() != this) return;
  if constexpr (_showLogs) {
    // Logged while the file is still open; after the reset this entry would reach the console
    // only.
    Log(LogLevel::Info, "Shutdown.");
    _logFile.reset();
    _logPath.clear();
  }
}

std::string CoreManager::_GetDateTimeString() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  // Dots stand in for colons because the stamp is also used as a file name. The result takes 20
  // characters plus the terminator for a four-digit year, which fits the buffer.
  std::strftime(text, sizeof text, "D%Y-%m-%dT%H.%M.%S", &local);
  return text;
}

namespace {
// Index of the first `c` outside any template argument list, from `from`.
std::size_t FindAtDepthZero(std::string_view s, char c, std::size_t from = 0) {
  // Depth counts from zero at `from`, so callers must start outside any template list. In
  // "Map<int, X> Get" a search for a space skips the one after the comma and finds the one before
  // "Get".
  int depth = 0;
  for (std::size_t i = from; i < s.size(); ++i) {
    if (s[i] == '<') ++depth;
    else if (s[i] == '>') --depth;
    else if (s[i] == c && depth == 0) return i;
  }
  return std::string_view::npos;
}
}  // namespace

CoreManager::CallSite CoreManager::_DescribeCallSite(std::string_view functionName) {
  // "void A::B::Manager<TManager>::Subscribe(...) [with TManager = X]" -> A.B.Manager<TManager>, Subscribe.
  std::string_view head = functionName.substr(0, FindAtDepthZero(functionName, '('));
  std::size_t lastSpace = std::string_view::npos;
  // The last space outside template lists ends the return type and any specifiers, so "static void
  // A::B" leaves "A::B". A constructor's signature may have no such space and is then used whole.
  for (std::size_t i = FindAtDepthZero(head, ' '); i != std::string_view::npos; i = FindAtDepthZero(head, ' ', i + 1)) {
    lastSpace = i;
  }
  std::string_view qualified = lastSpace == std::string_view::npos ? head : head.substr(lastSpace + 1);
  std::string dotted = engine::DottedName(qualified);
  // Name the concrete manager: "Manager<TManager>" with "[with TManager = X]" reads Manager<X>.
  if (auto with = functionName.find(" [with "); with != std::string_view::npos) {
    std::string_view bindings = functionName.substr(with + 7);
    // Cuts the closing bracket. The last one is taken because a bound type may contain brackets of
    // its own, as an array does.
    bindings = bindings.substr(0, bindings.rfind(']'));
    for (std::size_t start = 0; start < bindings.size();) {
      std::size_t end = FindAtDepthZero(bindings, ';', start);
      std::string_view binding = bindings.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
      if (auto eq = binding.find(" = "); eq != std::string_view::npos) {
        std::string name(binding.substr(0, eq));
        std::string value(binding.substr(eq + 3));
        for (std::size_t at; (at = value.find("{anonymous}::")) != std::string::npos;) value.erase(at, 13);
        value = engine::DottedName(value);
        // The word boundaries keep a parameter named T from being replaced inside TManager.
        dotted = std::regex_replace(dotted, std::regex("\\b" + name + "\\b"), value);
      }
      if (end == std::string_view::npos) break;
      // Bindings are separated by "; ", so two characters are skipped to reach the next name.
      start = end + 2;
    }
  }
  // The operation follows the last separator outside template arguments.
  const std::size_t lastSeparator = engine::LastScopeDot(dotted);
  CallSite site;
  if (lastSeparator == std::string::npos) {
    site.operation = dotted;
  } else {
    site.className = dotted.substr(0, lastSeparator);
    site.operation = dotted.substr(lastSeparator + 1);
  }
  std::string_view shortClass = site.className;
  if (auto dot = engine::LastScopeDot(shortClass); dot != std::string_view::npos) shortClass.remove_prefix(dot + 1);
  // Template arguments are dropped before comparing, because a constructor's name carries none:
  // class "A.B.Manager<X>" is cut to "Manager", and an operation "Manager" is then a constructor.
  shortClass = shortClass.substr(0, shortClass.find('<'));
  site.kind = !site.className.empty() && site.operation == shortClass ? "Constructor" : "Method";
  return site;
}

void CoreManager::_Write(LogLevel level, const std::string& message, const std::optional<std::string>& argument,
                         const SourceLocation& location) {
  static constexpr const char* kLevelNames[] = {"Info", "Warning", "Error", "Exception"};
  auto index = static_cast<std::int32_t>(level);
  // A level outside 0 to 3 is shown as its number, so 7 gives "### 7: ..." instead of reading past
  // the array.
  std::string levelName = index >= 0 && index <= 3 ? kLevelNames[index] : std::to_string(index);
  // Call sites repeat; the name is a string literal, so its address identifies it.
  auto known = _callSites.find(location.function_name());
  if (known == _callSites.end()) {
    known = _callSites.emplace(location.function_name(), _DescribeCallSite(location.function_name())).first;
  }
  const CallSite& site = known->second;

  std::string entry = fmt::format("### {}: {}\n", levelName, message);
  std::string caller = site.className.empty() ? site.operation : site.className + "." + site.operation;
  entry += fmt::format("From `({}) {}` at _{}_\n", site.kind, caller, _GetDateTimeString());
  if (argument) entry += fmt::format("```\n{}\n```\n", *argument);
  entry += "***\n";

  // Without a live core there is no world to reach a console through, so that part is skipped. The
  // file is tested separately and does not depend on it.
  if (CoreManager* core = _instance.Get()) {
    engine::Console& console = core->world().console();
    switch (level) {
      case LogLevel::Warning: console.Warning(entry); break;
      case LogLevel::Error:
      case LogLevel::Exception: console.Error(entry); break;
      default: console.Log(entry); break;
    }
  }
  if (_logFile) {
    std::fwrite(entry.data(), 1, entry.size(), _logFile.get());
    // Flushed after every entry so that the text has left the process's buffer if the program then
    // crashes.
    std::fflush(_logFile.get());
  }
}

}  // namespace Vellmark::ManagerFramework
