#pragma once
// Web requests of file:// and http(s):// URLs through libcurl, on a worker
// thread. Poll isDone() from a routine (name the predicate first, see
// Routine.h: auto done = [r] { return r->isDone(); }; co_await WaitUntil{done};).
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace engine {

class WebRequest {
 public:
  ~WebRequest();
  // Starts a GET; the body is kept in memory (or streamed to `toFile` when
  // given, written to a temporary file and renamed over it on success).
  static std::shared_ptr<WebRequest> get(const std::string& url, std::filesystem::path toFile = {});
  // Blocking form for tools and loading code that may wait.
  static std::shared_ptr<WebRequest> fetch(const std::string& url, std::filesystem::path toFile = {});

  bool isDone() const { return done_.load(); }
  // Done without transport error and (for HTTP) status 2xx.
  bool succeeded() const { return isDone() && ok_; }
  long status() const { return status_; }
  const std::string& error() const { return error_; }
  const std::string& body() const { return body_; }
  const std::string& url() const { return url_; }
  void wait();

  // Largest body accepted; larger downloads fail.
  size_t maxBytes = 64u << 20;
  long timeoutSeconds = 30;

 private:
  void run();
  std::string url_;
  std::filesystem::path toFile_;
  std::string body_;
  std::string error_;
  long status_ = 0;
  bool ok_ = false;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace engine
