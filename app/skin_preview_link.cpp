#include "app/skin_preview_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/messages.h"
#include "platform/preview_socket.h"
#include "platform/window.h"
#include "skin/manage/skin_preview.h"
#include "widget/forms.h"

namespace app {
namespace {

namespace fs = std::filesystem;

void Say(const std::string& line) { std::fprintf(stderr, "tornavel: %s\n", line.c_str()); }

// A record that passed the socket's own checks: its fields are checked before the application window sees it.
std::string DeliverRecord(const std::vector<std::uint8_t>& record) {
  if (std::string why = skin::CheckSkinData(record.data(), record.size(), nullptr); !why.empty()) return why;
  if (!wg::Application) return "the program is not ready for skin previews";
  pf::CopyDataStruct copy;
  copy.data = skin::kSkinPreviewCopyId;
  copy.size = static_cast<std::uint32_t>(record.size());
  copy.bytes = record.data();
  const pf::LResult taken = pf::SendMessage(wg::Application->Handle(), pf::WM_COPYDATA, skin::kSkinPreviewCopyId,
                                            pf::ToLParam(&copy));
  return taken ? std::string() : "the program takes no skin previews";
}

// What --send-preview sends: the folder's Options.dat as the text, the folder's parent as the skin directory and its
// name as the skin name, so that the receiver finds the images where the folder lies.
std::string MakeRecord(const std::string& folder, std::vector<std::uint8_t>* record) {
  std::error_code ec;
  fs::path path = fs::absolute(fs::path(folder), ec).lexically_normal();
  if (ec) return "cannot find the folder " + folder;
  if (!path.has_filename()) path = path.parent_path();  // "Skins/Blue/" names the folder "Blue"
  if (!fs::is_directory(path, ec)) return folder + " is not a folder";
  const fs::path options = path / "Options.dat";
  if (!fs::is_regular_file(options, ec)) return folder + " holds no skin: it has no Options.dat";
  auto bytes = pf::ReadWholeFile(options.string());
  if (!bytes) return "cannot read " + options.string();
  skin::SkinPreview preview;
  preview.SkinName = path.filename().string();
  preview.SkinDir = path.parent_path().string();
  preview.OptionsText.assign(bytes->begin(), bytes->end());
  if (preview.OptionsText.empty()) return options.string() + " is empty";
  return skin::BuildSkinData(preview, record);
}

int SendOnce(const std::string& folder, const std::string& socketPath) {
  std::vector<std::uint8_t> record;
  if (std::string why = MakeRecord(folder, &record); !why.empty()) {
    Say("cannot send a preview: " + why);
    return 1;
  }
  if (std::string why = pf::SendPreviewRecord(socketPath, record); !why.empty()) {
    Say("the preview was not shown: " + why);
    return 1;
  }
  std::printf("Sent %s to the running Tornavel\n", folder.c_str());
  std::fflush(stdout);
  return 0;
}

// What tells that Options.dat was written again: its time, size and file (editors often write a new file).
struct Stamp {
  bool exists = false;
  timespec changed{};
  off_t size = 0;
  ino_t inode = 0;
  bool operator==(const Stamp& other) const {
    return exists == other.exists && changed.tv_sec == other.changed.tv_sec &&
           changed.tv_nsec == other.changed.tv_nsec && size == other.size && inode == other.inode;
  }
};

Stamp StampOf(const std::string& file) {
  Stamp stamp;
  struct stat info;
  if (::stat(file.c_str(), &info) != 0) return stamp;
  stamp.exists = true;
  stamp.changed = info.st_mtim;
  stamp.size = info.st_size;
  stamp.inode = info.st_ino;
  return stamp;
}

volatile std::sig_atomic_t stopWatching = 0;

}  // namespace

std::unique_ptr<pf::PreviewSocket> OpenPreviewSocket(const std::string& path) {
  pf::PreviewSocket::Handlers handlers;
  handlers.onRecord = &DeliverRecord;
  handlers.onRefused = &Say;
  std::string why;
  auto socket = pf::PreviewSocket::Open(path, skin::kSkinDataSize, std::move(handlers), &why);
  if (!socket) Say("no skin previews: " + why);
  return socket;
}

int SendSkinPreview(const std::string& folder, bool watch, const std::string& socketPath) {
  if (socketPath.empty()) {
    Say("cannot send a preview: XDG_RUNTIME_DIR is not set, so no running Tornavel can be reached");
    return 1;
  }
  const int first = SendOnce(folder, socketPath);
  if (!watch) return first;
  // Ctrl+C ends the watch in order.
  std::signal(SIGINT, [](int) { stopWatching = 1; });
  std::signal(SIGTERM, [](int) { stopWatching = 1; });
  std::printf("Watching %s/Options.dat; Ctrl+C stops\n", folder.c_str());
  std::fflush(stdout);
  const std::string file = (fs::path(folder) / "Options.dat").string();
  Stamp sent = StampOf(file);
  while (!stopWatching) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const Stamp now = StampOf(file);
    if (now == sent) continue;
    sent = now;
    // A file being written may be caught half-way: a moment later it is whole, and a later change sends again.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    sent = StampOf(file);
    SendOnce(folder, socketPath);
  }
  return 0;
}

}  // namespace app
