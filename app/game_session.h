#pragma once
// One play of the shipped scene, as the headless and window runners and the frame benchmark
// drive it: the scene files, the world that plays them, the run's tallies, and the scripted
// and automatic players that feed its input.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "app/asset_validation.h"
#include "app/autoplay.h"
#include "app/input_script.h"
#include "app/offline_progress.h"
#include "framework/session_data.h"
#include "platform/prefab.h"
#include "platform/scene/asset_database.h"
#include "platform/world.h"

namespace app {

class RunStats;

/// The shipped scene read from its files. The database holds the templates the scene makes
/// levels from, so it lives as long as the world that plays the scene.
class SceneFiles {
 public:
  explicit SceneFiles(const std::filesystem::path& assetDir);
  /// The scene to load; empty when a file is broken.
  const std::optional<engine::SceneDef>& Scene() const { return _scene; }
  /// Prints every fault found so far (reading, and the rules run while the scene builds),
  /// one a line to `err`; true when there was one.
  bool ReportFaults(std::ostream& err) const;

 private:
  engine::AssetDatabase _database;
  engine::SceneErrors _errors;
  std::optional<engine::SceneDef> _scene;
};

struct SessionOptions {
  std::filesystem::path assetDir;
  /// The writable folder; empty keeps stored settings in memory only.
  std::filesystem::path dataDir;
  std::uint32_t seed = 0;
  std::optional<std::filesystem::path> inputScript;
  /// Plays by itself (see autoplay.h), besides any script.
  bool autoplay = false;
  /// Tells the game's status changes as console lines.
  bool reportStatus = false;
  /// Counts the run's play for the summary (RunStats).
  bool tally = true;
  /// Seconds of absence to make up for instead of the stored last-seen time (for tests and
  /// benchmarks).
  std::optional<double> away;
  /// Makes up for the time away at launch; off, a launch only plays from the save.
  bool offlineProgress = true;
  /// Nothing is drawn or heard (a headless run): the effects are skipped on every world of
  /// the session (game/common/fast_forward.h).
  bool unseen = false;
  /// Run on a world the session remakes when the game relaunches, before its scene loads
  /// (the runner's own set-up of its first world); false ends the run.
  std::function<bool(engine::World&)> prepare;
  /// Run on every world once its scene is loaded: where a runner hands the game its devices.
  std::function<void(engine::World&)> attach;
};

class GameSession {
 public:
  explicit GameSession(SessionOptions options);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  /// Reads the input script and the scene files; prints each fault to `err`, false on one.
  bool ReadFiles(std::ostream& err);
  /// Makes the world. Console lines go to `console` when given; its sink is attached before
  /// the world opens the stored settings, so their errors are printed too.
  engine::World& OpenWorld(std::ostream* console);
  /// Loads the scene, then the run's reporter, tallies and automatic player. A tree that
  /// breaks a rule is left asleep and playing it would only mislead: false, faults printed.
  bool Load(std::ostream& err);
  /// Feeds the scripted and automatic input of the frame that starts at `frameStart` and
  /// steps it by `dt`. False, the problem printed, when the script cannot go on. A world
  /// that asked to relaunch is shut down (its settings flushed) and a new one loads the scene
  /// from the stored state; the script plays on.
  bool Step(double frameStart, double dt, std::ostream& err);
  /// After Load: plays the time the player was away, if there is any to make up for (see
  /// offline_progress.h), and tells it in a console line; `progress` gets a bar meanwhile
  /// and `onStep` the share done after each step.
  std::optional<AwayReport> CatchUpIfAway(std::ostream* progress, const std::function<void(double)>& onStep = {});

  engine::World& world() { return *_world; }
  /// Null when the options asked for no tally.
  RunStats* stats() { return _stats; }

 private:
  SessionOptions _options;
  std::vector<InputStep> _steps;
  std::optional<SceneFiles> _files;
  std::unique_ptr<engine::World> _world;
  std::optional<InputScriptPlayer> _script;
  std::optional<AutoPlayer> _autoplayer;
  RunStats* _stats = nullptr;
  std::ostream* _console = nullptr;
  std::shared_ptr<Vellmark::ManagerFramework::SessionData> _session;
  // Read at launch, before this run writes its own time.
  std::int64_t _lastSeenAtLaunch = 0;
  void SeeNow();
};

}  // namespace app
