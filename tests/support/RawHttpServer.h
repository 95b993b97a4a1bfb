#pragma once
// A loopback-only HTTP server for tests that need answers the ordinary test
// server cannot give: whole raw replies per path (redirects, odd statuses),
// or a stall (accept the connection and never answer). It stops by itself
// after its lifetime, so a test can never leave it running.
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

class RawHttpServer {
 public:
  explicit RawHttpServer(std::chrono::seconds lifetime = std::chrono::seconds(30)) {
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
  ~RawHttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int c : held_) ::close(c);
    ::close(fd_);
  }

  std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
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
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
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
      if (stalled_.count(path)) {
        held_.push_back(c);  // kept open, never answered, closed at the end
        ++stalledCount_;
        return;
      }
      auto it = routes_.find(path);
      answer = it == routes_.end() ? status(404) : it->second;
    }
    ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
    ::close(c);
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
  std::vector<int> held_;
  std::thread thread_;
};

}  // namespace testing_support
