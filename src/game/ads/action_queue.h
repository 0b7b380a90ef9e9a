#pragma once
// A main-thread queue of parameterless actions, drained completely once per frame by its owner.
// Each action is taken off before it runs, so actions queued during a drain run in the same
// drain. An action that throws is dropped and ends the drain; the rest run at the next one.
#include <deque>

#include "engine/core/event.h"

namespace game {

class ActionQueue {
 public:
  void Enqueue(engine::Callback action) { actions_.push_back(std::move(action)); }
  bool empty() const { return actions_.empty(); }
  size_t size() const { return actions_.size(); }
  void Drain();

 private:
  std::deque<engine::Callback> actions_;
};

}  // namespace game
