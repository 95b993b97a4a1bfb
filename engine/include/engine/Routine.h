#pragma once
// Timed routines: C++20 coroutines that run across frames. A routine is a
// function returning Routine that uses co_await on one of the waits below.
// Start one with Behaviour::startCoroutine; it runs at once up to its first
// wait, and then resumes after the frame's Update. Routines stop when their
// owner object is deactivated or destroyed, or by stopCoroutine.
//
// Write routines as member functions or free functions taking parameters by
// value; a capturing lambda's captures do not outlive the lambda object.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

class Behaviour;

// Waits in scaled game time (held while the time scale is 0).
struct WaitForSeconds {
  float seconds;
};
// Waits in real time, whatever the time scale.
struct WaitForSecondsRealtime {
  float seconds;
};
// Resumes on the next frame.
struct NextFrame {};
// Resumes after the next fixed step.
struct WaitForFixedUpdate {};
// Resumes at the end of the frame, after rendering.
struct WaitForEndOfFrame {};
// Resumes on the first frame on which the predicate holds.
//
// GCC 12 destroys a lambda temporary twice when it is written inside a
// co_await expression, so a lambda that captures anything with a destructor
// (a shared_ptr, a string) must be named first:
//   auto ready = [request] { return request->isDone(); };
//   co_await WaitUntil{ready};
// The constructor takes the callable itself so no std::function temporary
// appears in the co_await expression either.
struct WaitUntil {
  template <class F>
  WaitUntil(F f) : predicate(std::move(f)) {}
  std::function<bool()> predicate;
};
struct WaitWhile {
  template <class F>
  WaitWhile(F f) : predicate(std::move(f)) {}
  std::function<bool()> predicate;
};

class Routine;

// The scheduler's view of one running routine.
struct RoutineState {
  enum class Wait { None, Scaled, Realtime, Frame, Fixed, EndOfFrame, Until, While, Child, Done };
  std::coroutine_handle<> handle;
  Wait wait = Wait::None;
  double resumeAt = 0;
  int frameStarted = 0;
  std::function<bool()> predicate;
  std::shared_ptr<RoutineState> child;
  bool done = false;
  bool stopped = false;
  bool running = false;
  uint64_t id = 0;
  Behaviour* owner = nullptr;
  std::weak_ptr<void> ownerLife;
  std::exception_ptr error;
};

class Routine {
 public:
  struct promise_type {
    std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();

    Routine get_return_object() {
      state->handle = std::coroutine_handle<promise_type>::from_promise(*this);
      return Routine(state);
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        h.promise().state->done = true;
        h.promise().state->wait = RoutineState::Wait::Done;
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { state->error = std::current_exception(); }

    struct WaitAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) noexcept {}
      void await_resume() noexcept {}
    };
    WaitAwaiter await_transform(WaitForSeconds w);
    WaitAwaiter await_transform(WaitForSecondsRealtime w);
    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(WaitForFixedUpdate);
    WaitAwaiter await_transform(WaitForEndOfFrame);
    // By reference, copying the predicate out: the temporary stays the
    // caller's to destroy.
    WaitAwaiter await_transform(const WaitUntil& w);
    WaitAwaiter await_transform(const WaitWhile& w);
    // Starts the child routine now (with the same owner) and waits for it.
    WaitAwaiter await_transform(Routine child);
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : state_(std::move(other.state_)) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  std::shared_ptr<RoutineState> release() { return std::move(state_); }
  bool valid() const { return state_ != nullptr; }

 private:
  explicit Routine(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  std::shared_ptr<RoutineState> state_;
};

// What startCoroutine returns; keeps nothing alive.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool running() const {
    auto s = state_.lock();
    return s && !s->done && !s->stopped;
  }
  std::shared_ptr<RoutineState> lock() const { return state_.lock(); }

 private:
  std::weak_ptr<RoutineState> state_;
};

}  // namespace engine
