// Split of World.cpp: routines (coroutines) and delayed calls by name.
#include <algorithm>
#include <cassert>
#include <chrono>
#include <future>

#include "WorldInternal.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/SceneLoader.h"
#include "engine/World.h"

namespace engine {

// ---- routines and invokes -------------------------------------------------

RoutineHandle World::startRoutine(Behaviour* owner, Routine routine) {
  // Takes over the coroutine and runs it at once, up to its first suspension. A null owner is
  // allowed and ties the routine to no behaviour.
  if (!routine.valid()) return {};
  auto st = routine.release();
  if (owner && (!owner->gameObject() || !owner->gameObject()->activeInHierarchy())) {
    Log::error("Core", "startCoroutine on inactive object '", owner ? owner->name() : "", "' ignored");
    // release() handed the coroutine frame to this function, so refusing the routine means
    // destroying the frame here.
    st->handle.destroy();
    st->handle = {};
    return {};
  }
  st->owner = owner;
  // The token tells whether the owner still exists; resumeRoutines checks it before it resumes the
  // routine.
  st->ownerLife = owner ? owner->lifeToken() : std::weak_ptr<void>{};
  st->id = nextRoutineId_++;
  st->frameStarted = time_.frameCount;
  // Listed before the first resume, so that a stopRoutinesOf from inside the routine finds it.
  routines_.push_back(st);
  resumeRoutine(st);
  return RoutineHandle(st);
}

void World::resumeRoutine(const std::shared_ptr<RoutineState>& r) {
  if (r->done || r->stopped || !r->handle) return;
  // Keeps the frame from being destroyed while its code is on the stack.
  r->running = true;
  // A suspension that sets no wait of its own leaves None, which resumeRoutines treats as waiting
  // for the next frame.
  r->wait = RoutineState::Wait::None;
  r->handle.resume();
  r->running = false;
  if (r->error) {
    // Rethrown only to get at the message. The exception goes no further: the routine counts as
    // done and the others carry on.
    try {
      std::rethrow_exception(r->error);
    } catch (const std::exception& e) {
      Log::error("Core", "routine of '", r->owner ? r->owner->name() : "", "' failed: ", e.what());
    } catch (...) {
      Log::error("Core", "routine failed with an unknown exception");
    }
    r->error = nullptr;
    r->done = true;
  }
  // Makes a frame wait last until a later frame: resumed in frame 7, the test 7 < 7 fails, and it
  // goes on in frame 8.
  r->frameStarted = time_.frameCount;
}

void World::stopRoutine(const RoutineHandle& handle) {
  if (auto s = handle.lock()) {
    // Only marks the routine, so one may stop itself; the sweep in resumeRoutines frees the frame
    // later. The direct child is stopped with it.
    s->stopped = true;
    if (s->child) s->child->stopped = true;
  }
}

void World::stopRoutinesOf(const Behaviour* owner) {
  // Marking leaves routines_ unchanged, so callbacks may call this while the list is in use.
  for (auto& r : routines_)
    if (r->owner == owner) r->stopped = true;
}

void World::resumeRoutines(RoutineState::Wait kind) {
  // Snapshot: resumed routines may start others.
  std::vector<std::shared_ptr<RoutineState>> list = routines_;
  // Routines started during this pass are not in the copy and wait for a later call. The shared
  // pointers keep each state alive until the loop ends.
  for (auto& r : list) {
    if (r->done || r->stopped) continue;
    if (r->owner && r->ownerLife.expired()) {
      r->stopped = true;
      continue;
    }
    bool go = false;
    switch (r->wait) {
      case RoutineState::Wait::None: go = kind == RoutineState::Wait::Frame && r->frameStarted < time_.frameCount; break;
      // Scaled waits stand still when the time scale is 0, while Realtime waits go on.
      case RoutineState::Wait::Scaled: go = kind == RoutineState::Wait::Frame && time_.time >= r->resumeAt - 1e-9; break;
      case RoutineState::Wait::Realtime:
        go = kind == RoutineState::Wait::Frame && time_.unscaledTime >= r->resumeAt - 1e-9;
        break;
      case RoutineState::Wait::Frame: go = kind == RoutineState::Wait::Frame && r->frameStarted < time_.frameCount; break;
      case RoutineState::Wait::Fixed: go = kind == RoutineState::Wait::Fixed; break;
      case RoutineState::Wait::EndOfFrame: go = kind == RoutineState::Wait::EndOfFrame; break;
      // The kind is tested first, so a predicate is polled only in the Frame pass.
      case RoutineState::Wait::Until: go = kind == RoutineState::Wait::Frame && r->predicate && r->predicate(); break;
      case RoutineState::Wait::While: go = kind == RoutineState::Wait::Frame && !(r->predicate && r->predicate()); break;
      case RoutineState::Wait::Child:
        // There is no kind test here: the parent goes on in the first pass of any kind that finds
        // the child finished or stopped.
        go = !r->child || r->child->done || r->child->stopped;
        break;
      case RoutineState::Wait::Done: break;
    }
    if (go) resumeRoutine(r);
  }
  // Drop finished routines and free their frames.
  auto it = std::remove_if(routines_.begin(), routines_.end(), [](const std::shared_ptr<RoutineState>& r) {
    if ((r->done || r->stopped) && !r->running) {
      if (r->handle) r->handle.destroy();
      r->handle = {};
      // A stopped routine becomes done as well, so whoever still holds the state sees it as
      // finished.
      r->done = true;
      return true;
    }
    return false;
  });
  routines_.erase(it, routines_.end());
}

void World::addInvoke(Behaviour* target, std::string method, float delay, float repeat) {
  if (!target) return;
  // The name is checked now, so a wrong one is reported where it was asked for and not when it
  // falls due.
  const MethodInfo* m = target->typeInfo().findMethod(method);
  if (!m) {
    Log::error("Core", "Invoke: ", target->typeName(), " has no callable method '", method, "'");
    return;
  }
  // A negative delay counts as 0. A negative repeat means a single call, and the order number
  // settles ties between equal times.
  invokes_.push_back({Ref<Behaviour>(target), std::move(method), time_.time + std::max(0.f, delay), repeat, nextInvokeOrder_++});
}

void World::cancelInvokes(const Behaviour* target, std::string_view method) {
  std::erase_if(invokes_, [&](const InvokeEntry& e) {
    // An empty method name matches every call queued for the target.
    return e.target.get() == target && (method.empty() || e.method == method);
  });
}

bool World::hasInvoke(const Behaviour* target, std::string_view method) const {
  for (auto& e : invokes_)
    if (e.target.get() == target && (method.empty() || e.method == method)) return true;
  return false;
}

void World::runInvokes() {
  std::erase_if(invokes_, [](const InvokeEntry& e) { return !e.target; });
  // Due calls in time order; repeating ones may fire several times in a long frame.
  for (int guard = 0; guard < 10000; ++guard) {
    // The earliest due entry is searched for afresh each time, because the method just called may
    // have added or cancelled entries. Anything beyond 10000 calls stays due for the next frame.
    InvokeEntry* next = nullptr;
    for (auto& e : invokes_)
      if (e.target && e.at <= time_.time + 1e-9 && (!next || e.at < next->at || (e.at == next->at && e.order < next->order)))
        next = &e;
    if (!next) break;
    // Copied because callMethod may change invokes_ and leave next dangling.
    Ref<Behaviour> target = next->target;
    std::string method = next->method;
    if (next->repeat < 0) {
      // A single call is cleared before it runs, so hasInvoke no longer counts it from inside the
      // method.
      next->target = nullptr;
    } else {
      // Counted from the due time, not from now: an entry due at 1.25 with repeat 0.25 fires twice
      // at time 1.6 and is next due at 1.75. The minimum advance keeps tiny repeats from looping
      // almost endlessly, and while time stands still it is a full second.
      next->at += std::max(next->repeat, time_.deltaTime > 0 ? 1e-4f : 1.f);
      // A repeat of 0 lands just past the due test, so it fires once now and again when time has
      // moved on.
      if (next->repeat == 0) next->at = time_.time + 1e-6;
    }
    if (Behaviour* b = target.get()) callMethod(*b, method);
    std::erase_if(invokes_, [](const InvokeEntry& e) { return !e.target; });
  }
}

}  // namespace engine
