#pragma once
// The per-user socket through which another program of the same user hands the running program a record of one
// fixed size (a skin preview). It lives in $XDG_RUNTIME_DIR with mode 0600 and goes when the program ends.
//
// The socket is served from the message loop and never waits: a connection's bytes are taken as they come, and
// the record is handed over on the loop's thread once the sender has closed its side. A sender that is not this
// user, or a record of another size, is refused; every refusal is one line told to the program, and the sender
// reads one line back: "ok" or "refused: REASON".
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pf {

// Where the socket lies: $XDG_RUNTIME_DIR/tornavel-preview.socket, or "" when XDG_RUNTIME_DIR is not set.
std::string PreviewSocketPath();

class PreviewSocket {
 public:
  struct Handlers {
    // A record of the right size from this user: answers "" when it was taken, else why it was refused.
    std::function<std::string(const std::vector<std::uint8_t>& record)> onRecord;
    // A refusal, as one line without a line break.
    std::function<void(const std::string& line)> onRefused;
  };

  // Listens at path for records of recordSize bytes from peers of user allowedUid (this user, unless a test says
  // otherwise). A socket file left by a program that ended is replaced; one that a running program answers is
  // left alone, and so is anything that is not a socket. Null with the reason in *why when there is no socket.
  static std::unique_ptr<PreviewSocket> Open(const std::string& path, std::size_t recordSize, Handlers handlers,
                                             std::string* why, uid_t allowedUid = static_cast<uid_t>(-1));
  // Stops listening, closes every connection and removes the socket file, if it is still ours.
  ~PreviewSocket();
  PreviewSocket(const PreviewSocket&) = delete;
  PreviewSocket& operator=(const PreviewSocket&) = delete;

  const std::string& Path() const { return path_; }
  std::size_t OpenConnections() const { return connections_.size(); }

  // At most this many senders are heard at once; more are refused until one is done.
  static constexpr std::size_t kMaxConnections = 8;

 private:
  struct Connection {
    int fd = -1;
    std::vector<std::uint8_t> bytes;
  };
  PreviewSocket() = default;
  void Accept();
  void Read(int fd);
  void Finish(Connection& connection);
  void Refuse(int fd, const std::string& why);
  // Closes a connection; Forget only stops hearing it, leaving the descriptor to the caller.
  void Close(int fd);
  void Forget(int fd);

  std::string path_;
  std::size_t recordSize_ = 0;
  uid_t allowedUid_ = 0;
  Handlers handlers_;
  int listener_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::vector<std::unique_ptr<Connection>> connections_;
};

// The sender's side: connects to path, sends the record, and waits at most timeoutMs for the receiver's answer.
// Answers "" when the receiver took the record, else a one-line reason ("no Tornavel is running ..." when nobody
// listens there).
std::string SendPreviewRecord(const std::string& path, const std::vector<std::uint8_t>& record, int timeoutMs = 5000);

}  // namespace pf
