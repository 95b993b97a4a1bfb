#pragma once
// Web requests of file:// and http(s):// URLs through libcurl, on a worker
// thread. Poll isDone() from a routine (name the predicate first, see
// Routine.h: auto done = [r] { return r->isDone(); }; co_await WaitUntil{done};).
//
// Redirects are followed on http and https only, at most five times. Every
// failure leaves a reason in error(): a transport error, an HTTP error
// status, a body over the limit, a refused redirect. Destroying a request
// that is still running aborts its transfer at once, so quitting never waits
// for a stalled server.
#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

// Fixed before a transfer starts (its worker thread reads them).
struct WebRequestLimits {
  // Largest body accepted; larger downloads fail.
  size_t maxBytes = 64u << 20;
  // Whole transfer, and connecting.
  long timeoutSeconds = 30;
  long connectTimeoutSeconds = 10;
};

class WebRequest {
 public:
  using Limits = WebRequestLimits;

  ~WebRequest();
  // Starts a GET; the body is kept in memory (or streamed to `toFile` when
  // given, written to a temporary file and renamed over it on success).
  static std::shared_ptr<WebRequest> get(const std::string& url, std::filesystem::path toFile = {}, Limits limits = {});
  // Blocking form for tools and loading code that may wait.
  static std::shared_ptr<WebRequest> fetch(const std::string& url, std::filesystem::path toFile = {}, Limits limits = {});

  bool isDone() const { return done_.load(); }
  // Done without transport error and (for HTTP) status 2xx.
  bool succeeded() const { return isDone() && ok_; }
  long status() const { return status_; }
  const std::string& error() const { return error_; }
  const std::string& body() const { return body_; }
  const std::string& url() const { return url_; }
  const Limits& limits() const { return limits_; }
  void wait();
  // Stops the transfer as soon as the worker notices (within a poll), which
  // then fails with "aborted". Safe from any thread, any number of times.
  void abort();

 private:
  WebRequest() = default;
  void run();
  std::string url_;
  std::filesystem::path toFile_;
  Limits limits_;
  std::string body_;
  std::string error_;
  long status_ = 0;
  bool ok_ = false;
  std::atomic<bool> done_{false};
  std::atomic<bool> abort_{false};
  std::mutex multiMutex_;
  void* multi_ = nullptr;  // the transfer's CURLM while it runs, for abort()
  std::thread thread_;
};

}  // namespace engine
