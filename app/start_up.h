#pragma once
// The program's start-up, run and shutdown, shared by the real program, the headless runs and the tests.
#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "build_info.h"

namespace app {

// The build's version (the top CMakeLists.txt's project line), the one the package and its metainfo carry.
inline constexpr const char* kVersion = TORNAVEL_VERSION;

// The skin authors' tools: list the skins that can be had, write a stored skin out as a package, print a loaded
// skin's sections, masks and palette, paint its sampler sheet.
enum class SkinTool { kNone, kListSkins, kExtractSkin, kSkinInfo, kSkinSample };

struct StartOptions {
  std::string exePath;
  bool headless = false;
  std::string screenshot;               // headless: save the main window and exit
  std::string script;                   // headless: run these steps and exit
  SkinTool skinTool = SkinTool::kNone;  // run a skin author's tool instead of the program
  std::string skinToolName;             // the skin the tool loads or extracts; empty: the main window's own
  std::string skinToolPath;             // where the tool writes: the folder to extract into, the sheet to save
  std::string sendPreview;              // a skin folder to send to the running program as a preview, instead of running
  bool watchPreview = false;            // send it again whenever its Options.dat changes
  std::vector<std::string> arguments;
};

// The program while it runs: the application object and its two windows.
class Program {
 public:
  // Builds everything up to the point where the message loop would start (steps 1 to 5 of the start-up).
  explicit Program(const StartOptions& options);
  ~Program();
  TForm1& MainForm() { return *form1_; }
  TForm2& ExplanationForm() { return *form2_; }
  wg::TApplication& Application() { return *application_; }

 private:
  std::unique_ptr<wg::TApplication> application_;
  TForm1* form1_ = nullptr;
  TForm2* form2_ = nullptr;
};

// Runs the program as the options say; answers the process exit code.
int RunProgram(const StartOptions& options);

}  // namespace app
