#pragma once
// Counts how deeply a kind of call is nested, for as long as the guard lives; the engine
// uses such counts to hold back work (frees, loads) until the outermost call returns.

namespace engine {

class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : _depth(depth) { ++_depth; }
  ~DepthGuard() { --_depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& _depth;
};

}  // namespace engine
