/*
 * Runs a small HTTP server on a background thread so that a client under test can talk to a real
 * socket. The constructor opens a listening port and starts the thread, which takes one connection
 * at a time: it reads the request, records it, lets the responder answer and closes the
 * connection. The test's thread reads the records through a locked copy. Destruction ends the
 * accept loop and waits for the thread, so a responder has to return by itself.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testing_support {

// A tiny blocking HTTP/1.1 server on 127.0.0.1 for tests: it answers at most `limit` requests,
// each with one canned answer or as a responder chooses, keeps what it received, and stops
// when destroyed.
class LoopbackHttpServer {
 public:
  // Answers on `client` the request just received; the connection closes when it returns.
  using Responder = std::function<void(int client)>;

  struct Received {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
  };

  // Wraps the fixed answer in a responder with its length worked out: the answer "{}" is sent with
  // "Content-Length: 2".
  LoopbackHttpServer(int status, std::string answer, int limit = 4)
      : LoopbackHttpServer(
            [status, answer = std::move(answer)](int client) {
              sendAll(client, "HTTP/1.1 " + std::to_string(status) +
                                  " Canned\r\nContent-Type: application/json\r\n"
                                  "Content-Length: " +
                                  std::to_string(answer.size()) + "\r\nConnection: close\r\n\r\n" +
                                  answer);
            },
            limit) {}
  explicit LoopbackHttpServer(Responder respond, int limit = 4) : respond_(std::move(respond)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free one; getsockname then tells which, for base().
    address.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 4);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, once the port is known. `limit` counts accepted connections, including one
    // that closes before its headers are complete.
    thread_ = std::thread([this, limit] {
      for (int i = 0; i < limit; ++i) {
        const int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0) return;
        serve(client);
        ::close(client);
      }
    });
  }
  // Shutting the listening socket down wakes a thread blocked in accept, which then fails and ends
  // the loop; without that the join could wait forever.
  ~LoopbackHttpServer() {
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  // The thread holds `this` and the object owns the socket, so a copy would close it twice.
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<Received> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  // Sends all of `bytes`; false once the client has gone.
  static bool sendAll(int client, std::string_view bytes) {
    while (!bytes.empty()) {
      // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns writing to a
      // closed connection into an error instead of a SIGPIPE, which would end the test program.
      const ssize_t n = ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

 private:
  void serve(int client) {
    std::string data;
    char buffer[4096];
    std::size_t headerEnd = std::string::npos;
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      // A client that leaves before the blank line is neither recorded nor answered.
      if (n <= 0) return;
      data.append(buffer, static_cast<std::size_t>(n));
    }
    Received request;
    std::size_t lineEnd = data.find("\r\n");
    const std::string first = data.substr(0, lineEnd);
    request.method = first.substr(0, first.find(' '));
    // The target lies between the first and last space: in "POST /a HTTP/1.1" they are at 4 and 7,
    // so 2 characters from position 5 give "/a".
    request.target = first.substr(first.find(' ') + 1, first.rfind(' ') - first.find(' ') - 1);
    // The last header's line ends at headerEnd, so the next start is past it and the loop stops; a
    // request without headers skips it.
    for (std::size_t at = lineEnd + 2; at < headerEnd; at = lineEnd + 2) {
      lineEnd = data.find("\r\n", at);
      const std::string line = data.substr(at, lineEnd - at);
      std::string name = line.substr(0, line.find(':'));
      for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // Skips the colon and the one space after it. A repeated header keeps its last value.
      request.headers[name] = line.substr(line.find(':') + 2);
    }
    const std::size_t length =
        request.headers.count("content-length") ? std::stoul(request.headers["content-length"]) : 0;
    // The reads above may already have brought some of the body along; only the rest is awaited
    // below.
    request.body = data.substr(headerEnd + 4);
    while (request.body.size() < length) {
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      // A connection that ends early leaves a shorter body, which is still recorded.
      if (n <= 0) break;
      request.body.append(buffer, static_cast<std::size_t>(n));
    }
    {
      std::lock_guard lock(mutex_);
      // Recorded before the answer goes out, so a client that has its answer finds its request in
      // received(). The lock is released first, so a slow responder does not block that call.
      received_.push_back(request);
    }
    respond_(client);
  }

  Responder respond_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<Received> received_;
};

}  // namespace testing_support
