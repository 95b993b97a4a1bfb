/*
 * Turns the value a coroutine awaits into a recorded wait: the overloads store the kind of wait,
 * plus a resume time, predicate or child where needed, in the RoutineState. None of them resumes
 * the awaiting coroutine. Routine itself owns the coroutine frame and destroys it if its state
 * still holds the handle.
 */
#include "engine/Routine.h"

#include "engine/World.h"

namespace engine {

using P = Routine::promise_type;

P::WaitAwaiter P::await_transform(WaitForSeconds w) {
  state->wait = RoutineState::Wait::Scaled;
  // An absolute deadline on the scaled clock: 2 seconds awaited at time 10 gives 12.
  state->resumeAt = World::current().time().time + double(w.seconds);
  return {};
}
P::WaitAwaiter P::await_transform(WaitForSecondsRealtime w) {
  state->wait = RoutineState::Wait::Realtime;
  state->resumeAt = World::current().time().unscaledTime + double(w.seconds);
  return {};
}
P::WaitAwaiter P::await_transform(NextFrame) {
  state->wait = RoutineState::Wait::Frame;
  return {};
}
P::WaitAwaiter P::await_transform(WaitForFixedUpdate) {
  state->wait = RoutineState::Wait::Fixed;
  return {};
}
P::WaitAwaiter P::await_transform(WaitForEndOfFrame) {
  state->wait = RoutineState::Wait::EndOfFrame;
  return {};
}
P::WaitAwaiter P::await_transform(const WaitUntil& w) {
  state->wait = RoutineState::Wait::Until;
  state->predicate = w.predicate;
  return {};
}
P::WaitAwaiter P::await_transform(const WaitWhile& w) {
  state->wait = RoutineState::Wait::While;
  state->predicate = w.predicate;
  return {};
}
P::WaitAwaiter P::await_transform(Routine child) {
  World& world = World::current();
  // The child starts under the same owner as its parent, and has to be started before its state
  // can be stored below.
  RoutineHandle h = world.startRoutine(state->owner, std::move(child));
  state->child = h.lock();
  state->wait = RoutineState::Wait::Child;
  return {};
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    // A coroutine handle does not free its frame, so the old one must go before state_ is
    // replaced.
    if (state_ && state_->handle) state_->handle.destroy();
    state_ = std::move(other.state_);
  }
  return *this;
}

Routine::~Routine() {
  // Never started: free the coroutine frame here.
  if (state_ && state_->handle) {
    state_->handle.destroy();
    state_->handle = {};
  }
}

}  // namespace engine
