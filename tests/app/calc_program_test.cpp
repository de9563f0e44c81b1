// `tornavel calc` as scripts run it: the real program, without a display, its streams and exit status.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <locale.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace app {
namespace {

// Status stays -1 when the spawn fails or the child does not end through a normal exit, so a crash
// never passes as an exit code.
struct Finished {
  int status = -1;
  std::string out, err;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the program with the arguments, no display and the given locale (and more of the environment); its output
// goes to `outPath` when given.
Finished RunProgram(const std::vector<std::string>& arguments, const std::string& locale = "C",
                    const std::string& outPath = "", const std::vector<std::string>& moreEnvironment = {}) {
  // Every run in this process reuses the same file names, so runs must follow one another and
  // never overlap.
  const std::string base = ::testing::TempDir() + "tornavel-calc-" + std::to_string(::getpid());
  // A caller's `outPath` (such as /dev/full) receives standard output directly; it is then neither
  // read back into `out` nor removed.
  const std::string out = outPath.empty() ? base + ".out" : outPath, err = base + ".err";
  std::vector<std::string> environment;
  // Each entry of `moreEnvironment` is taken as NAME=value, and an inherited entry with the same
  // "NAME=" prefix is dropped so that only the caller's value reaches the child.
  auto replaced = [&](const std::string& entry) {
    for (const std::string& more : moreEnvironment) {
      if (entry.starts_with(more.substr(0, more.find('=') + 1))) return true;
    }
    return false;
  };
  // Display variables are dropped so the program runs without a display, and LANG and every LC_
  // variable are dropped so that the LC_ALL added below alone decides the locale.
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=") && !entry.starts_with("LC_") &&
        !entry.starts_with("LANG=") && !replaced(entry)) {
      environment.push_back(entry);
    }
  }
  environment.push_back("LC_ALL=" + locale);
  // Added after LC_ALL, so a caller can also pass LOCPATH or sanitizer options.
  environment.insert(environment.end(), moreEnvironment.begin(), moreEnvironment.end());
  // posix_spawn takes non-const char pointers, but it does not write through them; the strings
  // must outlive the spawn, which they do as locals.
  std::vector<char*> argv{const_cast<char*>(TORNAVEL_EXE)}, envp;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input comes from /dev/null, so a program that reads input gets end of file at once
  // instead of waiting.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  Finished finished;
  // posix_spawn uses the path as given, with no PATH search; a failed spawn leaves the status at
  // -1 and the captured streams empty.
  if (posix_spawn(&pid, TORNAVEL_EXE, &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    // WEXITSTATUS is only meaningful after a normal exit, so it is checked with WIFEXITED first.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) finished.status = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (outPath.empty()) {
    finished.out = ReadFile(out);
    std::remove(out.c_str());
  }
  finished.err = ReadFile(err);
  std::remove(err.c_str());
  return finished;
}

TEST(CalcProgram, RunsWithoutADisplayAndKeepsItsStreamsApart) {
  Finished f = RunProgram({"calc", "--feed", "0.07", "--radius", "0.2"});
  EXPECT_EQ(f.status, 0);
  // 0.07² / (8 × 0.2) = 0.0030625 mm, shown in µm as 3.0625.
  EXPECT_EQ(f.out, "3.0625 \u00B5m\n");
  EXPECT_EQ(f.err, "");

  f = RunProgram({"calc", "--feed", "0.07x", "--radius", "0.2"});
  // A malformed argument is a usage error with status 2; a failing calculation (below) gets status
  // 1.
  EXPECT_EQ(f.status, 2);
  EXPECT_EQ(f.out, "");
  EXPECT_EQ(f.err,
            "tornavel calc: --feed: '0.07x' is not a valid floating point value.\n"
            "Try 'tornavel calc --help' for its usage.\n");

  f = RunProgram({"calc", "--feed", "0.07", "--radius", "0"});
  EXPECT_EQ(f.status, 1);
  EXPECT_EQ(f.out, "");
  EXPECT_EQ(f.err, "tornavel calc: Floating point division by zero.\n");

  f = RunProgram({"calc", "--help"});
  EXPECT_EQ(f.status, 0);
  // rfind at position 0 returning 0 means the output starts with the usage line.
  EXPECT_EQ(f.out.rfind("Usage: tornavel calc", 0), 0u);
}

// LOCPATH for a German locale: "" when the system has one compiled, else a folder where one is built from the
// system's locale sources; nothing when neither can be had.
std::optional<std::string> GermanLocalePath() {
  // newlocale returns a null locale when de_DE.UTF-8 is not installed; the handle is freed at once
  // because only its availability matters.
  if (locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(0))) {
    freelocale(german);
    // An empty path tells the caller that no LOCPATH is needed.
    return "";
  }
  const std::string folder = ::testing::TempDir() + "tornavel-locales-" + std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  // The folder is quoted for the shell, and the command's output is discarded.
  const std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
  std::system(command.c_str());  // it warns, and may say so in its status, yet write the locale
  // The numeric category is the one the tests depend on, so its file decides success, whatever
  // localedef's status was.
  if (std::filesystem::exists(folder + "/de_DE.UTF-8/LC_NUMERIC")) return folder;
  std::filesystem::remove_all(folder);
  return std::nullopt;
}

