/*
 * Signal handlers and shutdownBegun() send a byte through a pipe to a watcher thread blocked in
 * read. A stop byte ends the watcher; another byte raises quitRequested_ and starts the grace
 * period, which ends early once the destructor sets ending_, or else in _exit.
 */
#include "backends/qt/window/QuitOnSignal.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace qtbackend {
namespace {

constexpr char kStopWatching = 0;
// Not a signal's number.
constexpr char kShutdownBegun = 127;

int gPipe[2] = {-1, -1};
std::atomic<int> gSignalsSeen{0};

extern "C" void onQuitSignal(int signal) {
  if (gSignalsSeen.fetch_add(1) > 0) _exit(128 + signal);
  const char byte = static_cast<char>(signal);
  [[maybe_unused]] const ssize_t written = write(gPipe[1], &byte, 1);
}

void handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

QuitOnSignal::QuitOnSignal(std::chrono::milliseconds grace) : grace_(grace) {
  if (pipe(gPipe) != 0) return;  // the default handlers stay: a signal still ends the program
  gSignalsSeen = 0;
  // The pipe and its reader exist before a handler can write.
  watcher_ = std::thread([this] { watch(); });
  handle(SIGINT, onQuitSignal);
  handle(SIGTERM, onQuitSignal);
}

QuitOnSignal::~QuitOnSignal() {
  if (!watcher_.joinable()) return;
  handle(SIGINT, SIG_DFL);
  handle(SIGTERM, SIG_DFL);
  {
    const std::lock_guard lock(mutex_);
    ending_ = true;
  }
  // The flag reaches a watcher already waiting out the grace, the byte one still in read; join()
  // needs both.
  ended_.notify_all();
  const char stop = kStopWatching;
  [[maybe_unused]] const ssize_t written = write(gPipe[1], &stop, 1);
  watcher_.join();
  close(gPipe[0]);
  close(gPipe[1]);
}

void QuitOnSignal::shutdownBegun() {
  // Once quitRequested_ is set the grace is already running, and the watcher reads no second byte.
  if (!watcher_.joinable() || quitRequested_) return;
  [[maybe_unused]] const ssize_t written = write(gPipe[1], &kShutdownBegun, 1);
}

void QuitOnSignal::watch() {
  char signal = kStopWatching;
  while (read(gPipe[0], &signal, 1) < 0) {
  }
  if (signal == kStopWatching) return;
  quitRequested_ = true;
  std::unique_lock lock(mutex_);
  if (ended_.wait_for(lock, grace_, [this] { return ending_; })) return;
  const bool bySignal = signal != kShutdownBegun;
  const std::string message = "umbrascope: still busy " + std::to_string(grace_.count()) +
                              " ms after " + (bySignal ? "the signal" : "quitting") +
                              ", ending now\n";
  std::fputs(message.c_str(), stderr);
  // Skips destructors and exit handlers, which could block on whatever is stuck; SIGTERM gives 128
  // + 15 = 143, a plain quit 0.
  _exit(bySignal ? 128 + signal : 0);
}

}  // namespace qtbackend
