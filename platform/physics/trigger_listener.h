#pragma once
// The interface through which components hear their object's trigger contacts.

namespace engine {

class Collider;

/// Implemented by a component (beside `Component`) to hear trigger contacts of the colliders
/// on its own object. `other` is the collider on the other side of the contact.
class TriggerListener {
 public:
  /// The contact began during the last fixed step.
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  /// The contact ended during the last fixed step, or `other` was disabled or hidden.
  virtual void OnTriggerExit(Collider& other) { (void)other; }

 protected:
  TriggerListener() = default;
  ~TriggerListener() = default;
};

}  // namespace engine
