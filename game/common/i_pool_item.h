#pragma once
// The side of a pooled object that the pool sees. The object decides itself when it is
// busy and when it is free; the flag lives here so that the pool learns of each change at
// once and finds the earliest free object without asking every busy one.

#include <cstdint>

#include <glm/vec3.hpp>

namespace Game {

namespace detail {
struct PoolList;
}

/// Every pooled object implements this. Implementers derive from it next to their
/// component base and set the flag through `SetIsAvailable`.
class IPoolItem {
 public:
  IPoolItem() = default;
  IPoolItem(const IPoolItem&) = delete;
  IPoolItem& operator=(const IPoolItem&) = delete;
  /// An object destroyed by the engine leaves its pool's list.
  virtual ~IPoolItem();

  /// The object is free and may be handed out.
  bool IsAvailable() const { return _isAvailable; }
  /// Marks the object free (true) or busy (false).
  void SetIsAvailable(bool available);
  /// Moves the object to a world position.
  virtual void SetPosition(glm::vec3 position) = 0;

  // --- pool-internal ---
  detail::PoolList* _PoolList() const { return _pool; }
  void _Join(detail::PoolList* pool, std::uint32_t slot);
  void _Leave() { _pool = nullptr; }

 private:
  detail::PoolList* _pool = nullptr;
  std::uint32_t _slot = 0;
  bool _isAvailable = false;
};

}  // namespace Game
