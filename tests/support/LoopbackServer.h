#pragma once
// A tiny HTTP/1.0 server for tests: listens on 127.0.0.1 only and stops by
// itself after its lifetime (or when destroyed), so a test can never leave it
// running. A path answers from a table: a status and body (optionally cut
// short, as a broken download), a whole raw reply (redirects, odd statuses),
// or a stall (the connection is taken and never answered).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LoopbackServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    // Close after sending this many body bytes (a broken download).
    size_t truncateAt = std::string::npos;
  };

  explicit LoopbackServer(std::chrono::seconds lifetime = std::chrono::seconds(60)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 16);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    deadline_ = std::chrono::steady_clock::now() + lifetime;
    thread_ = std::thread([this] { run(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int c : held_) ::close(c);
    ::close(fd_);
  }

  std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // GETs of `path` answer `r` (with a Content-Length of the whole body).
  void set(const std::string& path, Reply r) {
    std::string head = "HTTP/1.0 " + std::to_string(r.status) + " X\r\nContent-Length: " + std::to_string(r.body.size()) +
                       "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    reply(path, head + (r.truncateAt < r.body.size() ? r.body.substr(0, r.truncateAt) : r.body));
  }
  // The whole reply (status line, headers, body) for GETs of `path`.
  void reply(const std::string& path, std::string raw) {
    std::lock_guard<std::mutex> l(m_);
    routes_[path] = std::move(raw);
  }
  // Requests of this path are read and never answered.
  void stall(const std::string& path) {
    std::lock_guard<std::mutex> l(m_);
    stalled_[path] = true;
  }
  // Requests read so far for `path`.
  int requests(const std::string& path) {
    std::lock_guard<std::mutex> l(m_);
    return hits_[path];
  }
  int stalledConnections() const { return stalledCount_.load(); }
  // Connections taken so far (counted when accepted, before the request is read).
  int connections() const { return accepted_.load(); }

  static std::string status(int code, const std::string& body = "") {
    return "HTTP/1.0 " + std::to_string(code) + " X\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  }
  static std::string redirect(const std::string& location) {
    return "HTTP/1.0 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
  }

 private:
  void run() {
    while (!stop_ && std::chrono::steady_clock::now() < deadline_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      ++accepted_;
      serve(c);
    }
  }
  void serve(int c) {
    std::string req;
    char buf[2048];
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (req.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      req.append(buf, static_cast<size_t>(n));
    }
    std::string path;
    if (auto sp = req.find(' '); sp != std::string::npos) path = req.substr(sp + 1, req.find(' ', sp + 1) - sp - 1);
    std::string answer;
    {
      std::lock_guard<std::mutex> l(m_);
      ++hits_[path];
      if (stalled_.count(path)) {
        held_.push_back(c);  // kept open, never answered, closed at the end
        ++stalledCount_;
        return;
      }
      auto it = routes_.find(path);
      answer = it == routes_.end() ? status(404, "not found") : it->second;
    }
    sendAll(c, answer);
    ::close(c);
  }
  static void sendAll(int c, const std::string& s) {
    size_t off = 0;
    while (off < s.size()) {
      ssize_t n = ::send(c, s.data() + off, s.size() - off, MSG_NOSIGNAL);
      if (n <= 0) return;
      off += static_cast<size_t>(n);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::chrono::steady_clock::time_point deadline_;
  std::atomic<bool> stop_{false};
  std::atomic<int> stalledCount_{0};
  std::atomic<int> accepted_{0};
  std::mutex m_;
  std::map<std::string, std::string> routes_;
  std::map<std::string, bool> stalled_;
  std::map<std::string, int> hits_;
  std::vector<int> held_;
  std::thread thread_;
};

// A loopback port that refuses every connection: bound, never listening.
// It stays bound while the object lives, so no server started meanwhile (by
// a test running beside this one) can be given the same port, as it could a
// port that was bound and closed again.
class RefusingPort {
 public:
  RefusingPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~RefusingPort() { ::close(fd_); }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace testing_support
