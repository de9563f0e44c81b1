// The preview socket: a record of the right size from this user is handed over, everything else is refused with one
// line; the socket file is the user's alone, replaces a stale one, leaves a live one alone and goes with the
// program. The descriptors are served as the message loop serves them, and a waiting desktop is woken for them.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/preview_socket.h"
#include "platform/readable_watch.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

// Record size the tests open the socket with; the size test sends 63, 65 and 64000 bytes to be
// refused.
constexpr std::size_t kSize = 64;

// Each test gets a fresh folder and a socket whose handlers log into records_ and refused_ what it
// passes on.
class PreviewSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps two test processes that share TempDir off the same socket path;
    // remove_all first clears what an earlier run left.
    folder_ = fs::path(::testing::TempDir()) / ("preview_socket_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    path_ = (folder_ / "tornavel-preview.socket").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  // answer is what onRecord returns for every record: empty lets records through, other text is
  // the refusal the sender gets back; allowed is passed on unchanged.
  std::unique_ptr<PreviewSocket> Open(uid_t allowed = static_cast<uid_t>(-1), std::string answer = "") {
    PreviewSocket::Handlers handlers;
    // Captured by value, as the socket calls this handler long after Open returns.
    handlers.onRecord = [this, answer](const std::vector<std::uint8_t>& record) {
      records_.push_back(record);
      return answer;
    };
    handlers.onRefused = [this](const std::string& line) { refused_.push_back(line); };
    std::string why;
    // On failure Open leaves its reason in why, which the EXPECT prints.
    auto socket = PreviewSocket::Open(path_, kSize, std::move(handlers), &why, allowed);
    EXPECT_TRUE(socket) << why;
    return socket;
  }
  // Sends as another program would, while this thread serves the socket as the message loop does.
  std::string Send(const std::vector<std::uint8_t>& bytes) {
    // The sender blocks until it is answered, so it runs on another thread; on this one nobody
    // would call ServiceReadable and no answer would come.
    auto sent = std::async(std::launch::async, [this, bytes] { return SendPreviewRecord(path_, bytes, 3000); });
    while (sent.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) ServiceReadable();
    // Polling every millisecond lets the socket accept, read and answer as the message loop would;
    // get yields the sender's text, empty when the record was taken.
    return sent.get();
  }

  fs::path folder_;
  std::string path_;
  // Each record onRecord received, in order of arrival.
  std::vector<std::vector<std::uint8_t>> records_;
  std::vector<std::string> refused_;
};

TEST_F(PreviewSocketTest, ARecordOfTheRightSizeIsHandedOverAndTheSocketIsTheUsersAlone) {
  auto socket = Open();
  struct stat info;
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::vector<std::uint8_t> record(kSize);
  // i * 7 wraps past 255 from i = 37, giving distinct neighbouring bytes, so a shifted or
  // reordered copy would not compare equal.
  for (std::size_t i = 0; i < kSize; ++i) record[i] = static_cast<std::uint8_t>(i * 7);
  EXPECT_EQ(Send(record), "");
  ASSERT_EQ(records_.size(), 1u);
  EXPECT_EQ(records_[0], record);
  EXPECT_TRUE(refused_.empty());
  EXPECT_EQ(socket->OpenConnections(), 0u);
  socket.reset();
  EXPECT_FALSE(fs::exists(path_)) << "the socket goes with the program";
}

TEST_F(PreviewSocketTest, RecordsOfAnotherSizeAreRefusedWithOneLineEach) {
  auto socket = Open();
  for (std::size_t size : {kSize - 1, kSize + 1, kSize * 1000}) {
    // Cleared per size so each send is shown to give exactly one line.
    refused_.clear();
    const std::string answer = Send(std::vector<std::uint8_t>(size, 1));
    ASSERT_EQ(refused_.size(), 1u) << size;
    EXPECT_EQ(refused_[0], "skin preview refused: " + answer);
    EXPECT_NE(answer.find("a record of"), std::string::npos) << answer;
  }
  EXPECT_TRUE(records_.empty());
  EXPECT_EQ(socket->OpenConnections(), 0u);
}

TEST_F(PreviewSocketTest, TheReceiversRefusalReachesTheSender) {
  auto socket = Open(static_cast<uid_t>(-1), "the skin name does not end inside its field");
  EXPECT_EQ(Send(std::vector<std::uint8_t>(kSize, 'x')), "the skin name does not end inside its field");
  EXPECT_EQ(refused_, std::vector<std::string>{"skin preview refused: the skin name does not end inside its field"});
}

TEST_F(PreviewSocketTest, AConnectionFromAnotherUserIsRefusedBeforeAnythingIsRead) {
  // The peer is this process; the socket is told to take records from another user only.
  auto socket = Open(::geteuid() + 1);
  const std::string answer = Send(std::vector<std::uint8_t>(kSize, 1));
  // The answer names the uid the connection came from, which is this process's.
  EXPECT_NE(answer.find("a connection from user " + std::to_string(::geteuid())), std::string::npos) << answer;
  EXPECT_EQ(refused_.size(), 1u);
  EXPECT_TRUE(records_.empty());
}

