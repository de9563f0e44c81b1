// Tornavel: the machinist's roughness calculator.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/calc_command.h"
#include "app/main_form.h"
#include "app/start_up.h"
#include "platform/files.h"

namespace {

// Prints the usage to standard output: the fixed text first, then the two paths as they resolve on
// this machine.
void PrintHelp() {
  std::puts(
      "Usage: tornavel [options]\n"
      "       tornavel calc --feed F --radius R [--ra] [--exact] [--inch] [--csv | --json]\n"
      "  --headless             run on the in-memory desktop instead of the real one\n"
      "  --screenshot FILE      (with --headless) save the main window as it first appears as a PNG and exit\n"
      "  --script FILE          (with --headless) run the steps in FILE against the program and exit;\n"
      "                         the exit code is 1 at the first failed step\n"
      "  --skins                print the names of the skins that can be had, sorted, one per line, and exit;\n"
      "                         a line break, control character or \\ in a name is written as a C escape\n"
      "  --skin-info [NAME]     load the skin NAME (the main window's own when left out) and print its sections\n"
      "                         with their indexes, its masks by kind and its palette, and exit\n"
      "  --skin-sample FILE.png [NAME]\n"
      "                         paint every section of the skin NAME (the main window's own when left out) in\n"
      "                         each of its states at a few sizes onto one labelled sheet, save it and exit\n"
      "  --extract-skin NAME DIR\n"
      "                         write the stored skin NAME into the folder DIR as \"NAME extracted.asz\" and exit\n"
      "  --send-preview FOLDER [--watch]\n"
      "                         send the skin folder FOLDER (its Options.dat and images) to the running Tornavel,\n"
      "                         which shows it at once, and exit; with --watch, send it again whenever its\n"
      "                         Options.dat changes, until Ctrl+C\n"
      "  --version              print the version and exit\n"
      "  --help                 print this help and exit\n"
      "  /acver                 show the skin engine's version before the main window\n"
      "\n"
      "tornavel calc: the calculation without a window, for scripts and spreadsheets (tornavel calc --help):\n"
      "  tornavel calc --feed 0.07 --radius 0.2                        prints 3.0625 \u00B5m\n"
      "  tornavel calc --feed 0.05:0.30:0.05 --radius 0.4,0.8 --csv    prints a table of Rt as CSV\n");
  // Where the files are on this machine, after the XDG base directories: the layout's skin folder "c:\Skins" lies
  // under the data folder.
  const std::string runtime = pf::UserRuntimeFolder();
  // When the runtime folder is empty, a note replaces the socket path. The concatenated string is
  // a temporary that lives to the end of the full expression, so its c_str() is still there while
  // printf runs.
  std::printf(
      "Files:\n"
      "  skin folder            %s\n"
      "                         $XDG_DATA_HOME/tornavel/Skins (~/.local/share/tornavel/Skins when XDG_DATA_HOME\n"
      "                         is not set): skin packages NAME.asz and skin folders NAME holding Options.dat and\n"
      "                         the skin's images, which --skins lists beside the stored skin\n"
      "  preview socket         %s\n"
      "                         $XDG_RUNTIME_DIR/tornavel-preview.socket (mode 0600): a running Tornavel takes skin\n"
      "                         previews there from programs of the same user (--send-preview); none is opened\n"
      "                         when XDG_RUNTIME_DIR is not set\n",
      pf::ResolvePath("c:\\Skins").c_str(),
      runtime.empty() ? "none here: XDG_RUNTIME_DIR is not set" : (runtime + "/tornavel-preview.socket").c_str());
}

}  // namespace

// Reads the options left to right into StartOptions, then checks how they combine and hands over
// to RunProgram. The exit code is 0 for help and version, 2 for a usage error, and otherwise
// RunProgram's result.
int main(int argc, char** argv) {
  // The calculation command needs no display and no skin: it takes over before anything else is made.
  if (argc > 1 && std::strcmp(argv[1], "calc") == 0) {
    // Only the words after "calc" are passed on: "tornavel calc --feed 0.07" gives {"--feed",
    // "0.07"}. A "calc" anywhere but first is handed to the skin engine instead.
    return app::RunCalcCommand(std::vector<std::string>(argv + 2, argv + argc));
  }
  app::StartOptions options;
  // argc can be 0, in which case argv[0] is null and a fixed name is used.
  options.exePath = argc > 0 ? argv[0] : "tornavel";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // These return at once, so nothing after them is checked. For example, "--watch --help" prints
    // help and exits 0.
    if (arg == "--help" || arg == "-h") {
      PrintHelp();
      return 0;
    }
    if (arg == "--version") {
      std::puts(app::kVersion);
      return 0;
    }
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--skin-info") {
      options.skinTool = app::SkinTool::kSkinInfo;
      // NAME is optional and is taken only when the next word starts with neither '-' nor '/'. So
      // "--skin-info --headless" keeps the main window's skin, and "/acver" still reaches the skin
      // engine.
      if (i + 1 < argc && argv[i + 1][0] != '-' && argv[i + 1][0] != '/') options.skinToolName = argv[++i];
    } else if (arg == "--skin-sample" && i + 1 < argc) {
      options.skinTool = app::SkinTool::kSkinSample;
      options.skinToolPath = argv[++i];
      if (i + 1 < argc && argv[i + 1][0] != '-' && argv[i + 1][0] != '/') options.skinToolName = argv[++i];
    } else if (arg == "--skin-sample") {
      std::fputs("tornavel: --skin-sample needs a file name\n", stderr);
      return 2;
    } else if (arg == "--skins") {
      // Each skin option overwrites skinTool, so only the last one given takes effect.
      options.skinTool = app::SkinTool::kListSkins;
    } else if (arg == "--extract-skin" && i + 2 < argc) {
      options.skinTool = app::SkinTool::kExtractSkin;
      options.skinToolName = argv[++i];
      options.skinToolPath = argv[++i];
    } else if (arg == "--extract-skin") {
      std::fputs("tornavel: --extract-skin needs a skin name and a folder\n", stderr);
      return 2;
    } else if (arg == "--send-preview" && i + 1 < argc) {
      options.sendPreview = argv[++i];
    } else if (arg == "--send-preview") {
      std::fputs("tornavel: --send-preview needs a skin folder\n", stderr);
      return 2;
    } else if (arg == "--watch") {
      options.watchPreview = true;
    } else if ((arg == "--screenshot" || arg == "--script") && i + 1 < argc) {
      (arg == "--screenshot" ? options.screenshot : options.script) = argv[++i];
    } else if (arg == "--screenshot" || arg == "--script") {
      std::fprintf(stderr, "tornavel: %s needs a file name\n", arg.c_str());
      return 2;
    } else {
      // Other arguments are the skin engine's affair ("/acver").
      options.arguments.push_back(arg);
    }
  }
  // These checks run after the loop, so option order does not matter: "--watch --send-preview DIR"
  // is accepted.
  if (options.watchPreview && options.sendPreview.empty()) {
    std::fputs("tornavel: --watch goes with --send-preview FOLDER\n", stderr);
    return 2;
  }
  if ((!options.screenshot.empty() || !options.script.empty()) && !options.headless) {
    std::fputs("tornavel: --screenshot and --script run on the headless desktop: add --headless\n", stderr);
    return 2;
  }
  return app::RunProgram(options);
}
