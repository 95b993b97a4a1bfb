#pragma once
// A typed signal for game events (a flag taken, a goal scored, a task done),
// beside the by-name messages and scene events: the listener gets the event's
// own arguments, checked by the compiler.
//
//   engine::Signal<int, const std::string&> goalScored;     // in the match
//   engine::Connection c = match->goalScored.connect([](int team, const std::string& by) { ... });
//   goalScored.emit(1, "Rider 2");
//
// connect() returns a Connection that disconnects when it is destroyed, so a
// component that keeps it as a member stops listening when it goes. Listeners
// may connect and disconnect (themselves or others) while the signal emits: a
// listener disconnected during an emit is not called after that, and one
// connected during an emit is first called on the next. A Connection may
// outlive its signal.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct SlotBase {
  bool alive = true;
  virtual ~SlotBase() = default;
};
}  // namespace detail

class Connection {
 public:
  Connection() = default;
  explicit Connection(std::weak_ptr<detail::SlotBase> slot) : slot_(std::move(slot)) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Connection(Connection&& other) noexcept : slot_(std::move(other.slot_)) { other.slot_.reset(); }
  Connection& operator=(Connection&& other) noexcept {
    if (this != &other) {
      disconnect();
      slot_ = std::move(other.slot_);
      other.slot_.reset();
    }
    return *this;
  }
  ~Connection() { disconnect(); }

  void disconnect() {
    if (auto s = slot_.lock()) s->alive = false;
    slot_.reset();
  }
  bool connected() const {
    auto s = slot_.lock();
    return s && s->alive;
  }
  // Lets the listener stay connected for the signal's whole life.
  void release() { slot_.reset(); }

 private:
  std::weak_ptr<detail::SlotBase> slot_;
};

template <class... Args>
class Signal {
 public:
  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  [[nodiscard]] Connection connect(std::function<void(Args...)> fn) {
    prune();
    auto slot = std::make_shared<Slot>();
    slot->fn = std::move(fn);
    slots_.push_back(slot);
    return Connection(std::weak_ptr<detail::SlotBase>(slot));
  }

  void emit(Args... args) {
    // A snapshot: listeners connected now wait for the next emit, and the
    // list may change under the calls.
    std::vector<std::shared_ptr<Slot>> now = slots_;
    ++emitting_;
    for (auto& s : now)
      if (s->alive) s->fn(args...);
    --emitting_;
    prune();
  }
  void operator()(Args... args) { emit(std::forward<Args>(args)...); }

  // Listeners still connected.
  size_t listenerCount() const {
    size_t n = 0;
    for (auto& s : slots_) n += s->alive ? 1 : 0;
    return n;
  }
  void disconnectAll() {
    for (auto& s : slots_) s->alive = false;
    prune();
  }

 private:
  struct Slot : detail::SlotBase {
    std::function<void(Args...)> fn;
  };
  void prune() {
    if (emitting_ > 0) return;
    std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return !s->alive; });
  }
  std::vector<std::shared_ptr<Slot>> slots_;
  int emitting_ = 0;
};

}  // namespace engine
