#include "platform/readable_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace pf {
namespace {

// The helper thread only ever waits and wakes the desktop; it reads nothing and runs no handler. It is told of
// every change of the watched set and of every service through a pipe, so that it never waits on a stale set and
// never wakes the desktop twice for data the loop has not had a chance to read.
struct Watcher {
  std::mutex mutex;
  std::map<int, std::function<void()>> handlers;  // used on the loop's thread only
  std::vector<int> fds;                           // what the helper waits on, under the mutex
  std::atomic<void (*)()> wake{nullptr};
  // Set by the helper when it has woken the desktop, cleared by the loop when it has looked at the descriptors.
  std::atomic<bool> awaitingService{false};
  std::thread helper;
  bool stopping = false;
  int control[2] = {-1, -1};
  ~Watcher();
};

Watcher& W() {
  static Watcher watcher;
  return watcher;
}

void Poke(Watcher& w) {
  if (w.control[1] < 0) return;
  const char byte = 0;
  // A full pipe already holds a poke: the write may fail without loss.
  [[maybe_unused]] const ssize_t written = ::write(w.control[1], &byte, 1);
}

void Drain(int fd) {
  char bytes[64];
  while (::read(fd, bytes, sizeof bytes) > 0) {
  }
}

void HelperLoop() {
  Watcher& w = W();
  for (;;) {
    std::vector<pollfd> polled{{w.control[0], POLLIN, 0}};
    {
      std::lock_guard<std::mutex> lock(w.mutex);
      if (w.stopping) return;
      if (!w.awaitingService.load()) {
        for (int fd : w.fds) polled.push_back({fd, POLLIN, 0});
      }
    }
    if (::poll(polled.data(), polled.size(), -1) < 0) continue;
    if (polled[0].revents) {
      Drain(w.control[0]);
      continue;
    }
    for (std::size_t i = 1; i < polled.size(); ++i) {
      if (polled[i].revents == 0) continue;
      w.awaitingService.store(true);
      if (void (*wake)() = w.wake.load()) wake();
      break;
    }
  }
}

void StopHelper(Watcher& w) {
  if (!w.helper.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(w.mutex);
    w.stopping = true;
  }
  Poke(w);
  w.helper.join();
  w.stopping = false;
  w.awaitingService.store(false);
}

Watcher::~Watcher() {
  // A program that ends with descriptors still watched takes the helper down with it.
  StopHelper(*this);
  for (int& fd : control) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

// The helper runs exactly while there is something to watch and a desktop to wake.
void UpdateHelper() {
  Watcher& w = W();
  {
    std::lock_guard<std::mutex> lock(w.mutex);
    w.fds.clear();
    for (const auto& entry : w.handlers) w.fds.push_back(entry.first);
  }
  const bool wanted = !w.handlers.empty() && w.wake.load();
  if (!wanted) {
    StopHelper(w);
    return;
  }
  if (w.control[0] < 0) {
    if (::pipe2(w.control, O_CLOEXEC | O_NONBLOCK) != 0) {
      w.control[0] = w.control[1] = -1;
      return;  // no helper: the descriptors are still served whenever the loop goes round
    }
  }
  if (!w.helper.joinable()) {
    w.helper = std::thread(HelperLoop);
  } else {
    Poke(w);
  }
}

}  // namespace

void WatchReadable(int fd, std::function<void()> onReadable) {
  if (fd < 0) return;
  W().handlers[fd] = std::move(onReadable);
  UpdateHelper();
}

void UnwatchReadable(int fd) {
  if (W().handlers.erase(fd) > 0) UpdateHelper();
}

bool IsWatchedReadable(int fd) { return W().handlers.count(fd) > 0; }

bool ServiceReadable() {
  Watcher& w = W();
  if (w.handlers.empty()) return false;
  std::vector<pollfd> polled;
  for (const auto& entry : w.handlers) polled.push_back({entry.first, POLLIN, 0});
  bool ran = false;
  if (::poll(polled.data(), polled.size(), 0) > 0) {
    for (const pollfd& p : polled) {
      if (p.revents == 0) continue;
      if (p.revents & POLLNVAL) {
        // Closed without being let go: nothing will ever come from it.
        UnwatchReadable(p.fd);
        continue;
      }
      // A handler may stop watching itself or another descriptor: each is looked up afresh.
      auto it = w.handlers.find(p.fd);
      if (it == w.handlers.end()) continue;
      std::function<void()> handler = it->second;
      handler();
      ran = true;
    }
  }
  if (w.awaitingService.exchange(false)) Poke(w);
  return ran;
}

void SetReadableWaker(void (*wake)()) {
  W().wake.store(wake);
  UpdateHelper();
}

}  // namespace pf
