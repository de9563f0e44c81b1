// Paths as the program's data writes them, and the floating-point environment.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cfenv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/files.h"

namespace pf {
namespace {

// Each test gets a fresh folder under the system temp directory, named with the process id, and
// XDG_DATA_HOME points at it so drive-letter paths resolve inside it; TearDown puts the variable
// back as it was and deletes the folder.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("tornavel-files-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_);
    const char* old = std::getenv("XDG_DATA_HOME");
    oldXdg_ = old ? old : "";
    // hadXdg_ tells an unset variable from one set to empty, which oldXdg_ alone cannot, so
    // TearDown knows whether to unset it.
    hadXdg_ = old != nullptr;
    setenv("XDG_DATA_HOME", root_.c_str(), 1);
  }
  void TearDown() override {
    if (hadXdg_) setenv("XDG_DATA_HOME", oldXdg_.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(root_);
  }
  std::filesystem::path root_;
  std::string oldXdg_;
  bool hadXdg_ = false;
};

TEST_F(FilesTest, DriveLettersMapToTheUserDataFolderAndNamesMatchWithoutCase) {
  // Drive letter C maps to the data home plus "/tornavel", so "c:\Skins" becomes
  // root_/tornavel/Skins with forward slashes.
  const std::string skins = root_.string() + "/tornavel/Skins";
  EXPECT_EQ(ResolvePath("c:\\Skins"), skins);
  EXPECT_TRUE(CreateDirectories("C:\\Skins\\Steel"));
  EXPECT_TRUE(WriteWholeFile("c:\\Skins\\Steel\\Options.dat", {'[', 'A', ']'}));
  // Written in another case, the same entries are found.
  EXPECT_TRUE(FileExists("c:\\SKINS\\steel\\OPTIONS.DAT"));
  // The resolved path takes the case of the names already on disk, "Steel" and "Options.dat", not
  // the case it was asked in.
  EXPECT_EQ(ResolvePath("c:\\skins\\STEEL\\options.dat"), skins + "/Steel/Options.dat");
  // With true the listing of Skins gives its subfolder Steel; with false the listing of Steel
  // gives the file in it.
  EXPECT_EQ(ListFolder("c:\\Skins", true), (std::vector<std::string>{"Steel"}));
  EXPECT_EQ(ListFolder("c:\\Skins\\Steel", false), (std::vector<std::string>{"Options.dat"}));
  // A plain path with the file name in lower case still finds Options.dat.
  auto data = ReadWholeFile(skins + "/Steel/options.dat");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->size(), 3u);
  EXPECT_FALSE(ReadWholeFile("c:\\Skins\\Missing.asz"));
  EXPECT_FALSE(FileExists("/no/such/place"));
}