TEST_F(PreviewSocketTest, NobodyListeningIsSaidPlainly) {
  EXPECT_EQ(SendPreviewRecord(path_, std::vector<std::uint8_t>(kSize)),
            "no Tornavel is running (nothing listens at " + path_ + ")");
  { auto socket = Open(); }
  EXPECT_EQ(SendPreviewRecord(path_, std::vector<std::uint8_t>(kSize)),
            "no Tornavel is running (nothing listens at " + path_ + ")");
}

TEST_F(PreviewSocketTest, AStaleSocketIsReplacedALiveOneAndOtherFilesAreLeftAlone) {
  {
    // A socket file whose program is gone: bound, never listened on, closed.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path_.c_str());
    // bind alone leaves a socket file with nobody listening, which the Open below is expected to
    // replace.
    ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
  }
  auto first = Open();
  ASSERT_TRUE(first);

  std::string why;
  // A second Open with empty handlers is refused while the first still listens.
  EXPECT_FALSE(PreviewSocket::Open(path_, kSize, {}, &why));
  EXPECT_EQ(why, "another Tornavel already takes skin previews at " + path_);
  for (int i = 0; i < 3; ++i) ServiceReadable();  // the look whether it answered is forgotten without a word
  EXPECT_TRUE(refused_.empty());
  EXPECT_EQ(first->OpenConnections(), 0u);
  EXPECT_EQ(Send(std::vector<std::uint8_t>(kSize)), "") << "the first one still listens";

  first.reset();
  // A regular file at the path is refused and, as the last line checks, not deleted.
  std::ofstream(path_) << "notes";
  EXPECT_FALSE(PreviewSocket::Open(path_, kSize, {}, &why));
  EXPECT_EQ(why, path_ + " exists and is not a socket; it is left alone");
  EXPECT_TRUE(fs::is_regular_file(path_));
}

TEST_F(PreviewSocketTest, ASenderThatSendsInPiecesIsHeardWithoutTheLoopWaiting) {
  auto socket = Open();
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path_.c_str());
  ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  const std::vector<std::uint8_t> record(kSize, 9);
  // Only 10 of the 64 bytes are sent first.
  ASSERT_EQ(::send(fd, record.data(), 10, 0), 10);
  // Every pass returns at once: the rest has not come yet.
  for (int i = 0; i < 3; ++i) ServiceReadable();
  // The half-read connection is kept open between passes.
  EXPECT_EQ(socket->OpenConnections(), 1u);
  ASSERT_EQ(::send(fd, record.data() + 10, kSize - 10, 0), static_cast<ssize_t>(kSize - 10));
  ::shutdown(fd, SHUT_WR);
  for (int i = 0; i < 3 && records_.empty(); ++i) ServiceReadable();
  char answer[8] = {};
  // The answer to an accepted record is the three bytes o, k and a newline; the zeroed buffer
  // keeps a terminator after them.
  EXPECT_EQ(::recv(fd, answer, sizeof answer - 1, 0), 3);
  EXPECT_STREQ(answer, "ok\n");
  ::close(fd);
  EXPECT_EQ(records_.size(), 1u);
}

// Global so the capture-free waker can count into it; atomic because the waker runs off this
// thread, as the sleep loops show.
std::atomic<int> wakes{0};

TEST(ReadableWatch, AWaitingDesktopIsWokenOnceForDataTheLoopHasNotRead) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  int served = 0;
  WatchReadable(fds[0], [&] {
    char byte;
    if (::read(fds[0], &byte, 1) == 1) ++served;
  });
  wakes = 0;
  SetReadableWaker([] { ++wakes; });
  ASSERT_EQ(::write(fds[1], "a", 1), 1);
  // Waits up to 400 * 5 = 2000 ms for the wake.
  for (int i = 0; i < 400 && wakes == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(wakes, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(wakes, 1) << "not woken again before the loop has looked";
  EXPECT_TRUE(ServiceReadable());
  EXPECT_EQ(served, 1);
  ASSERT_EQ(::write(fds[1], "b", 1), 1);
  for (int i = 0; i < 400 && wakes == 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(wakes, 2) << "woken again for new data";
  EXPECT_TRUE(ServiceReadable());
  EXPECT_FALSE(ServiceReadable()) << "nothing more to read";
  SetReadableWaker(nullptr);
  UnwatchReadable(fds[0]);
  EXPECT_FALSE(IsWatchedReadable(fds[0]));
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(ReadableWatch, ADescriptorClosedWithoutBeingLetGoIsDropped) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  int calls = 0;
  WatchReadable(fds[0], [&] { ++calls; });
  ::close(fds[0]);
  EXPECT_FALSE(ServiceReadable());
  EXPECT_FALSE(IsWatchedReadable(fds[0]));
  EXPECT_EQ(calls, 0);
  ::close(fds[1]);
}

}  // namespace
}  // namespace pf
