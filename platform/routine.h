#pragma once
// Routines: C++20 coroutines started on a component that wait a frame or some seconds.
//
//   engine::Routine Blink(Light& light) {
//     co_await engine::WaitForSeconds{0.5f};
//     light.SetOn(false);
//   }
//   StartRoutine(Blink(*this));
//
// A routine runs at once up to its first wait, then resumes after the frame's updates.
// It stops when its component is destroyed or its game object is deactivated.

#if __has_include(<coroutine>)
#include <coroutine>
#else
// libc++ before 15 (the web build's) has the C++20 coroutine types under std::experimental only.
#include <experimental/coroutine>
#endif
#include <functional>
#include <exception>
#include <utility>
#include <vector>

#include "platform/ref.h"
#include "platform/time.h"

namespace engine {

#if __has_include(<coroutine>)
namespace coro = std;
#else
namespace coro = std::experimental;
#endif

class Component;

enum class RoutineWait { None, NextFrame, Seconds, RealSeconds };

/// The owning handle of one coroutine frame; move it into `Component::StartRoutine`.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait = RoutineWait::None;
    float seconds = 0.0f;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      _handle = std::exchange(other._handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  Handle Release() { return std::exchange(_handle, {}); }

 private:
  explicit Routine(Handle handle) : _handle(handle) {}
  void Reset() {
    if (_handle) _handle.destroy();
    _handle = {};
  }
  Handle _handle;
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = wait;
    h.promise().seconds = seconds;
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Resume on the next frame.
struct NextFrame {
  detail::WaitAwaiter operator co_await() const noexcept { return {RoutineWait::NextFrame, 0.0f}; }
};
/// Resume once `seconds` of scaled time have passed, no earlier than the next frame.
struct WaitForSeconds {
  float seconds;
  detail::WaitAwaiter operator co_await() const noexcept { return {RoutineWait::Seconds, seconds}; }
};
/// Resume once `seconds` of real time have passed, no earlier than the next frame.
struct WaitForSecondsRealtime {
  float seconds;
  detail::WaitAwaiter operator co_await() const noexcept { return {RoutineWait::RealSeconds, seconds}; }
};

/// Runs the routines of one world. Owned by the world.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler() { Clear(); }

  /// Runs `routine` up to its first wait and keeps it if it is not finished.
  void Start(Component& owner, Routine routine, const Time& time);
  /// Resumes every routine whose wait is over; called once per frame. A routine that throws
  /// is stopped; `onError` (called inside the handler, so it may rethrow to read the
  /// exception) hears of it and the others go on. Without one, the exception propagates.
  void Tick(const Time& time, const std::function<void(const Component&)>& onError = {});
  /// Stops every routine of `owner` (destroyed or deactivated).
  void StopAll(const Component& owner);
  void Clear();
  std::size_t Count() const;

 private:
  struct Entry {
    Ref<Component> owner;
    const Component* ownerKey;
    Routine::Handle handle;
    RoutineWait wait;
    double until;
    std::int64_t frame;
    bool stopped;
  };
  // Resumes once; returns false when the routine is finished.
  bool Resume(Entry& entry, const Time& time);
  void Compact();

  std::vector<Entry> _entries;
  int _ticking = 0;
};

}  // namespace engine
