#include "platform/files.h"

#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfenv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace pf {
namespace fs = std::filesystem;

namespace {

// An environment variable that names a folder; relative paths are ignored as the XDG base directories ask.
const char* AbsoluteFolderFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? value : nullptr;
}

// $HOME, or the home the password database gives the user when HOME is not set; "" (the root folder) when neither
// knows it. Never a folder that other users can write to, where they could leave skins for this program to read.
std::string HomeFolder() {
  if (const char* home = AbsoluteFolderFromEnvironment("HOME")) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return "";
}

}  // namespace

std::string UserDataFolder() {
  if (const char* xdg = AbsoluteFolderFromEnvironment("XDG_DATA_HOME")) return std::string(xdg) + "/tornavel";
  return HomeFolder() + "/.local/share/tornavel";
}

std::string UserRuntimeFolder() {
  const char* runtime = AbsoluteFolderFromEnvironment("XDG_RUNTIME_DIR");
  return runtime ? runtime : "";
}

namespace {

// The entry of folder whose name equals name but for case, or name itself.
std::string MatchCase(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  if (fs::exists(folder / name, ec)) return name;
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    if (strcasecmp(candidate.c_str(), name.c_str()) == 0) return candidate;
  }
  return name;
}

}  // namespace

std::string ResolvePath(std::string_view path) {
  std::string text(path);
  std::replace(text.begin(), text.end(), '\\', '/');
  fs::path base;
  std::string rest;
  if (text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':') {
    base = UserDataFolder();
    rest = text.substr(2);
  } else if (!text.empty() && text[0] == '/') {
    base = "/";
    rest = text.substr(1);
  } else {
    rest = text;
  }
  fs::path out = base;
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t slash = rest.find('/', start);
    std::string part = rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty() && part != ".") out /= part == ".." ? part : MatchCase(out, part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string result = out.string();
  if (text.size() > 1 && text.back() == '/' && (result.empty() || result.back() != '/')) result += '/';
  return result;
}

bool FileExists(std::string_view path) {
  std::error_code ec;
  return fs::is_regular_file(ResolvePath(path), ec);
}

bool DirectoryExists(std::string_view path) {
  std::error_code ec;
  return fs::is_directory(ResolvePath(path), ec);
}

bool CreateDirectories(std::string_view path) {
  std::error_code ec;
  fs::create_directories(ResolvePath(path), ec);
  return DirectoryExists(path);
}

