#include "platform/routine.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/depth_guard.h"
#include "platform/game_object.h"

namespace engine {

void RoutineScheduler::Start(Component& owner, Routine routine, const Time& time) {
  Routine::Handle handle = routine.Release();
  if (!handle) return;
  // Stopped frames are destroyed only once no routine may be running.
  DepthGuard guard(_ticking, [this] { Compact(); });
  _entries.push_back({Ref<Component>(owner), &owner, handle, RoutineWait::None, 0.0, 0, false});
  // The entry may move while the routine runs (it can start others), so address it by index.
  std::size_t index = _entries.size() - 1;
  bool alive = false;
  try {
    alive = Resume(_entries[index], time);
  } catch (...) {
    _entries[index].stopped = true;
    throw;
  }
  if (!alive) _entries[index].stopped = true;
}

bool RoutineScheduler::Resume(Entry& entry, const Time& time) {
  Routine::Handle handle = entry.handle;
  handle.resume();
  auto& promise = handle.promise();
  if (promise.error) {
    std::exception_ptr error = std::exchange(promise.error, nullptr);
    std::rethrow_exception(error);
  }
  if (handle.done()) return false;
  // `entry` may have been invalidated by routines started during the resume.
  for (Entry& e : _entries) {
    if (e.handle != handle) continue;
    e.wait = promise.wait;
    e.frame = time.frameCount;
    e.until = promise.wait == RoutineWait::RealSeconds ? time.realtimeSinceStartup + promise.seconds
                                                      : time.time + promise.seconds;
  }
  return true;
}

void RoutineScheduler::Tick(const Time& time, const std::function<void(const Component&)>& onError) {
  DepthGuard guard(_ticking, [this] { Compact(); });
  // Routines started during this tick wait for the next frame: walk only those present now.
  const std::size_t count = _entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = _entries[i];
    if (e.stopped) continue;
    const Component* owner = e.owner.Get();
    if (!owner || !owner->gameObject().ActiveInHierarchy()) {
      e.stopped = true;
      continue;
    }
    if (time.frameCount <= e.frame) continue;
    bool ready = e.wait == RoutineWait::Seconds       ? time.time >= e.until
                 : e.wait == RoutineWait::RealSeconds ? time.realtimeSinceStartup >= e.until
                                                      : true;
    if (!ready) continue;
    bool alive = false;
    try {
      alive = Resume(e, time);
    } catch (...) {
      _entries[i].stopped = true;
      const Component* failed = _entries[i].owner.Get();
      if (!onError) throw;
      if (failed) onError(*failed);
      continue;
    }
    if (!alive) _entries[i].stopped = true;
  }
}

void RoutineScheduler::StopAll(const Component& owner) {
  for (Entry& e : _entries) {
    if (e.ownerKey == &owner) e.stopped = true;
  }
  if (_ticking == 0) Compact();
}

void RoutineScheduler::Compact() {
  // A stopped frame is destroyed only here, never while it may be running.
  std::erase_if(_entries, [](Entry& e) {
    if (!e.stopped) return false;
    e.handle.destroy();
    return true;
  });
}

void RoutineScheduler::Clear() {
  for (Entry& e : _entries) e.stopped = true;
  Compact();
}

std::size_t RoutineScheduler::Count() const {
  return static_cast<std::size_t>(std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.stopped; }));
}

}  // namespace engine
