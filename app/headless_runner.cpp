#include "app/headless_runner.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/console.h"
#include "platform/world.h"

namespace app {

int RunHeadless(const HeadlessOptions& options, std::ostream& out) {
  engine::WorldOptions worldOptions;
  worldOptions.dataDir = engine::ResolveDataDir(options.dataDir);
  worldOptions.seed = options.seed;
  engine::World world(worldOptions);
  world.console().AddSink([&out](engine::LogType type, std::string_view text) {
    out << '[' << engine::LogTypeName(type) << "] " << text << '\n';
  });

  std::int64_t frames = options.frames.value_or(0);
  if (!options.frames) {
    double seconds = options.seconds.value_or(10.0);
    frames = static_cast<std::int64_t>(std::ceil(seconds / options.fixedDt - 1e-9));
  }
  for (std::int64_t i = 0; i < frames && !world.QuitRequested(); ++i) {
    world.Step(static_cast<float>(options.fixedDt));
  }

  nlohmann::ordered_json summary;
  summary["frames"] = world.time().frameCount;
  summary["seconds"] = world.time().unscaledTime;
  world.Shutdown();
  out << summary.dump() << std::endl;
  return 0;
}

}  // namespace app