TEST_F(FilesTest, ADriveLetterPathMapsTheSameWithEitherSeparator) {
  const std::string data = root_.string() + "/tornavel";
  std::filesystem::create_directories(data + "/Foo/Bar");
  // Slash and backslash are interchangeable, a trailing separator stays as one slash, bare "c:" is
  // the data folder itself, and a part with nothing on disk to match keeps the case it was given.
  const std::pair<const char*, std::string> cases[] = {
      {"c:\\foo", data + "/Foo"},
      {"c:/foo", data + "/Foo"},
      {"C:/foo/bar", data + "/Foo/Bar"},
      {"c:/foo\\bar", data + "/Foo/Bar"},
      {"c:/foo/", data + "/Foo/"},
      {"c:\\foo\\", data + "/Foo/"},
      {"c:/", data + "/"},
      {"c:", data},
      {"c:/missing/x", data + "/missing/x"},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(ResolvePath(path), expected) << path;
  EXPECT_TRUE(DirectoryExists("c:/foo/bar"));
  EXPECT_EQ(ListFolder("c:/FOO", true), ListFolder("c:\\FOO", true));
}

// Sets environment variables for one test and puts them back as they were.
class ScopedEnvironment {
 public:
  // Records the previous value, or its absence as nullopt, before changing it; a nullopt value
  // unsets the variable.
  void Set(const char* name, std::optional<std::string> value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  // Restores in reverse order, so a variable set twice ends at the value it had before the first
  // Set.
  ~ScopedEnvironment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
      else unsetenv(it->first.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(UserFolders, FollowTheXdgBaseDirectories) {
  // The current user's home from the password database is the expected fallback when HOME is unset
  // or empty.
  const std::string passwdHome = getpwuid(getuid())->pw_dir;
  struct Case {
    std::optional<std::string> dataHome, home;
    std::string expected;
  };
  const Case cases[] = {
      {"/data", "/home/u", "/data/tornavel"},
      {std::nullopt, "/home/u", "/home/u/.local/share/tornavel"},
      // Empty or relative, XDG_DATA_HOME counts as not set.
      {"", "/home/u", "/home/u/.local/share/tornavel"},
      {"relative/data", "/home/u", "/home/u/.local/share/tornavel"},
      // Without HOME, the home the password database names: never a shared folder such as /tmp.
      {std::nullopt, std::nullopt, passwdHome + "/.local/share/tornavel"},
      {std::nullopt, "", passwdHome + "/.local/share/tornavel"},
  };
  // A fresh ScopedEnvironment for each case undoes that case's changes before the next one starts.
  for (const Case& c : cases) {
    ScopedEnvironment environment;
    environment.Set("XDG_DATA_HOME", c.dataHome);
    environment.Set("HOME", c.home);
    EXPECT_EQ(UserDataFolder(), c.expected) << c.dataHome.value_or("(unset)") << " " << c.home.value_or("(unset)");
  }
  ScopedEnvironment environment;
  environment.Set("XDG_RUNTIME_DIR", "/run/user/1000");
  EXPECT_EQ(UserRuntimeFolder(), "/run/user/1000");
  // A relative XDG_RUNTIME_DIR gives an empty string, the same as an unset one.
  environment.Set("XDG_RUNTIME_DIR", "run/user");
  EXPECT_EQ(UserRuntimeFolder(), "");
  environment.Set("XDG_RUNTIME_DIR", std::nullopt);
  EXPECT_EQ(UserRuntimeFolder(), "");
}

// --- The one writer ---

std::string Read(const std::filesystem::path& path) {
  // A failed read becomes "(unreadable)" rather than an empty string, so it cannot pass for a file
  // that is empty.
  const auto bytes = ReadWholeFile(path.string());
  return bytes ? std::string(bytes->begin(), bytes->end()) : "(unreadable)";
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The entries of a folder, names only.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // Sorted so comparisons with expected lists do not depend on the order the directory is iterated
  // in.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(FilesTest, AFileIsWrittenWholeBesideItsTargetAndKeepsThePermissionsOfTheOneItReplaces) {
  const auto folder = root_ / "out";
  std::filesystem::create_directories(folder);
  const auto file = folder / "a.asz";
  // WriteFileReplacing answers an empty string on success and an error message otherwise.
  EXPECT_EQ(WriteFileReplacing(file.string(), Bytes("first")), "");
  EXPECT_EQ(Read(file), "first");
  // The permissions narrowed here must survive the replacing write below.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  EXPECT_EQ(WriteFileReplacing(file.string(), Bytes("second")), "");
  EXPECT_EQ(Read(file), "second");
  EXPECT_EQ(
      std::filesystem::status(file).permissions() & std::filesystem::perms::all,
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
  EXPECT_EQ(Entries(folder), std::vector<std::string>{"a.asz"}) << "no temporary file is left";
  // A missing parent folder is refused with a message, not created.
  EXPECT_EQ(WriteFileReplacing((root_ / "missing" / "a.asz").string(), Bytes("x")),
            "Cannot write " + (root_ / "missing" / "a.asz").string() + ": its folder does not exist");
}

TEST_F(FilesTest, LinksPlantedInTheFolderAreNeverFollowed) {
  const auto folder = root_ / "out";
  std::filesystem::create_directories(folder);
  const auto outside = root_ / "precious";
  std::ofstream(outside) << "keep me";
  const auto file = folder / "a.asz";
  // Links under every name a writer might pick for its temporary file, and one in the target's place.
  for (const std::string& name : {"a.asz.tmp" + std::to_string(::getpid()), std::string("a.asz.tmp"),
                                  std::string(".a.asz.tmp"), std::string("a.asz~")}) {
    std::filesystem::create_symlink(outside, folder / name);
  }
  EXPECT_EQ(WriteFileReplacing(file.string(), Bytes("new")), "");
  EXPECT_EQ(Read(file), "new");
  // symlink_status looks at the target itself, so this checks it is a regular file and not a link
  // that was followed.
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
  EXPECT_EQ(Read(outside), "keep me");

  const auto link = folder / "link.asz";
  std::filesystem::create_symlink(outside, link);
  // A target that is itself a symbolic link is refused and stays a link.
  EXPECT_EQ(WriteFileReplacing(link.string(), Bytes("new")),
            "Cannot write " + link.string() + ": it is a symbolic link, which is not followed");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Read(outside), "keep me");
}

TEST_F(FilesTest, AFolderInTheWayFailsTheWriteAndStaysAsItWas) {
  const auto inTheWay = root_ / "a.asz";
  std::filesystem::create_directories(inTheWay / "inside");
  EXPECT_EQ(WriteFileReplacing(inTheWay.string(), Bytes("x")),
            "Cannot write " + inTheWay.string() + ": it is a folder");
  // WriteWholeFile reports the same refusal as false rather than as a message.
  EXPECT_FALSE(WriteWholeFile(inTheWay.string(), Bytes("x")));
  EXPECT_EQ(Entries(inTheWay), std::vector<std::string>{"inside"});
  EXPECT_EQ(Entries(root_), std::vector<std::string>{"a.asz"}) << "no temporary file is left";
}

TEST_F(FilesTest, ADeviceOrAPipeIsWrittenAsItIsAndStaysWhatItIs) {
  // A device is written in place rather than replaced, so /dev/null stays a character device.
  EXPECT_EQ(WriteFileReplacing("/dev/null", Bytes("into nothing")), "");
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

  const auto pipe = root_ / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // With no reader on the FIFO the write fails at once instead of blocking.
  EXPECT_EQ(WriteFileReplacing(pipe.string(), Bytes("x")),
            "Cannot write " + pipe.string() + ": nothing reads from the pipe")
      << "no reader: refused at once rather than waiting";
  std::string received;
  std::thread reader([&] {
    std::ifstream in(pipe);
    std::getline(in, received);
  });
  std::string error;
  // The reader may not have opened its end yet.
  for (int attempt = 0; attempt < 500; ++attempt) {
    // Retries every 10 ms, up to 500 times, until the reader thread has opened its end of the
    // pipe.
    error = WriteFileReplacing(pipe.string(), Bytes("through the pipe\n"));
    if (error.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  reader.join();
  EXPECT_EQ(error, "");
  EXPECT_EQ(received, "through the pipe");
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
}

TEST_F(FilesTest, AReadCanRefuseAFileLargerThanItWants) {
  const auto file = root_ / "big";
  ASSERT_TRUE(WriteWholeFile(file.string(), std::vector<std::uint8_t>(100, 7)));
  // The second argument is a size limit: a file of exactly 100 bytes is read at limit 100, refused
  // at 99, and a missing file gives nothing either way.
  EXPECT_EQ(ReadWholeFile(file.string(), 100)->size(), 100u);
  EXPECT_FALSE(ReadWholeFile(file.string(), 99));
  EXPECT_FALSE(ReadWholeFile((root_ / "none").string(), 100));
}

TEST(FloatingPoint, ExtendedPrecisionAndTrapFlags) {
  SetFpuPrecision(FpuPrecision::Extended);
  EXPECT_EQ(GetFpuPrecision(), FpuPrecision::Extended);
  EXPECT_EQ(GetFpuRounding(), FpuRounding::Nearest);
  std::feclearexcept(FE_ALL_EXCEPT);
  // volatile keeps the compiler from folding the division, so the flag is raised at run time.
  volatile long double zero = 0, one = 1;
  volatile long double r = one / zero;
  (void)r;
  // Division by zero is among the exceptions TrappedExceptionsRaised reports.
  EXPECT_EQ(TrappedExceptionsRaised(), FE_DIVBYZERO);
  std::feclearexcept(FE_ALL_EXCEPT);
  // Squaring 1e-4900 gives about 1e-9800, too small for the type, so it underflows; the zero
  // expected below shows underflow is not among the reported exceptions.
  volatile long double tiny = 1e-4900L;
  volatile long double under = tiny * tiny;  // underflow is not a trap
  (void)under;
  EXPECT_EQ(TrappedExceptionsRaised(), 0);
}

}  // namespace
}  // namespace pf
