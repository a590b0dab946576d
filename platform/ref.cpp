#include "platform/ref.h"

namespace engine {

namespace {
std::uint64_t NextInstanceId() {
  // Main thread only; a plain counter keeps ids deterministic across runs.
  static std::uint64_t next = 0;
  return ++next;
}
}  // namespace

Object::Object() : _anchor(std::make_shared<ObjectAnchor>(ObjectAnchor{this})), _instanceId(NextInstanceId()) {}

Object::~Object() { _anchor->object = nullptr; }

}  // namespace engine
