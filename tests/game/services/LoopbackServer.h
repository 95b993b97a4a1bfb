/*
 * The constructor binds and listens before it starts one background thread, so url() names a
 * reachable port as soon as construction returns. That thread waits for connections and handles
 * them one at a time: it reads a request, looks the path up and sends the reply. The test's thread
 * fills routes_ and reads hits_ while the server runs, so both maps are touched only under m_. The
 * other fields the thread reads are set before it starts, except stop_, which is atomic.
 */
#pragma once
// A tiny HTTP/1.0 server for tests: listens on 127.0.0.1 only, answers GETs
// from a table of paths, and stops by itself after a deadline (or when
// destroyed), so a test can never leave it running.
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
    // Port 0 lets the kernel choose a free port, so parallel tests don't collide; getsockname()
    // below reads the choice back.
    a.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 8);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    deadline_ = std::chrono::steady_clock::now() + lifetime;
    thread_ = std::thread([this] { run(); });
  }
  ~LoopbackServer() {
    // The order matters: the thread must see stop_ and be joined before fd_ is closed, or it could
    // poll a descriptor number that has been reused.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }

  std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  void set(const std::string& path, Reply r) {
    std::lock_guard<std::mutex> l(m_);
    routes_[path] = std::move(r);
  }
  int requests(const std::string& path) {
    std::lock_guard<std::mutex> l(m_);
    // operator[] adds a zero for a path that was not requested, which is why this method is not
    // const.
    return hits_[path];
  }

 private:
  void run() {
    while (!stop_ && std::chrono::steady_clock::now() < deadline_) {
      pollfd p{fd_, POLLIN, 0};
      // The 50 ms timeout bounds how long an idle server takes to notice stop_ or the deadline.
      if (::poll(&p, 1, 50) <= 0) continue;
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      serve(c);
      ::close(c);
    }
  }
  void serve(int c) {
    std::string req;
    char buf[2048];
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (req.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < until) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) return;
      req.append(buf, static_cast<size_t>(n));
    }
    auto sp1 = req.find(' ');
    auto sp2 = req.find(' ', sp1 + 1);
    // For "GET /a.zip HTTP/1.0" sp1 is 3 and sp2 is 10, so the path is the 6 characters from index
    // 4, "/a.zip". A query string stays part of the key.
    std::string path = sp1 == std::string::npos ? "" : req.substr(sp1 + 1, sp2 - sp1 - 1);
    Reply r;
    {
      std::lock_guard<std::mutex> l(m_);
      ++hits_[path];
      auto it = routes_.find(path);
      // The reply is copied under the lock, so set() can replace the route while the old body is
      // still being sent.
      r = it == routes_.end() ? Reply{404, "not found"} : it->second;
    }
    std::string head = "HTTP/1.0 " + std::to_string(r.status) + " X\r\nContent-Length: " + std::to_string(r.body.size()) +
                       "\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    sendAll(c, head);
    // The header has already announced the full size. With a body of 10 bytes and truncateAt 4,
    // the client is promised 10 and gets 4; the default npos sends everything.
    sendAll(c, r.truncateAt < r.body.size() ? r.body.substr(0, r.truncateAt) : r.body);
  }
  static void sendAll(int c, const std::string& s) {
    size_t off = 0;
    while (off < s.size()) {
      // MSG_NOSIGNAL turns a client that hung up into an error return; otherwise SIGPIPE could end
      // the test process. A partial send advances off and loops.
      ssize_t n = ::send(c, s.data() + off, s.size() - off, MSG_NOSIGNAL);
      if (n <= 0) return;
      off += static_cast<size_t>(n);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::chrono::steady_clock::time_point deadline_;
  std::thread thread_;
  std::mutex m_;
  std::map<std::string, Reply> routes_;
  std::map<std::string, int> hits_;
};

}  // namespace testing_support
