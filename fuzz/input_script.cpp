// Input scripts as a tester writes them: any text is read or refused with a reason, and a
// script read holds only steps in range and in time order.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/input_script.h"

namespace {

bool InRange(double v, double limit) { return std::isfinite(v) && std::abs(v) <= limit; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const app::ParsedScript script =
      app::ParseInputScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
  if (!script.ok()) return 0;
  double last = 0.0;
  for (const app::InputStep& step : script.steps) {
    if (!InRange(step.at, app::kMaxScriptSeconds) || step.at < last) std::abort();
    last = step.at;
    for (const float v : {step.from.x, step.from.y, step.to.x, step.to.y, step.radius})
      if (!InRange(v, app::kMaxPixels)) std::abort();
    if (!InRange(step.turns, app::kMaxTurns) || !InRange(step.seconds, app::kMaxScriptSeconds)) std::abort();
  }
  return 0;
}
