#pragma once
// A notification with listeners keyed by their owner, so the owner can remove its own.

#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  /// Adds `handler` under `key` (usually the listening object).
  void Connect(const void* key, Handler handler) { _listeners.push_back({key, std::move(handler)}); }
  /// Removes every handler added under `key`.
  void Disconnect(const void* key) {
    std::erase_if(_listeners, [key](const Listener& l) { return l.key == key; });
  }
  bool IsConnected(const void* key) const {
    for (const Listener& l : _listeners) {
      if (l.key == key) return true;
    }
    return false;
  }
  /// Calls the listeners present when the call starts; a listener may connect or disconnect
  /// (itself too). The signal must outlive the call.
  void Emit(Args... args) const {
    // The copy reuses the buffer of the last call; a call inside a call makes its own.
    std::vector<Listener> snapshot = std::move(_spare);
    snapshot.assign(_listeners.begin(), _listeners.end());
    for (const Listener& l : snapshot) l.handler(args...);
    snapshot.clear();
    _spare = std::move(snapshot);
  }
  std::size_t Count() const { return _listeners.size(); }

 private:
  struct Listener {
    const void* key;
    Handler handler;
  };
  std::vector<Listener> _listeners;
  mutable std::vector<Listener> _spare;
};

}  // namespace engine
