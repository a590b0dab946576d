#pragma once
// A clickable element: the event system clicks it on a press and release over it.

#include <functional>

#include "platform/component.h"
#include "platform/signal.h"

namespace engine {

/// Listeners run when the button is clicked. The event system clicks only an interactable,
/// active and enabled button whose object has a RectTransform (see EventSystem).
class Button : public Component {
 public:
  bool interactable = true;

  template <class V>
  void EditorFields(V& v) {
    v("interactable", interactable);
  }

  /// Adds `listener` under `key` (usually the listening object).
  void AddListener(const void* key, std::function<void()> listener) { _onClick.Connect(key, std::move(listener)); }
  /// Removes every listener added under `key`.
  void RemoveListener(const void* key) { _onClick.Disconnect(key); }
  std::size_t ListenerCount() const { return _onClick.Count(); }
  /// Runs the listeners now, whatever the state of the button (the scripted form of a click).
  void Click() { _onClick.Emit(); }

 private:
  Signal<> _onClick;
};

}  // namespace engine
