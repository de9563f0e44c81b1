// Paths as the program's data writes them, and the floating-point environment.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cfenv>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/files.h"

namespace pf {
namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() / ("tornavel-files-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_);
    const char* old = std::getenv("XDG_DATA_HOME");
    oldXdg_ = old ? old : "";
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
  const std::string skins = root_.string() + "/tornavel/Skins";
  EXPECT_EQ(ResolvePath("c:\\Skins"), skins);
  EXPECT_TRUE(CreateDirectories("C:\\Skins\\Steel"));
  EXPECT_TRUE(WriteWholeFile("c:\\Skins\\Steel\\Options.dat", {'[', 'A', ']'}));
  // Written in another case, the same entries are found.
  EXPECT_TRUE(FileExists("c:\\SKINS\\steel\\OPTIONS.DAT"));
  EXPECT_EQ(ResolvePath("c:\\skins\\STEEL\\options.dat"), skins + "/Steel/Options.dat");
  EXPECT_EQ(ListFolder("c:\\Skins", true), (std::vector<std::string>{"Steel"}));
  EXPECT_EQ(ListFolder("c:\\Skins\\Steel", false), (std::vector<std::string>{"Options.dat"}));
  auto data = ReadWholeFile(skins + "/Steel/options.dat");
  ASSERT_TRUE(data);
  EXPECT_EQ(data->size(), 3u);
  EXPECT_FALSE(ReadWholeFile("c:\\Skins\\Missing.asz"));
  EXPECT_FALSE(FileExists("/no/such/place"));
}

TEST_F(FilesTest, ADriveLetterPathMapsTheSameWithEitherSeparator) {
  const std::string data = root_.string() + "/tornavel";
  std::filesystem::create_directories(data + "/Foo/Bar");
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
  void Set(const char* name, std::optional<std::string> value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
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
  for (const Case& c : cases) {
    ScopedEnvironment environment;
    environment.Set("XDG_DATA_HOME", c.dataHome);
    environment.Set("HOME", c.home);
    EXPECT_EQ(UserDataFolder(), c.expected) << c.dataHome.value_or("(unset)") << " " << c.home.value_or("(unset)");
  }
  ScopedEnvironment environment;
  environment.Set("XDG_RUNTIME_DIR", "/run/user/1000");
  EXPECT_EQ(UserRuntimeFolder(), "/run/user/1000");
  environment.Set("XDG_RUNTIME_DIR", "run/user");
  EXPECT_EQ(UserRuntimeFolder(), "");
  environment.Set("XDG_RUNTIME_DIR", std::nullopt);
  EXPECT_EQ(UserRuntimeFolder(), "");
}

TEST(FloatingPoint, ExtendedPrecisionAndTrapFlags) {
  SetFpuPrecision(FpuPrecision::Extended);
  EXPECT_EQ(GetFpuPrecision(), FpuPrecision::Extended);
  EXPECT_EQ(GetFpuRounding(), FpuRounding::Nearest);
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile long double zero = 0, one = 1;
  volatile long double r = one / zero;
  (void)r;
  EXPECT_EQ(TrappedExceptionsRaised(), FE_DIVBYZERO);
  std::feclearexcept(FE_ALL_EXCEPT);
  volatile long double tiny = 1e-4900L;
  volatile long double under = tiny * tiny;  // underflow is not a trap
  (void)under;
  EXPECT_EQ(TrappedExceptionsRaised(), 0);
}

}  // namespace
}  // namespace pf