TEST(CalcProgram, ReadsAndWritesTheDesktopsDecimalSeparator) {
  const std::optional<std::string> locales = GermanLocalePath();
  if (!locales) GTEST_SKIP() << "no German locale and no localedef to build one";
  // The C library keeps the list it splits LOCPATH into for the life of the process; a leak checker is told so.
  const std::string suppressions = ::testing::TempDir() + "tornavel-leaks-" + std::to_string(::getpid()) + ".txt";
  // The temporary stream is closed at the end of the statement, so the file is complete before any
  // run reads it.
  std::ofstream(suppressions) << "leak:__argz_add_sep\n";
  std::vector<std::string> environment{"LSAN_OPTIONS=print_suppressions=0:suppressions=" + suppressions};
  if (!locales->empty()) environment.push_back("LOCPATH=" + *locales);
  Finished f = RunProgram({"calc", "--feed", "0,07", "--radius", "0.2"}, "de_DE.UTF-8", "", environment);
  EXPECT_EQ(f.status, 0) << f.err;
  EXPECT_EQ(f.out, "3,0625 \u00B5m\n");
  f = RunProgram({"calc", "--feed", "0,05;0,1", "--radius", "0,4", "--csv"}, "de_DE.UTF-8", "", environment);
  // The input uses German commas and ';' between values, yet the CSV keeps '.' decimals; 0.05² /
  // (8 × 0.4) × 1000 = 0.78125.
  EXPECT_EQ(f.out, "quantity,feed (mm/rev) \\ radius (mm),0.4\nRt (\u00B5m),0.05,0.78125\nRt (\u00B5m),0.1,3.125\n");
  f = RunProgram({"calc", "--feed", "0,07", "--radius", "0"}, "de_DE.UTF-8", "", environment);
  EXPECT_EQ(f.err, "tornavel calc: Floating point division by zero.\n");
  std::filesystem::remove(suppressions);
  // Only a folder this test built is removed; an installed locale is left alone.
  if (!locales->empty()) std::filesystem::remove_all(*locales);
}

TEST(CalcProgram, OutputThatCannotBeWrittenIsNoResult) {
  // Every write to /dev/full fails with ENOSPC, which the program must report as a failure rather
  // than exit 0.
  const Finished f = RunProgram({"calc", "--feed", "0.05:0.3:0.05", "--radius", "0.4", "--csv"}, "C", "/dev/full");
  EXPECT_EQ(f.status, 1);
  EXPECT_EQ(f.err, "tornavel calc: the results could not be written: No space left on device.\n");
}

TEST(CalcProgram, TheProgramsHelpShowsTheCommandWithTwoExamples) {
  const Finished f = RunProgram({"--help"});
  EXPECT_EQ(f.status, 0);
  EXPECT_NE(f.out.find("tornavel calc --feed 0.07 --radius 0.2 "), std::string::npos) << f.out;
  EXPECT_NE(f.out.find("tornavel calc --feed 0.05:0.30:0.05 --radius 0.4,0.8 --csv"), std::string::npos);
}

}  // namespace
}  // namespace app
