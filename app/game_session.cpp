/*
 * Carries one play from files to frames: ReadFiles comes first, then OpenWorld, Load and, if
 * wanted, CatchUpIfAway, and after that one Step per frame. The scene files and the script player
 * outlive a world, while the world and what hangs on it are remade when the game asks to relaunch.
 * A reference from world() is therefore stale after a Step that relaunched.
 */
#include "app/game_session.h"

#include <fmt/format.h>

#include "app/asset_validation.h"
#include "app/component_registry.h"
#include "app/run_reporter.h"
#include "game/common/fast_forward.h"
#include "platform/console.h"
#include "platform/settings_store.h"
#include "platform/wall_clock.h"

namespace app {

// The scene is read with the database and adds to `_errors`, so both must stay declared before
// `_scene`: members are built in that order.
SceneFiles::SceneFiles(const std::filesystem::path& assetDir)
    : _database(assetDir, GameTypes()), _scene(LoadCheckedScene(_database, kMainScene, _errors)) {}

bool SceneFiles::ReportFaults(std::ostream& err) const {
  bool any = false;
  for (const engine::SceneErrors* list : {&_database.Errors(), &_errors}) {
    for (const engine::SceneError& fault : *list) {
      err << "error: " << fault.Text() << '\n';
      any = true;
    }
  }
  // A missing scene with no recorded fault still gets a line, so a failed read is not silent.
  if (!any && !_scene) {
    err << "error: " << kMainScene << " cannot be loaded from " << ShortName(_database.Root().string()) << '\n';
    any = true;
  }
  return any;
}

GameSession::GameSession(SessionOptions options) : _options(std::move(options)) {}

// Members are destroyed in reverse order, so the world goes before the files whose templates it
// uses.
GameSession::~GameSession() = default;

bool GameSession::ReadFiles(std::ostream& err) {
  if (_options.inputScript && !LoadInputScript(*_options.inputScript, _steps, err)) return false;
  _files.emplace(_options.assetDir);
  if (!_files->Scene()) {
    _files->ReportFaults(err);
    return false;
  }
  return true;
}

engine::World& GameSession::OpenWorld(std::ostream* console) {
  engine::WorldOptions worldOptions;
  worldOptions.dataDir = _options.dataDir;
  worldOptions.assetDir = _options.assetDir;
  worldOptions.seed = _options.seed;
  // Kept so that a relaunch in Step can give the next world the same output.
  _console = console;
  engine::Console::Sink sink;
  if (console) {
    sink = [console](engine::LogType type, std::string_view text) {
      *console << '[' << engine::LogTypeName(type) << "] " << text << '\n';
    };
  }
  _world = std::make_unique<engine::World>(worldOptions, std::move(sink));
  // The flag belongs to the world's own service, so it is set again on each new world, before its
  // scene loads.
  if (_options.unseen) _world->Service<Game::FastForward>().unseen = true;
  return *_world;
}

bool GameSession::Load(std::ostream& err) {
  _world->LoadScene(*_files->Scene());
  // Asked after LoadScene because building the scene can add faults to the lists.
  if (_files->ReportFaults(err)) return false;
  if (_options.reportStatus) _world->CreateObject("RunReporter").AddComponent<RunReporter>();
  if (_options.tally) _stats = &_world->CreateObject("RunStats").AddComponent<RunStats>();
  if (_options.autoplay) _autoplayer.emplace();
  // Made on the first load only: `_steps` is moved out here, and a relaunch must go on from the
  // step reached.
  if (!_script) _script.emplace(std::move(_steps));
  if (_options.attach) _options.attach(*_world);
  using Vellmark::ManagerFramework::SessionData;
  _session = SessionData::Get();
  if (!_session) {
    _session = SessionData::New();
    if (!_session->Register(*_world)) _world->console().Error("SessionData: cannot register the record");
  }
  _session->Load();
  // SeeNow overwrites the stored time during play, so CatchUpIfAway measures the absence from this
  // copy.
  _lastSeenAtLaunch = _session->lastSeenUnixSeconds;
  return true;
}

// The last-seen time goes out with the store's regular saves; a clock set back leaves it
// where it was, so setting the clock forward again earns nothing.
void GameSession::SeeNow() {
  if (!_session) return;
  const std::int64_t now = engine::UnixSecondsNow();
  // Equal times return too, so frames within the same second store the time once.
  if (now <= _session->lastSeenUnixSeconds) return;
  _session->lastSeenUnixSeconds = now;
  _session->Save();
}

std::optional<AwayReport> GameSession::CatchUpIfAway(std::ostream* progress,
                                                     const std::function<void(double)>& onStep) {
  if (!_options.offlineProgress) return std::nullopt;
  std::optional<double> seconds =
      SecondsToCatchUp(*_world, _lastSeenAtLaunch, engine::UnixSecondsNow(), _options.away);
  if (!seconds) return std::nullopt;
  AwayReport report = CatchUp(*_world, *seconds, progress, onStep);
  _world->console().Log(fmt::format("While you were away ({}): {:.2f} money earned, {} blocks broken, {} layers "
                                    "cleared, {} levels won",
                                    AwayText(report.seconds), report.money, report.minesBroken, report.layersCompleted,
                                    report.levelsWon));
  // Moves the last-seen time past the absence just played and asks for a save, so that the next
  // launch does not count it again.
  SeeNow();
  _world->settings().SaveAtFrameEnd();
  return report;
}

bool GameSession::Step(double frameStart, double dt, std::ostream& err) {
  if (std::optional<std::string> problem = _script->Feed(*_world, frameStart, dt)) {
    err << "error: " << ShortName(_options.inputScript->string()) << ": " << *problem << '\n';
    return false;
  }
  if (_autoplayer) _autoplayer->Feed(*_world, frameStart, dt);
  _world->Step(static_cast<float>(dt));
  SeeNow();
  if (!_world->RelaunchRequested()) return true;
  _world->Shutdown();
  // Freed before OpenWorld, whose assignment would otherwise build the new world while the old one
  // still exists.
  _world.reset();
  OpenWorld(_console);
  if (_options.prepare && !_options.prepare(*_world)) return false;
  return Load(err);
}

}  // namespace app
