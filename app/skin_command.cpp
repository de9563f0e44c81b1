#include "app/skin_command.h"

#include <cstdio>

#include "platform/backend/headless/headless_desktop.h"
#include "skin/data/skin_messages.h"

namespace app {
namespace {

skin::TsSkinManager* FindManager(Program& program) {
  for (int i = 0; i < program.MainForm().ComponentCount(); ++i) {
    if (auto* m = dynamic_cast<skin::TsSkinManager*>(program.MainForm().Components(i))) return m;
  }
  return nullptr;
}

}  // namespace

int RunWithLoadedSkin(const StartOptions& options, const std::string& skinName,
                      const std::function<int(skin::TsSkinManager&, const skin::TacSkinCommonData&)>& use) {
  pf::InstallHeadlessDesktop();
  int shown = 0;
  skin::SetSkinMessageSink([&shown](std::string_view text, unsigned) {
    ++shown;
    std::fprintf(stderr, "tornavel: %.*s\n", static_cast<int>(text.size()), text.data());
  });
  int result = 1;
  try {
    Program program(options);
    skin::TsSkinManager* manager = FindManager(program);
    if (!manager) {
      std::fputs("tornavel: the main window has no skin manager\n", stderr);
    } else {
      const std::string wanted = skinName.empty() ? manager->SkinName() : skinName;
      shown = 0;
      bool read = false;
      manager->OnSkinLoading = [&read](wg::TComponent*) { read = true; };
      manager->SetSkinName(wanted);
      manager->OnSkinLoading = nullptr;
      // A failed load has already said why, and leaves the skin that was in use; a name found nowhere falls back
      // to the stored skin, whose name is the one the command reports.
      if (read) {
        result = use(*manager, manager->CommonData());
      } else if (shown == 0) {
        std::fprintf(stderr, "tornavel: no skin named \"%s\" could be loaded\n", wanted.c_str());
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tornavel: %s\n", e.what());
  }
  skin::SetSkinMessageSink({});
  return result;
}

}  // namespace app
