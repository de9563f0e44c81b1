#include "skin/manage/process_hooks.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "platform/window.h"
#include "skin/data/skin_common_data.h"
#include "skin/manage/manager_seams.h"
#include "skin/manage/skin_manager.h"
#include "skin/protocol/command_broadcast.h"
#include "skin/render/blend.h"

namespace skin {
namespace {

// A form's Tag with this bit keeps the platform's frame under any skin.
constexpr std::intptr_t kKeepPlainFrameTag = 0x100;

// Pop-up classes of other component libraries that must never get a frame.
constexpr std::array<std::string_view, 7> kNeverFramed = {
    "TApplication",           "TfcPopup",          "TcxComboBoxPopupWindow", "TcxCustomPopupWindow", "TdxPopupEditForm",
    "TcxDateEditPopupWindow", "TcxGridFilterPopup"};

FrameProviderMaker& Maker() {
  static FrameProviderMaker maker;
  return maker;
}

struct HookState {
  int cbtHookId = 0;
  bool colorsRedirected = false;
  int formsGivenAFrame = 0;
};

HookState& State() {
  static HookState state;
  return state;
}

class TacFormFrameHolder;

// The forms the hook has given a frame, each through the holder it left on the form.
std::vector<TacFormFrameHolder*>& HookedForms() {
  static std::vector<TacFormFrameHolder*> forms;
  return forms;
}

// Left on a form the hook gave a frame: it makes the provider, and keeps the form on the hook's list while it lives.
class TacFormFrameHolder : public wg::TComponent {
 public:
  TacFormFrameHolder(wg::TComponent* owner, wg::TCustomForm& form) : wg::TComponent(owner), form_(form) {
    HookedForms().push_back(this);
  }
  ~TacFormFrameHolder() override { std::erase(HookedForms(), this); }
  std::string ClassName() const override { return "TacFormFrameHolder"; }
  wg::TCustomForm& Form() const { return form_; }

