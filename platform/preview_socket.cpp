/*
 * Runs a Unix-domain stream socket through which a process of an allowed user hands the running
 * program a fixed-size preview record, and provides the sending side as well. PreviewSocket::Open
 * binds the path with owner-only permissions, replaces a leftover socket file only when no
 * listener answers, and registers Accept with the readable-watch loop. Accept checks each peer's
 * uid and the connection limit; Read then gathers bytes per connection until the sender shuts down
 * its writing half. Finish passes a record of exactly recordSize bytes to onRecord and answers one
 * line, "ok" or "refused: " with a reason. SendPreviewRecord is the matching client: it connects,
 * sends, shuts down writing and waits for that line.
 */
#include "platform/preview_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files.h"
#include "platform/readable_watch.h"

namespace pf {
namespace {

constexpr const char* kSocketName = "tornavel-preview.socket";

bool FillAddress(const std::string& path, sockaddr_un* address) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  // The >= keeps room for the terminating zero that the copy below includes.
  if (path.empty() || path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

std::string ErrorText(int error) { return std::strerror(error); }

// Whether a running program answers at the socket path: a connection that is taken says so.
bool SomeoneListens(const sockaddr_un& address) {
  const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  // With no listener behind a leftover socket file, connect fails with ECONNREFUSED.
  const bool answered = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(probe);  // a connection that sends nothing is no record: the listener forgets it without a word
  return answered;
}

// MSG_NOSIGNAL keeps a vanished peer from raising SIGPIPE, and MSG_DONTWAIT keeps a full buffer
// from blocking the event loop.
void SendLine(int fd, const std::string& line) {
  const std::string text = line + "\n";
  // The answer is a courtesy: a sender that has gone or does not read loses it, and the program never waits for it.
  [[maybe_unused]] const ssize_t sent = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace

std::string PreviewSocketPath() {
  const std::string runtime = UserRuntimeFolder();
  // Empty when there is no runtime folder, which Open and SendPreviewRecord then report as having
  // no path.
  return runtime.empty() ? std::string() : runtime + "/" + kSocketName;
}

// Every failure returns null with the reason in *why; a uid of -1 stands for this process's
// effective uid.
std::unique_ptr<PreviewSocket> PreviewSocket::Open(const std::string& path, std::size_t recordSize, Handlers handlers,
                                                   std::string* why, uid_t allowedUid) {
  sockaddr_un address;
  if (!FillAddress(path, &address)) {
    *why = path.empty() ? "no socket path" : "the socket path " + path + " is too long";
    return nullptr;
  }
  // Owned from here on, so each later early return runs the destructor, which closes the listener.
  std::unique_ptr<PreviewSocket> socket(new PreviewSocket());
  socket->path_ = path;
  socket->recordSize_ = recordSize;
  socket->allowedUid_ = allowedUid == static_cast<uid_t>(-1) ? ::geteuid() : allowedUid;
  socket->handlers_ = std::move(handlers);
  socket->listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket->listener_ < 0) {
    *why = "no socket: " + ErrorText(errno);
    return nullptr;
  }
  const auto bindOnce = [&]() {
    // Made with mode 0600 from the start: no moment in which another user could connect.
    const mode_t oldMask = ::umask(0177);
    const int result = ::bind(socket->listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // errno is kept across the umask call so the callers below can read bind's own error.
    const int error = errno;
    ::umask(oldMask);
    errno = error;
    return result == 0;
  };
  if (!bindOnce()) {
    // Only an address in use can be a leftover; any other bind error ends here.
    if (errno != EADDRINUSE) {
      *why = "cannot open " + path + ": " + ErrorText(errno);
      return nullptr;
    }
    struct stat existing;
    // lstat, so a symlink at the path counts as not a socket and is neither followed nor removed.
    if (::lstat(path.c_str(), &existing) != 0 || !S_ISSOCK(existing.st_mode)) {
      *why = path + " exists and is not a socket; it is left alone";
      return nullptr;
    }
    if (SomeoneListens(address)) {
      *why = "another Tornavel already takes skin previews at " + path;
      return nullptr;
    }
    // Left by a program that did not end in order.
    ::unlink(path.c_str());
    // Binds once more; a failure now is reported, not retried.
    if (!bindOnce()) {
      *why = "cannot open " + path + ": " + ErrorText(errno);
      return nullptr;
    }
  }
  ::chmod(path.c_str(), 0600);
  // Device and inode let the destructor tell this socket file from one another process may put at
  // the same path later.
  struct stat made;
  if (::lstat(path.c_str(), &made) == 0) {
    socket->device_ = made.st_dev;
    socket->inode_ = made.st_ino;
  }
  // The backlog holds up to 8 pending connections; Accept drains all of them on each readable
  // event.
  if (::listen(socket->listener_, 8) != 0) {
    *why = "cannot listen at " + path + ": " + ErrorText(errno);
    return nullptr;  // the destructor removes the file just made
  }
  PreviewSocket* self = socket.get();
  // The raw pointer is captured, so the watch must be removed before the object goes, as the
  // destructor does.
  WatchReadable(self->listener_, [self] { self->Accept(); });
  return socket;
}

PreviewSocket::~PreviewSocket() {
  while (!connections_.empty()) Close(connections_.back()->fd);
  if (listener_ >= 0) {
    UnwatchReadable(listener_);
    ::close(listener_);
  }
  // Only our own socket goes: a program that replaced it meanwhile keeps its one.
  struct stat now;
  // An inode_ of 0 skips the unlink.
  if (inode_ != 0 && ::lstat(path_.c_str(), &now) == 0 && now.st_dev == device_ && now.st_ino == inode_) {
    ::unlink(path_.c_str());
  }
}

void PreviewSocket::Accept() {
  // Loops until accept4 fails, because one readable event may stand for several queued
  // connections.
  for (;;) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;  // none waits any more (or the sender gave up while waiting)
    ucred peer{};
    socklen_t length = sizeof peer;
    // SO_PEERCRED gives the connecting process's credentials; without them the sender cannot be
    // checked and is refused.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer) {
      Refuse(fd, "the sender cannot be told");
      continue;
    }
    if (peer.uid != allowedUid_) {
      Refuse(fd, "a connection from user " + std::to_string(peer.uid) + " (previews come from user " +
                     std::to_string(allowedUid_) + " only)");
      continue;
    }
    if (connections_.size() >= kMaxConnections) {
      Refuse(fd, "too many senders at once");
      continue;
    }
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    connections_.push_back(std::move(connection));
    // Read looks the connection up again by fd, so a callback for a connection already forgotten
    // does nothing.
    WatchReadable(fd, [this, fd] { Read(fd); });
  }
}

void PreviewSocket::Read(int fd) {
  auto it = std::find_if(connections_.begin(), connections_.end(), [fd](const auto& c) { return c->fd == fd; });
  if (it == connections_.end()) return;
  Connection& connection = **it;
  std::uint8_t chunk[8192];
  for (;;) {
    // The socket is non-blocking, so this drains what has arrived and stops at EAGAIN.
    const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
    if (got > 0) {
      connection.bytes.insert(connection.bytes.end(), chunk, chunk + got);
      // Checked after each chunk: against a recordSize of 4096, one full chunk of 8192 bytes
      // already ends the connection.
      if (connection.bytes.size() > recordSize_) {
        // Forget first removes the entry and its watch; Refuse then answers and closes the fd.
        Forget(fd);
        Refuse(fd, "a record of more than " + std::to_string(recordSize_) + " bytes");
        return;
      }
      continue;
    }
    // A zero-byte read means the sender shut down writing, which marks the end of the record.
    if (got == 0) {
      Finish(connection);
      return;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return;  // the rest comes later
    Close(fd);                                            // the sender went away mid-way: nothing to refuse
    return;
  }
}

void PreviewSocket::Finish(Connection& connection) {
  const int fd = connection.fd;
  // Moved out before Forget, because Forget destroys the Connection that connection refers to.
  const std::vector<std::uint8_t> bytes = std::move(connection.bytes);
  Forget(fd);
  if (bytes.empty()) {
    ::close(fd);  // a look whether anybody listens
    return;
  }
  // Only an exact length is handed on: 10 bytes against a recordSize of 4096 are refused.
  if (bytes.size() != recordSize_) {
    Refuse(fd, "a record of " + std::to_string(bytes.size()) + " bytes, not " + std::to_string(recordSize_));
    return;
  }
  // onRecord answers empty to accept or a reason to refuse; with no handler every record is
  // refused.
  const std::string why = handlers_.onRecord ? handlers_.onRecord(bytes) : "nobody takes skin previews";
  if (!why.empty()) {
    Refuse(fd, why);
    return;
  }
  SendLine(fd, "ok");
  ::close(fd);
}

void PreviewSocket::Refuse(int fd, const std::string& why) {
  // The refusal is reported even when fd < 0; only then is there no socket to answer on.
  if (handlers_.onRefused) handlers_.onRefused("skin preview refused: " + why);
  if (fd < 0) return;
  SendLine(fd, "refused: " + why);
  ::close(fd);
}

void PreviewSocket::Close(int fd) {
  Forget(fd);
  ::close(fd);
}

// Removes the watch and the entry but leaves the fd open; callers close it themselves.
void PreviewSocket::Forget(int fd) {
  UnwatchReadable(fd);
  connections_.erase(
      std::remove_if(connections_.begin(), connections_.end(), [fd](const auto& c) { return c->fd == fd; }),
      connections_.end());
}

// Answers empty on success, else a reason for the user; the Closer below closes the socket on
// every return.
std::string SendPreviewRecord(const std::string& path, const std::vector<std::uint8_t>& record, int timeoutMs) {
  sockaddr_un address;
  if (!FillAddress(path, &address)) return "no socket path to send to";
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return "no socket: " + ErrorText(errno);
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // ENOENT means no socket file; ECONNREFUSED means a leftover file with no listener.
    if (errno == ENOENT || errno == ECONNREFUSED) return "no Tornavel is running (nothing listens at " + path + ")";
    return "cannot reach the running Tornavel at " + path + ": " + ErrorText(errno);
  }
  // Milliseconds split for timeval: 2500 gives 2 seconds and 500000 microseconds.
  timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  std::size_t sent = 0;
  // send may take only part of the record, so it loops; SO_SNDTIMEO bounds each blocked send.
  while (sent < record.size()) {
    const ssize_t n = ::send(fd, record.data() + sent, record.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return "the running Tornavel did not take the record: " + ErrorText(errno);
    sent += static_cast<std::size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
  // Shutting down writing lets the receiver's recv return 0 and handle the record; the answer is
  // read until a newline, end of stream, or more than 4096 bytes.
  std::string answer;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    // Each poll waits the full timeout anew, so an answer arriving in pieces can take longer than
    // timeoutMs in total.
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return "the running Tornavel did not answer";
    char chunk[256];
    const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || answer.size() > 4096) break;
    answer.append(chunk, static_cast<std::size_t>(got));
    if (answer.find('\n') != std::string::npos) break;
  }
  // Keeps the first line only; without a newline the whole text stays.
  answer = answer.substr(0, answer.find('\n'));
  if (answer == "ok") return {};
  // 9 is the length of "refused: ", so only the reason is returned.
  if (answer.rfind("refused: ", 0) == 0) return answer.substr(9);
  return answer.empty() ? "the running Tornavel closed the connection without an answer" : answer;
}

}  // namespace pf
