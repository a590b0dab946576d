#pragma once
// Counts how deeply a kind of call is nested, for as long as the guard lives; the engine
// uses such counts to hold back work (frees, compaction, loads) until the outermost call
// returns. The optional action runs when the outermost guard goes, also on an exception.

namespace engine {

struct NoAction {
  void operator()() const {}
};

template <class OnOutermostExit = NoAction>
class DepthGuard {
 public:
  explicit DepthGuard(int& depth, OnOutermostExit onOutermostExit = {})
      : _depth(depth), _onOutermostExit(onOutermostExit) {
    ++_depth;
  }
  ~DepthGuard() {
    if (--_depth == 0) _onOutermostExit();
  }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& _depth;
  OnOutermostExit _onOutermostExit;
};

}  // namespace engine
