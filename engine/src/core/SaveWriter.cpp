#include "engine/SaveWriter.h"

#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/Files.h"

namespace engine {

namespace {

struct Job {
  std::filesystem::path file;
  std::string text;
};

class Writer {
 public:
  Writer() : thread_([this] { run(); }) {}
  ~Writer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  void write(std::filesystem::path file, std::string text) {
    {
      std::lock_guard lock(mutex_);
      if (!queue_.empty() && queue_.back().file == file)
        queue_.back().text = std::move(text);
      else
        queue_.push_back({std::move(file), std::move(text)});
    }
    wake_.notify_all();
  }

  void waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return queue_.empty() && !busy_; });
  }

  size_t pending() {
    std::lock_guard lock(mutex_);
    return queue_.size() + (busy_ ? 1 : 0);
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and nothing left to write
      Job job = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      lock.unlock();
      Files::writeAtomic(job.file, job.text);  // a failure is reported there, once
      lock.lock();
      busy_ = false;
      if (queue_.empty()) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

// One writer per process, made on first use. A forked child (tests) has no
// copy of the parent's thread, so it makes its own and leaves the parent's
// alone: its lock may have been held at the fork.
std::mutex g_made;
Writer* g_writer = nullptr;
pid_t g_writerPid = 0;

Writer& writer() {
  std::lock_guard lock(g_made);
  if (!g_writer || g_writerPid != ::getpid()) {
    static struct Owner {
      ~Owner() {
        if (g_writer && g_writerPid == ::getpid()) delete g_writer;  // writes what is left, then joins
        g_writer = nullptr;
      }
    } owner;
    g_writer = new Writer();
    g_writerPid = ::getpid();
  }
  return *g_writer;
}

}  // namespace

// The writer of this process if it has made one.
static Writer* existing() {
  std::lock_guard lock(g_made);
  return g_writer && g_writerPid == ::getpid() ? g_writer : nullptr;
}

void SaveWriter::write(std::filesystem::path file, std::string text) { writer().write(std::move(file), std::move(text)); }
void SaveWriter::waitIdle() {
  if (Writer* w = existing()) w->waitIdle();
}
size_t SaveWriter::pending() {
  Writer* w = existing();
  return w ? w->pending() : 0;
}

}  // namespace engine
