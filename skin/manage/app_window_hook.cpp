#include "skin/manage/app_window_hook.h"

#include <map>

#include "platform/messages.h"
#include "platform/window.h"
#include "platform/window_styles.h"
#include "skin/manage/manager_seams.h"
#include "skin/manage/skin_manager.h"
#include "skin/manage/skin_preview.h"
#include "skin/manage/window_animation.h"
#include "skin/protocol/command_broadcast.h"
#include "skin/protocol/skin_command.h"
#include "widget/forms.h"

namespace skin {
namespace {

TShowAction showState = TShowAction::saIgnore;

// The one preview waiting between its arrival and its apply.
PreviewBuffer& Buffer() {
  static PreviewBuffer buffer;
  return buffer;
}

// The watches in place: which application each manager's hook went to, so that it is taken from that one.
struct Watch {
  wg::TApplication* application;
  int id;
};
std::map<TsSkinManager*, Watch>& Watches() {
  static std::map<TsSkinManager*, Watch> watches;
  return watches;
}

bool TakePreview(const wg::TMessage& m) {
  const auto* copy = reinterpret_cast<const pf::CopyDataStruct*>(m.LParam);
  // The size field says what the sender claims; the record is checked against it and as a whole before it is kept.
  if (!copy || !Buffer().Store(copy->bytes, copy->size).empty()) return false;
  if (wg::Application) {
    pf::PostMessage(wg::Application->Handle(), SKM_COMMAND, SkinCommandWParam(SKC_APPLY_PREVIEW), 0);
  }
  return true;
}

void InvalidateForms() {
  if (!wg::Application) return;
  std::vector<pf::Hwnd> windows;
  for (int i = 0; i < wg::Application->ComponentCount(); ++i) {
    auto* form = dynamic_cast<wg::TCustomForm*>(wg::Application->Components(i));
    if (form && !form->IsDestroying() && form->HandleAllocated()) windows.push_back(form->WindowHandle());
  }
  for (pf::Hwnd window : windows) SendSkinCommand(window, SKC_INVALIDATE);
}

// Answers whether the command was carried out here.
bool NoteSystemCommand(TsSkinManager& manager, pf::WParam command) {
  if (!manager.SkinActive()) return false;
  switch (command & 0xFFF0) {
    case pf::SC_MINIMIZE:
      showState = TShowAction::saMinimize;
      return Seams().MinimizeMainForm && Seams().MinimizeMainForm(manager);
    case pf::SC_RESTORE:
      showState = TShowAction::saRestore;
      return Seams().RestoreMainForm && Seams().RestoreMainForm(manager);
    default: showState = TShowAction::saIgnore; return false;
  }
}

}  // namespace

bool HandleApplicationWindowMessage(TsSkinManager& manager, wg::TMessage& m) {
  switch (m.Msg) {
    case pf::WM_WINDOWPOSCHANGING: {
      const auto* pos = reinterpret_cast<const pf::WindowPos*>(m.LParam);
      if (pos && (pos->flags & pf::SWP_HIDEWINDOW)) PlayProgramEndHide(manager);
      return false;
    }
    case pf::WM_COPYDATA:
      if (m.WParam != kSkinPreviewCopyId || !TakePreview(m)) return false;
      m.Result = 1;
      return true;
    case pf::WM_SYSCOMMAND:
      // The hidden window itself is never minimized: its commands are the main form's.
      if (!NoteSystemCommand(manager, m.WParam)) return false;
      m.Result = 0;
      return true;
    case SKM_COMMAND: {
      if (SubCommandOf(m.WParam) != SKC_APPLY_PREVIEW) return false;
      SkinPreview preview;
      if (Buffer().Take(&preview)) ApplySkinPreview(manager, preview);
      m.Result = 1;
      return true;
    }
    case wg::CM_ACTIVATE: InvalidateForms(); return false;
    case pf::WM_THEMECHANGED: m.Result = 0; return true;
    default: return false;
  }
}

TShowAction ShowState() { return showState; }

void RegisterApplicationWindowHook() {
  Seams().HookApplicationWindow = [](TsSkinManager& manager) {
    if (!wg::Application || Watches().count(&manager)) return;
    TsSkinManager* watched = &manager;
    const int id = wg::Application->HookMainWindow(
        [watched](wg::TMessage& m) { return HandleApplicationWindowMessage(*watched, m); });
    Watches()[&manager] = Watch{wg::Application, id};
  };
  Seams().UnhookApplicationWindow = [](TsSkinManager& manager) {
    auto it = Watches().find(&manager);
    if (it == Watches().end()) return;
    // An application that has gone took its hooks with it.
    if (wg::Application == it->second.application) wg::Application->UnhookMainWindow(it->second.id);
    Watches().erase(it);
  };
}

}  // namespace skin
