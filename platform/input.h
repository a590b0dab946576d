#pragma once
// Pointer, touch and key state of the current frame. A front end, a test or an input
// script feeds the next state; the world latches it at the start of each frame and the
// "went down" / "went up" edges come from comparing it with the previous frame.

#include <bitset>
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

enum class Key : unsigned char {
  None, Escape, Space, Enter, Left, Right, Up, Down,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  S,
  Count
};

/// "F9" -> Key::F9; empty when the name is unknown.
std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

class Input {
 public:
  // --- read by the game (this frame) ---
  /// The primary pointer (first touch or left mouse button) went down this frame.
  bool PointerDown() const { return _pressed && !_wasPressed; }
  bool PointerHeld() const { return _pressed; }
  bool PointerUp() const { return !_pressed && _wasPressed; }
  /// Screen position in pixels, origin bottom-left.
  glm::vec2 PointerPosition() const { return _position; }
  int TouchCount() const { return _touchCount; }
  /// The key went down this frame (or was tapped for this frame).
  bool KeyDown(Key key) const { return _keysDown.test(Bit(key)); }
  /// The key is down this frame.
  bool KeyHeld(Key key) const { return _keysHeld.test(Bit(key)); }
  /// The key was down last frame and is not now.
  bool KeyUp(Key key) const { return !_keysHeld.test(Bit(key)) && _keysWereHeld.test(Bit(key)); }
  bool MultiTouchEnabled() const { return _multiTouchEnabled; }
  void SetMultiTouchEnabled(bool enabled) { _multiTouchEnabled = enabled; }

  // --- written by the feeder (takes effect at the next frame) ---
  /// The primary pointer's state for the next frame.
  void FeedPointer(bool pressed, glm::vec2 position);
  /// How many touches are down, the primary one included; like the pointer, it holds until
  /// fed again. Never fed, the count follows the primary pointer (0 or 1).
  void FeedTouchCount(int count) { _nextTouchCount = count; }
  /// A key press for the next frame only: down then, released in the frame after.
  void FeedKeyDown(Key key) { _nextKeyTaps.set(Bit(key)); }
  /// Whether a key is held from the next frame on; like the pointer, it holds until fed again.
  void FeedKey(Key key, bool held) { _nextKeysHeld.set(Bit(key), held); }

  /// Latches the fed state as this frame's; called by the world at the start of a frame.
  void _BeginFrame();

 private:
  using KeySet = std::bitset<static_cast<std::size_t>(Key::Count)>;
  static constexpr std::size_t Bit(Key key) { return static_cast<std::size_t>(key); }

  bool _pressed = false;
  bool _wasPressed = false;
  glm::vec2 _position{0.0f};
  int _touchCount = 0;
  KeySet _keysHeld;      // this frame
  KeySet _keysWereHeld;  // the frame before
  KeySet _keysDown;      // went down this frame, taps included
  bool _multiTouchEnabled = true;

  bool _nextPressed = false;
  glm::vec2 _nextPosition{0.0f};
  std::optional<int> _nextTouchCount;
  KeySet _nextKeysHeld;
  KeySet _nextKeyTaps;
};

}  // namespace engine