std::vector<std::string> ListFolder(std::string_view path, bool folders) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(ResolvePath(path), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    const bool isFolder = it->is_directory(typeError);
    if (!typeError && isFolder == folders) names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(std::string_view path) {
  std::ifstream in(ResolvePath(path), std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return data;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(std::string_view path, std::int64_t maxBytes) {
  std::error_code ec;
  const auto size = fs::file_size(ResolvePath(path), ec);
  if (ec || size > static_cast<std::uintmax_t>(std::max<std::int64_t>(maxBytes, 0))) return std::nullopt;
  auto data = ReadWholeFile(path);
  if (data && data->size() > static_cast<std::size_t>(maxBytes)) return std::nullopt;  // it grew meanwhile
  return data;
}

namespace {

std::string Failure(const std::string& path, const std::string& why) { return "Cannot write " + path + ": " + why; }

std::string SystemError(const std::string& path, int error) { return Failure(path, std::strerror(error)); }

// Writes all of data to fd, going on after short writes and interruptions; 0 or the error number.
int WriteAll(int fd, const void* data, std::size_t size) {
  const auto* at = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, at, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

// A device or a pipe is written as it is: opened without creating anything, without following a link and
// without waiting for a reader that is not there.
std::string WriteStraight(const std::string& path, const void* data, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENXIO ? Failure(path, "nothing reads from the pipe") : SystemError(path, errno);
  struct stat opened {};
  int error = 0;
  if (::fstat(fd, &opened) != 0) {
    error = errno;
  } else if (!S_ISCHR(opened.st_mode) && !S_ISBLK(opened.st_mode) && !S_ISFIFO(opened.st_mode)) {
    ::close(fd);
    return Failure(path, "it changed while it was being written");
  } else {
    // Back to ordinary blocking writes, so that a full pipe waits rather than losing bytes.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    error = WriteAll(fd, data, size);
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  return error ? SystemError(path, error) : std::string();
}

// A new or replaced regular file: written to a fresh temporary file beside the target, then renamed over it.
std::string WriteBeside(const std::string& path, const void* data, std::size_t size, const struct stat* replaced) {
  const fs::path target(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  // mkstemp creates the file exclusively (O_EXCL): whatever is planted under a name like it is never opened.
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    return errno == ENOENT || errno == ENOTDIR ? Failure(path, "its folder does not exist") : SystemError(path, errno);
  }
  mode_t mode;
  if (replaced) {
    mode = replaced->st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  int error = ::fchmod(fd, mode) != 0 ? errno : 0;
  if (!error) error = WriteAll(fd, data, size);
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  // rename replaces a regular file or a link in the folder itself, never what a link points to; it refuses to
  // put a file over a folder.
  if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temporary.c_str());
    return error == EISDIR ? Failure(path, "it is a folder") : SystemError(path, error);
  }
  return {};
}

}  // namespace

std::string WriteFileReplacing(std::string_view path, const void* data, std::size_t size) {
  if (path.empty()) return "Cannot write a file without a name";
  const std::string target = ResolvePath(path);
  struct stat existing {};
  if (::lstat(target.c_str(), &existing) != 0) {
    if (errno != ENOENT) return SystemError(target, errno);
    return WriteBeside(target, data, size, nullptr);
  }
  if (S_ISREG(existing.st_mode)) return WriteBeside(target, data, size, &existing);
  if (S_ISCHR(existing.st_mode) || S_ISBLK(existing.st_mode) || S_ISFIFO(existing.st_mode)) {
    return WriteStraight(target, data, size);
  }
  if (S_ISDIR(existing.st_mode)) return Failure(target, "it is a folder");
  if (S_ISLNK(existing.st_mode)) return Failure(target, "it is a symbolic link, which is not followed");
  return Failure(target, "it is neither a file nor a device");
}

std::string WriteFileReplacing(std::string_view path, const std::vector<std::uint8_t>& data) {
  return WriteFileReplacing(path, data.data(), data.size());
}

bool WriteWholeFile(std::string_view path, const std::vector<std::uint8_t>& data) {
  return WriteFileReplacing(path, data).empty();
}

std::string ExecutableFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "./";
  std::string folder = exe.parent_path().string();
  return folder.empty() || folder.back() != '/' ? folder + "/" : folder;
}

namespace {

int trappedExceptions = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

#if defined(__x86_64__) || defined(__i386__)
unsigned short ReadControlWord() {
  unsigned short cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}
void WriteControlWord(unsigned short cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }
#endif

}  // namespace

FpuPrecision GetFpuPrecision() {
#if defined(__x86_64__) || defined(__i386__)
  switch ((ReadControlWord() >> 8) & 3) {
    case 0: return FpuPrecision::Single;
    case 2: return FpuPrecision::Double;
    default: return FpuPrecision::Extended;
  }
#else
  return FpuPrecision::Double;
#endif
}

void SetFpuPrecision(FpuPrecision precision) {
#if defined(__x86_64__) || defined(__i386__)
  unsigned short cw = ReadControlWord() & ~0x0300;
  cw |= precision == FpuPrecision::Single ? 0x0000 : precision == FpuPrecision::Double ? 0x0200 : 0x0300;
  WriteControlWord(cw);
#else
  (void)precision;
#endif
}

FpuRounding GetFpuRounding() {
  switch (std::fegetround()) {
    case FE_DOWNWARD: return FpuRounding::Down;
    case FE_UPWARD: return FpuRounding::Up;
    case FE_TOWARDZERO: return FpuRounding::TowardZero;
    default: return FpuRounding::Nearest;
  }
}

void SetFpuRounding(FpuRounding rounding) {
  std::fesetround(rounding == FpuRounding::Down         ? FE_DOWNWARD
                  : rounding == FpuRounding::Up         ? FE_UPWARD
                  : rounding == FpuRounding::TowardZero ? FE_TOWARDZERO
                                                        : FE_TONEAREST);
}

int GetTrappedExceptions() { return trappedExceptions; }
void SetTrappedExceptions(int feFlags) { trappedExceptions = feFlags & FE_ALL_EXCEPT; }
int TrappedExceptionsRaised() { return std::fetestexcept(trappedExceptions); }

}  // namespace pf