 private:
  wg::TCustomForm& form_;
};

bool AlreadyHooked(pf::Hwnd hwnd) {
  return std::any_of(HookedForms().begin(), HookedForms().end(), [hwnd](const TacFormFrameHolder* holder) {
    return holder->Form().HandleAllocated() && holder->Form().WindowHandle() == hwnd;
  });
}

wg::TCustomForm* FormOfWindow(pf::Hwnd hwnd) {
  if (!wg::Application) return nullptr;
  for (int i = 0; i < wg::Application->ComponentCount(); ++i) {
    auto* form = dynamic_cast<wg::TCustomForm*>(wg::Application->Components(i));
    // Only a form whose window exists can be the one: a form is found at its activation, not at its creation.
    if (form && form->HandleAllocated() && form->WindowHandle() == hwnd) return form;
  }
  return nullptr;
}

bool BorderlessPopup(pf::Hwnd hwnd) {
  const std::uint32_t style = pf::GetStyle(hwnd);
  return (style & pf::WS_POPUP) && !(style & (pf::WS_BORDER | pf::WS_DLGFRAME | pf::WS_THICKFRAME));
}

void GiveFrameWhenDue(pf::Hwnd hwnd) {
  TsSkinManager* manager = DefaultManager;
  if (!manager || !Maker() || !wg::Application || wg::Application->IsDestroying() || !pf::IsWindow(hwnd)) return;
  if (AlreadyHooked(hwnd) || BorderlessPopup(hwnd)) return;
  if (pf::SendMessage(hwnd, SKM_COMMAND, SkinCommandWParam(SKC_IS_SKINNED), 0) == 1) return;
  wg::TCustomForm* form = FormOfWindow(hwnd);
  if (!form || form->IsDestroying() || (form->Tag() & kKeepPlainFrameTag)) return;
  if (form->IsLoading() && form->FormStyle() != wg::TFormStyle::fsMDIChild) return;
  const std::string className = form->ClassName();
  if (std::find(kNeverFramed.begin(), kNeverFramed.end(), className) != kNeverFramed.end()) return;
  const unsigned rule = className == "TMessageForm" ? srStdDialogs : srStdForms;
  if (!(manager->SkinningRules() & rule)) return;
  wg::Make<TacFormFrameHolder>(form, *form);
  ++State().formsGivenAFrame;
  Maker()(*form);
}

pf::LResult WindowHook(int code, pf::WParam wParam, pf::LParam) {
  // A form is framed when it is about to be activated: by then its window is its own, and it has not painted yet.
  // The hook never prevents what it watches.
  if (code == pf::HCBT_ACTIVATE) GiveFrameWhenDue(static_cast<pf::Hwnd>(wParam));
  return 0;
}

void InstallHooks(TsSkinManager& manager) {
  if (manager.IsDesigning()) return;
  if (!State().cbtHookId) State().cbtHookId = pf::SetCbtHook(&WindowHook);
  if (manager.Options().ChangeSysColors()) SetSysColorRedirection(true);
}

void UninstallHooks(TsSkinManager&) {
  if (State().cbtHookId) pf::RemoveCbtHook(State().cbtHookId);
  State().cbtHookId = 0;
  SetSysColorRedirection(false);
}

// A palette entry as a plain colour. A system colour in the palette is taken from the platform's own table: asking
// GetSysColor from inside its own redirection could go round in a circle.
pf::Color Plain(wg::TColor color) {
  const auto c = static_cast<pf::Color>(color);
  return (pf::IsSysColorValue(c) ? pf::GetClassicSysColor(static_cast<int>(c & 0xFF)) : c) & 0x00FFFFFF;
}

pf::Color Shadow(const TacPalette& p) { return WeighColors(Plain(p[pcMainColor]), 0x000000, 0.8); }
pf::Color Light(const TacPalette& p) { return WeighColors(Plain(p[pcMainColor]), 0xFFFFFF, 0.8); }

const TacPalette* ActivePalette() {
  const TsSkinManager* manager = DefaultManager;
  if (!manager || !manager->CommonData().CommonSkinData.Active) return nullptr;
  return &manager->CommonData().Palette;
}

bool IsColorValue(pf::Color color, int value) {
  // The platform names its system colours 0xFF0000nn; a caller may pass either form.
  return color == static_cast<pf::Color>(value) || color == pf::SysColorValue(value);
}

}  // namespace

void SetFrameProviderMaker(FrameProviderMaker maker) { Maker() = std::move(maker); }

void RegisterProcessHooks() {
  ManagerSeams& seams = Seams();
  seams.InstallHooks = &InstallHooks;
  seams.UninstallHooks = &UninstallHooks;
  seams.SetSysColorRedirection = [](TsSkinManager&, bool on) { SetSysColorRedirection(on); };
}

bool WindowHookInstalled() { return State().cbtHookId != 0; }
int FormsGivenAFrame() { return State().formsGivenAFrame; }

std::optional<pf::Color> SkinSysColor(const TacPalette& p, int index) {
  switch (index) {
    case pf::COLOR_WINDOW: return Plain(p[pcEditBG]);
    case pf::COLOR_WINDOWFRAME: return Plain(p[pcBorder]);
    case pf::COLOR_WINDOWTEXT: return Plain(p[pcEditText]);
    case pf::COLOR_HIGHLIGHT: return Plain(p[pcSelectionBG_Focused]);
    case pf::COLOR_HIGHLIGHTTEXT: return Plain(p[pcSelectionText_Focused]);
    case pf::COLOR_BTNSHADOW:
    case pf::COLOR_3DDKSHADOW: return Shadow(p);
    case pf::COLOR_3DLIGHT: return Light(p);
    default: return std::nullopt;
  }
}

std::optional<pf::Color> SkinSysBrushColor(const TacPalette& p, int index) {
  switch (index) {
    case pf::COLOR_WINDOW:
    case pf::COLOR_WINDOWTEXT:
    case pf::COLOR_HIGHLIGHT:
    case pf::COLOR_HIGHLIGHTTEXT: return SkinSysColor(p, index);
    default: return std::nullopt;
  }
}

pf::Color SkinPenColor(const TacPalette& p, pf::Color color) {
  if (IsColorValue(color, 5)) return Plain(p[pcEditBG]);
  if (IsColorValue(color, 6)) return Plain(p[pcBorder]);
  if (IsColorValue(color, 13)) return Plain(p[pcSelectionBG_Focused]);
  if (IsColorValue(color, 14)) return Plain(p[pcSelectionText_Focused]);
  if (IsColorValue(color, 15)) return Plain(p[pcMainColor]);
  if (IsColorValue(color, 16) || IsColorValue(color, 21)) return Shadow(p);
  if (IsColorValue(color, 22)) return Light(p);
  if (color == 0xC0C0C0 || color == 0xF0F0F0) return WeighColors(Plain(p[pcEditText]), Plain(p[pcEditBG]), 0.15);
  return color;
}

void SetSysColorRedirection(bool on) {
  if (on == State().colorsRedirected) return;
  State().colorsRedirected = on;
  if (!on) {
    pf::ClearSysColorRedirect();
    return;
  }
  // Each answer reads the default manager's skin as it is at the call: without one, the platform answers.
  pf::SysColorRedirect redirect;
  redirect.sysColor = [](int index) -> std::optional<pf::Color> {
    const TacPalette* palette = ActivePalette();
    return palette ? SkinSysColor(*palette, index) : std::nullopt;
  };
  redirect.brushColor = [](int index) -> std::optional<pf::Color> {
    const TacPalette* palette = ActivePalette();
    return palette ? SkinSysBrushColor(*palette, index) : std::nullopt;
  };
  redirect.penColor = [](pf::Color color) {
    const TacPalette* palette = ActivePalette();
    return palette ? SkinPenColor(*palette, color) : color;
  };
  pf::SetSysColorRedirect(std::move(redirect));
}

bool SysColorsRedirected() { return State().colorsRedirected; }

}  // namespace skin
