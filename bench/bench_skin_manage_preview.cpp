// The skin preview's way in: what the preview socket costs the message loop on every idle pass when nothing comes
// (one poll of the listening socket), and a whole record from a sender's connect to the record checked and handed
// over on the loop's thread, the sender's answer read.
// Goals on the development machine: an idle pass under 5 µs; a record through the socket under 1 ms.
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/preview_socket.h"
#include "platform/readable_watch.h"
#include "skin/manage/skin_preview.h"

namespace {

// A preview socket in a folder of its own for one benchmark.
struct BenchSocket {
  BenchSocket() {
    char name[] = "/tmp/tornavel_preview_bench_XXXXXX";
    if (::mkdtemp(name)) folder = name;
    pf::PreviewSocket::Handlers handlers;
    handlers.onRecord = [this](const std::vector<std::uint8_t>& record) {
      ++handedOver;
      return skin::CheckSkinData(record.data(), record.size(), &preview);
    };
    std::string why;
    socket = pf::PreviewSocket::Open(folder + "/tornavel-preview.socket", skin::kSkinDataSize, std::move(handlers),
                                     &why);
  }
  ~BenchSocket() {
    socket.reset();
    ::rmdir(folder.c_str());
  }
  std::string folder;
  std::unique_ptr<pf::PreviewSocket> socket;
  skin::SkinPreview preview;
  int handedOver = 0;
};

void BM_IdlePassWithPreviewSocket(benchmark::State& state) {
  BenchSocket bench;
  if (!bench.socket) state.SkipWithError("no socket");
  for (auto _ : state) benchmark::DoNotOptimize(pf::ServiceReadable());
}
BENCHMARK(BM_IdlePassWithPreviewSocket)->Unit(benchmark::kMicrosecond);

void BM_RecordThroughTheSocket(benchmark::State& state) {
  BenchSocket bench;
  if (!bench.socket) state.SkipWithError("no socket");
  std::vector<std::uint8_t> record;
  skin::BuildSkinData({"Aluminium Blue", "/home/user/.local/share/tornavel/Skins", std::string(15000, 'x')}, &record);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, bench.socket->Path().c_str(), sizeof address.sun_path - 1);
  for (auto _ : state) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      state.SkipWithError("cannot connect");
      break;
    }
    // A record fits the socket's buffer whole: the sender never waits for the loop.
    if (::send(fd, record.data(), record.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(record.size())) {
      state.SkipWithError("cannot send");
      break;
    }
    ::shutdown(fd, SHUT_WR);
    const int before = bench.handedOver;
    while (bench.handedOver == before) pf::ServiceReadable();
    char answer[16];
    benchmark::DoNotOptimize(::recv(fd, answer, sizeof answer, 0));
    ::close(fd);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(record.size()));
}
BENCHMARK(BM_RecordThroughTheSocket)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
