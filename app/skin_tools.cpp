#include "app/skin_tools.h"

#include <cstdio>
#include <functional>

#include "app/skin_info.h"
#include "app/skin_sample.h"
#include "platform/backend/headless/headless_desktop.h"
#include "platform/png_file.h"
#include "skin/data/skin_messages.h"
#include "skin/manage/skin_manager.h"

namespace app {
namespace {

// The one way in for every tool: the program on a fresh headless desktop, messages counted and sent to the
// standard error, and `use` given the main window's skin manager, whose answer is the exit code.
int WithSkinManager(const StartOptions& options, const std::function<int(skin::TsSkinManager&, int& shown)>& use) {
  pf::InstallHeadlessDesktop();
  int shown = 0;
  skin::SetSkinMessageSink([&shown](std::string_view text, unsigned) {
    ++shown;
    std::fprintf(stderr, "tornavel: %.*s\n", static_cast<int>(text.size()), text.data());
  });
  int result = 1;
  try {
    Program program(options);
    if (skin::TsSkinManager* manager = program.MainForm().SkinManager()) {
      result = use(*manager, shown);
    } else {
      std::fputs("tornavel: the main window has no skin manager\n", stderr);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tornavel: %s\n", e.what());
    result = 1;
  }
  skin::SetSkinMessageSink({});
  return result;
}

// Loads the skin the options name (the main window's own when they name none) and hands it to `use`.
int WithLoadedSkin(const StartOptions& options,
                   const std::function<int(skin::TsSkinManager&, const skin::TacSkinCommonData&)>& use) {
  return WithSkinManager(options, [&](skin::TsSkinManager& manager, int& shown) {
    const std::string wanted = options.skinToolName.empty() ? manager.SkinName() : options.skinToolName;
    shown = 0;
    bool read = false;
    manager.OnSkinLoading = [&read](wg::TComponent*) { read = true; };
    manager.SetSkinName(wanted);
    manager.OnSkinLoading = nullptr;
    // A failed load has already said why, and leaves the skin that was in use; a name found nowhere falls back to
    // the stored skin, whose name is the one the tool reports.
    if (read) return use(manager, manager.CommonData());
    if (shown == 0) std::fprintf(stderr, "tornavel: no skin named \"%s\" could be loaded\n", wanted.c_str());
    return 1;
  });
}

// A name as one line of a listing: a line break, another control character or a backslash in a file name is
// written as a C escape ("\n", "\x1B", "\\"), so every name stays on its own line and reads back unambiguously.
std::string EscapedForListing(const std::string& name) {
  std::string out;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (byte < 0x20 || byte == 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

int ListSkins(skin::TsSkinManager& manager, int& shown) {
  wg::TStringList names;
  manager.GetSkinNames(names, skin::TacSkinTypes::stAllSkins);
  for (const std::string& name : names.Items()) std::printf("%s\n", EscapedForListing(name).c_str());
  return shown ? 1 : 0;
}

int SaveSkinSample(const std::string& file, skin::TsSkinManager& manager, const skin::TacSkinCommonData& data) {
  std::unique_ptr<pf::Bitmap> sheet = RenderSkinSample(data, manager.SkinName());
  if (!sheet) {
    std::fprintf(stderr, "tornavel: the skin \"%s\" has no sections to show\n", manager.SkinName().c_str());
    return 1;
  }
  if (const std::string error = pf::SavePngFile(*sheet, file, false); !error.empty()) {
    std::fprintf(stderr, "tornavel: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s: %d x %d, %zu sections of \"%s\"\n", file.c_str(), sheet->Width(), sheet->Height(), data.gd.size(),
              manager.SkinName().c_str());
  return 0;
}

}  // namespace

int RunSkinTool(const StartOptions& options) {
  switch (options.skinTool) {
    case SkinTool::kListSkins: return WithSkinManager(options, ListSkins);
    case SkinTool::kExtractSkin:
      return WithSkinManager(options, [&](skin::TsSkinManager& manager, int&) {
        return manager.ExtractInternalSkin(options.skinToolName, options.skinToolPath) ? 0 : 1;
      });
    case SkinTool::kSkinInfo:
      return WithLoadedSkin(options, [](skin::TsSkinManager& manager, const skin::TacSkinCommonData& data) {
        PrintSkinInfo(stdout, manager.SkinName(), data);
        return 0;
      });
    case SkinTool::kSkinSample:
      return WithLoadedSkin(options, [&](skin::TsSkinManager& manager, const skin::TacSkinCommonData& data) {
        return SaveSkinSample(options.skinToolPath, manager, data);
      });
    case SkinTool::kNone: break;
  }
  return 1;
}

}  // namespace app
