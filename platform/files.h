#pragma once
// Files and folders, with the program's paths written the way its stored data writes them.
//
// A path that starts with a drive letter ("c:\Skins") lies under the per-user data folder
// ($XDG_DATA_HOME/tornavel, default ~/.local/share/tornavel): "c:\Skins" is ~/.local/share/tornavel/Skins.
// "\" separates folders like "/"; a path that starts with "/" is absolute. A name not found as written is looked
// up without regard to case, folder by folder.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// The per-user data folder the drive letters stand for: $XDG_DATA_HOME/tornavel, or ~/.local/share/tornavel when
// XDG_DATA_HOME is not an absolute path.
std::string UserDataFolder();
// The per-user folder for sockets and other files that live as long as the user's session: $XDG_RUNTIME_DIR, or
// "" when it is not set to an absolute path.
std::string UserRuntimeFolder();
// The path as this system writes it: separators turned into "/", a drive letter mapped, and each part that does
// not exist as written replaced by an existing entry that differs only in case.
std::string ResolvePath(std::string_view path);
bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);
bool CreateDirectories(std::string_view path);
// The names (not paths) of the entries of a folder, sorted; folders only or files only.
std::vector<std::string> ListFolder(std::string_view path, bool folders);
std::optional<std::vector<std::uint8_t>> ReadWholeFile(std::string_view path);
// The same, but nothing for a file larger than maxBytes (which is not read at all).
std::optional<std::vector<std::uint8_t>> ReadWholeFile(std::string_view path, std::int64_t maxBytes);

// The one way the program writes a file. Answers an empty text on success, else what went wrong, in words for
// the user ("Cannot write /x/y.png: it is a folder").
//  - A new file, or one that replaces a regular file, is written in full to a temporary file made in the target's
//    folder (created exclusively under a name nobody can know beforehand, never through a link) and then renamed
//    into place: a failed write leaves the old file as it was, and no link planted in the folder is followed. A
//    file that is replaced keeps its permissions; a new one gets those any new file gets.
//  - A device or a pipe (/dev/null, /dev/stdout, a FIFO) is opened and written directly, and stays what it is.
//  - Anything else in the way (a folder, a symbolic link, a socket) is left alone and the write fails.
std::string WriteFileReplacing(std::string_view path, const void* data, std::size_t size);
std::string WriteFileReplacing(std::string_view path, const std::vector<std::uint8_t>& data);
// WriteFileReplacing, answering only whether it succeeded.
bool WriteWholeFile(std::string_view path, const std::vector<std::uint8_t>& data);
// The folder the running executable lies in, ending in "/".
std::string ExecutableFolder();

// The floating-point environment. Extended precision is the processor's 80-bit format; traps are not enabled in
// the processor: code that wants invalid operation, division by zero or overflow to raise errors tests the flags
// after each step (TrappedExceptionsRaised).
enum class FpuPrecision { Single, Double, Extended };
enum class FpuRounding { Nearest, Down, Up, TowardZero };
FpuPrecision GetFpuPrecision();
void SetFpuPrecision(FpuPrecision precision);
FpuRounding GetFpuRounding();
void SetFpuRounding(FpuRounding rounding);
// The exceptions that count as traps (FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW by default).
int GetTrappedExceptions();
void SetTrappedExceptions(int feFlags);
// The trapped exceptions raised since the flags were last cleared.
int TrappedExceptionsRaised();

}  // namespace pf
