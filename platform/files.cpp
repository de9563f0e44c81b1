#include "platform/files.h"

#include <pwd.h>
#include <strings.h>
#include <unistd.h>
#include <algorithm>
#include <cfenv>
#include <cstdlib>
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

bool WriteWholeFile(std::string_view path, const std::vector<std::uint8_t>& data) {
  const std::string target = ResolvePath(path);
  const std::string temporary = target + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out.flush()) {
      std::error_code ec;
      fs::remove(temporary, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temporary, target, ec);
  if (ec) fs::remove(temporary, ec);
  return !ec;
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
