#include "app/start_up.h"

#include <cstdio>

#include "platform/backend/headless/headless_desktop.h"
#include "platform/backend/headless/ui_driver.h"
#include "platform/message_box.h"
#include "platform/png_file.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "skin/frame/skin_provider.h"
#include "widget/layout_reader.h"
#include "widget/sysutils.h"
#ifdef TORNAVEL_HAS_SDL
#include "platform/backend/sdl/sdl_desktop.h"
#endif
#include "app/script_runner.h"
#include "app/skin_preview_link.h"
#include "app/skin_tools.h"
#include "platform/preview_socket.h"
#include "skin/manage/app_window_hook.h"

namespace app {
namespace {

// The skin engine's one-time set-up looks at the command line: "/acver", in any case, shows its version.
void ShowEngineVersionWhenAsked(const std::vector<std::string>& arguments, const std::string& title) {
  for (const std::string& arg : arguments) {
    std::string lower = arg;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "/acver") {
      pf::MessageBox(0, "Quorvane v10.15", title, pf::MB_OK);
      return;  // only the first match counts
    }
  }
}

}  // namespace

Program::Program(const StartOptions& options) {
  // 1. The number-format settings from the user's locale; the floating-point environment is the processor's
  //    default (64-bit mantissa, round to nearest) and the calculation checks its traps itself.
  pf::ReloadNumberFormatFromLocale();
  wg::ReloadFormatSettings();
  RegisterAppClasses();
  const std::string title = wg::ApplicationTitleFromExeName(options.exePath);
  // 2. The skin engine's one-time set-up.
  ShowEngineVersionWhenAsked(options.arguments, title);
  skin::RegisterApplicationWindowHook();
  // 3. The application object; the main window owns the taskbar button.
  application_ = std::make_unique<wg::TApplication>(nullptr);
  application_->SetTitle(title);
  application_->SetMainFormOnTaskBar(true);
  if (const auto* png = wg::FindEmbeddedData("tornavel.png")) {
    application_->SetIcon(pf::LoadPngFromMemory(png->data(), png->size()));
  }
  // 4. The main window from its stored layout; 5. the explanation window, hidden.
  form1_ = application_->CreateForm<TForm1>();
  wg::ReadEmbeddedLayout(*form1_, "Form1");
  form2_ = application_->CreateForm<TForm2>();
  wg::ReadEmbeddedLayout(*form2_, "Form2");
  // The explanation window's layout has no frame provider: the skin manager's window hook gives it one when it is
  // first activated, before it first paints.
  form1_->SetExplanation(form2_);
  // The manager announced its skin when the main window's layout was read, to the windows that were complete;
  // now both are, and both hear of it.
  if (skin::DefaultManager) skin::DefaultManager->UpdateSkin(false);
}

Program::~Program() = default;

int RunProgram(const StartOptions& options) {
  if (!options.sendPreview.empty()) {
    return SendSkinPreview(options.sendPreview, options.watchPreview, pf::PreviewSocketPath());
  }
  if (options.skinTool != SkinTool::kNone) return RunSkinTool(options);
  if (options.headless) {
    pf::InstallHeadlessDesktop();
  } else {
#ifdef TORNAVEL_HAS_SDL
    std::string error;
    if (!pf::InstallSdlDesktop(&error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
#else
    std::fputs("tornavel: this build has no real desktop; run it with --headless\n", stderr);
    return 1;
#endif
  }
  try {
    Program program(options);
    if (!options.script.empty()) return RunScriptFile(program, options.script);
    if (!options.screenshot.empty()) {
      program.MainForm().Show();
      pf::PumpMessages();
      auto image = pf::CaptureWindow(program.MainForm().Handle());
      // The corners the window's shape cuts away stay transparent.
      const std::string error = image ? pf::SavePngFile(*image, options.screenshot, true)
                                      : "Cannot write " + options.screenshot + ": the window cannot be captured";
      if (!error.empty()) {
        std::fprintf(stderr, "tornavel: %s\n", error.c_str());
        return 1;
      }
      std::printf("The main window is in %s\n", options.screenshot.c_str());
      return 0;
    }
    // Skin previews from the user's other programs, on the real desktop; none without a runtime folder.
    std::unique_ptr<pf::PreviewSocket> previews;
    if (!options.headless && !pf::PreviewSocketPath().empty()) previews = OpenPreviewSocket(pf::PreviewSocketPath());
    program.Application().Run();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tornavel: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace app
