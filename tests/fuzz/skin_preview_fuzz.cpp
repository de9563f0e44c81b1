// Feeds arbitrary bytes down the path a skin preview takes from another process: through the preview socket as one
// connection's bytes, and to the record's checks and the buffer that keeps a record until it is applied. A record
// is handed over exactly when it is whole, and what is read from it stays inside its fields.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/preview_socket.h"
#include "platform/readable_watch.h"
#include "skin/manage/skin_preview.h"

namespace {

std::vector<std::uint8_t> handedOver;
int handOvers = 0;

// The record's own path: its checks, the buffer, and a record built again from what was read.
std::string CheckRecord(const std::uint8_t* data, std::size_t size) {
  skin::SkinPreview read;
  const std::string why = skin::CheckSkinData(data, size, &read);
  skin::PreviewBuffer buffer;
  const bool stored = buffer.Store(data, size).empty();
  if (stored != why.empty()) std::abort();
  skin::SkinPreview taken;
  if (buffer.Take(&taken) != stored) std::abort();
  if (!why.empty()) return why;
  if (taken.SkinName != read.SkinName || taken.SkinDir != read.SkinDir || taken.OptionsText != read.OptionsText) {
    std::abort();
  }
  if (read.SkinName.empty() || read.SkinName.size() > 127 || read.SkinDir.size() > 511 ||
      read.OptionsText.size() > 30000 || read.SkinName.find('/') != std::string::npos) {
    std::abort();
  }
  std::vector<std::uint8_t> again;
  if (!skin::BuildSkinData(read, &again).empty()) std::abort();
  skin::SkinPreview reread;
  if (!skin::CheckSkinData(again.data(), again.size(), &reread).empty() || reread.SkinName != read.SkinName ||
      reread.SkinDir != read.SkinDir || reread.OptionsText != read.OptionsText) {
    std::abort();
  }
  return why;
}

// One socket for the whole run, in a folder of its own that goes with it.
struct TestSocket {
  std::string folder;
  std::unique_ptr<pf::PreviewSocket> socket;
  ~TestSocket() {
    socket.reset();
    ::rmdir(folder.c_str());
  }
};

pf::PreviewSocket& Socket() {
  static TestSocket test = [] {
    char folder[] = "/tmp/tornavel_preview_fuzz_XXXXXX";
    if (!::mkdtemp(folder)) std::abort();
    pf::PreviewSocket::Handlers handlers;
    handlers.onRecord = [](const std::vector<std::uint8_t>& record) {
      handedOver = record;
      ++handOvers;
      return CheckRecord(record.data(), record.size());
    };
    std::string why;
    auto opened = pf::PreviewSocket::Open(std::string(folder) + "/tornavel-preview.socket", skin::kSkinDataSize,
                                          std::move(handlers), &why);
    if (!opened) std::abort();
    return TestSocket{folder, std::move(opened)};
  }();
  return *test.socket;
}

// One sender: connects, sends the bytes, closes its side, and reads the answer while the loop serves the socket.
void SendThroughSocket(const std::uint8_t* data, std::size_t size) {
  pf::PreviewSocket& socket = Socket();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket.Path().c_str(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) std::abort();
  ::fcntl(fd, F_SETFL, O_NONBLOCK);
  std::size_t sent = 0;
  bool closed = false;
  std::string answer;
  const int before = handOvers;
  for (int round = 0; round < 100000; ++round) {
    while (sent < size) {
      const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    if (sent == size && !closed) {
      ::shutdown(fd, SHUT_WR);
      closed = true;
    }
    pf::ServiceReadable();
    char chunk[512];
    const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
    if (got > 0) answer.append(chunk, static_cast<std::size_t>(got));
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) break;
  }
  ::close(fd);
  if (socket.OpenConnections() != 0) std::abort();
  const bool whole = size == skin::kSkinDataSize;
  if ((handOvers != before) != whole) std::abort();
  if (whole && std::memcmp(handedOver.data(), data, size) != 0) std::abort();
  if (size != 0 && answer.empty()) std::abort();  // every sender of something hears an answer
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckRecord(data, size);
  // Inputs shorter than a record are stretched to one, so that the fields' checks are reached as well as the size's.
  if (size > 0 && size < skin::kSkinDataSize && data[0] == 0xA4) {
    std::vector<std::uint8_t> record(skin::kSkinDataSize, 0);
    record[1] = 0xA4;
    std::memcpy(record.data() + 4, data + 1, std::min(size - 1, skin::kSkinDataSize - 4));
    CheckRecord(record.data(), record.size());
    SendThroughSocket(record.data(), record.size());
  }
  SendThroughSocket(data, size);
  return 0;
}
