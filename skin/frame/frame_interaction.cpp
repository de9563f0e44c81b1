// The skinned frame's part of the form's window procedure that the user works: the hit test of the title buttons,
// caption, icon and borders from the title layout; the hot, pressed and released title buttons and their fades; the
// caption's double click and right click; the system menu; and the system commands.
#include <algorithm>

#include "platform/input.h"
#include "platform/system.h"
#include "platform/window.h"
#include "skin/data/skin_common_data.h"
#include "skin/frame/skin_provider.h"
#include "skin/frame/system_menu.h"
#include "skin/frame/title_button_fade.h"
#include "skin/manage/skin_manager.h"
#include "skin/paint/mask_drawing.h"
#include "skin/protocol/command_broadcast.h"

namespace skin {
namespace {

// Set while a title button is held down: no other button becomes hot meanwhile. One mouse, one press at a time.
bool titleButtonPressed = false;

constexpr int kHotFadeSteps = 10;
constexpr int kPressedFadeSteps = 1;
constexpr int kNormalFadeSteps = 10;

bool IsSystemButtonCode(pf::LResult code) {
  return code == pf::HTMINBUTTON || code == pf::HTMAXBUTTON || code == pf::HTCLOSE || code == pf::HTHELP;
}

bool IsUserButtonCode(pf::LResult code) { return code >= 1000 && code < 2000; }

bool IsButtonCode(pf::LResult code) { return IsSystemButtonCode(code) || IsUserButtonCode(code) || code >= 2000; }

// A picture of one title button for a look, over the frame's saved background, opaque everywhere.
std::unique_ptr<pf::Bitmap> ButtonPicture(const TsCaptionButton& button, int state, int mode, const wg::TBitmap& saved,
                                          const pf::Rect& savedRect, const TacSkinCommonData& skin) {
  if (!skin.IsValidImgIndex(button.ImageIndex) || button.Rect.IsEmpty() || saved.Empty()) return nullptr;
  auto picture = pf::Bitmap::Create(button.Rect.Width(), button.Rect.Height());
  {
    pf::Dc to(picture.get());
    const pf::Rect from = pf::Intersect(button.Rect, savedRect);
    pf::Dc source(const_cast<wg::TBitmap&>(saved).Image());
    if (!from.IsEmpty()) {
      to.BitBlt(from.left - button.Rect.left, from.top - button.Rect.top, from.Width(), from.Height(), source,
                from.left - savedRect.left, from.top - savedRect.top, pf::SRCCOPY);
    }
  }
  const TCacheInfo self{picture.get(), 0, 0, pf::CLR_KEY, {}, true};
  const pf::Point origin{button.Origin.x - button.Rect.left, button.Origin.y - button.Rect.top};
  DrawGlyphMask(*picture, origin, state, self, skin.ma[static_cast<std::size_t>(button.ImageIndex)], mode,
                skin.MasterBitmap.get());
  for (int y = 0; y < picture->Height(); ++y) {
    std::uint32_t* row = picture->Row(y);
    for (int x = 0; x < picture->Width(); ++x) row[x] |= 0xFF000000u;
  }
  return picture;
}

}  // namespace

bool TitleButtonPressed() { return titleButtonPressed; }

// ---- The hit test ----

pf::LResult TsSkinProvider::FrameHitTest(pf::Point screen) {
  if (!form_->HandleAllocated()) return pf::HTNOWHERE;
  if (!initialised_) LoadInit();
  const pf::Hwnd hwnd = form_->WindowHandle();
  // The frame's image lies over the window, or with a border window around the client area in the skin's frame.
  const pf::Point origin = ImageOriginOnScreen();
  const pf::Size size = ImageSize();
  const pf::Point p{screen.x - origin.x, screen.y - origin.y};
  if (!pf::Rect{0, 0, size.cx, size.cy}.Contains(p)) return pf::HTNOWHERE;
  // The buttons where they were last painted; the geometry alone when nothing was painted for this size yet.
  const FrameLayout fresh = CacheStale() ? CurrentLayout() : FrameLayout{};
  const FrameLayout& layout = CacheStale() ? fresh : layout_;
  const SystemCommandStates commands = CommandStatesOf(*form_);
  const bool minimized = pf::IsIconic(hwnd), maximized = pf::IsZoomed(hwnd);
  for (const TsCaptionButton* button : layout.SystemButtons()) {
    if (!button->Shown() || !button->Rect.Contains(p)) continue;
    switch (button->HitCode) {
      case pf::HTCLOSE: return commands.CloseEnabled ? pf::HTCLOSE : pf::HTCAPTION;
      case pf::HTMAXBUTTON:
        return commands.MaximizeEnabled || (commands.RestoreEnabled && !minimized) ? pf::HTMAXBUTTON : pf::HTCAPTION;
      case pf::HTMINBUTTON: return minimized || commands.MinimizeEnabled ? pf::HTMINBUTTON : pf::HTCAPTION;
      default: return static_cast<pf::LResult>(button->HitCode);
    }
  }
  int user = 0;
  for (int i = 0; i < FTitleButtons.Count(); ++i) {
    const TsTitleButton& item = *FTitleButtons.Item(i);
    if (!item.Visible) continue;
    if (user >= static_cast<int>(layout.UserButtons.size())) break;
    const TsCaptionButton& button = layout.UserButtons[static_cast<std::size_t>(user++)];
    if (button.Shown() && button.Rect.Contains(p)) return item.Enabled ? button.HitCode : pf::HTCAPTION;
  }
  const int border = layout.BorderWidth;
  if ((pf::GetStyle(hwnd) & pf::WS_THICKFRAME) && !maximized && border > 0) {
    const int corner = std::max(border, pf::GetSystemMetrics(pf::SM_CXSIZE));
    const bool left = p.x < corner, right = p.x >= size.cx - corner;
    const bool top = p.y < corner, bottom = p.y >= size.cy - corner;
    if (p.y < border) return left ? pf::HTTOPLEFT : right ? pf::HTTOPRIGHT : pf::HTTOP;
    if (p.y >= size.cy - border) return left ? pf::HTBOTTOMLEFT : right ? pf::HTBOTTOMRIGHT : pf::HTBOTTOM;
    if (p.x < border) return top ? pf::HTTOPLEFT : bottom ? pf::HTBOTTOMLEFT : pf::HTLEFT;
    if (p.x >= size.cx - border) return top ? pf::HTTOPRIGHT : bottom ? pf::HTBOTTOMRIGHT : pf::HTRIGHT;
  }
  if (p.y < layout.HeaderHeight) return layout.IconRect.Contains(p) ? pf::HTSYSMENU : pf::HTCAPTION;
  const pf::Point client = layout.ClientOffset;
  const pf::Rect clientRect = pf::GetClientRect(hwnd);
  if (pf::Rect::FromSize(client.x, client.y, clientRect.Width(), clientRect.Height()).Contains(p)) return pf::HTCLIENT;
  return pf::HTBORDER;
}

// ---- The title buttons ----

TsCaptionButton* TsSkinProvider::ButtonOf(int code) {
  if (code <= 0) return nullptr;
  for (TsCaptionButton* button : {&layout_.ButtonClose, &layout_.ButtonMax, &layout_.ButtonMin, &layout_.ButtonHelp}) {
    if (static_cast<int>(button->HitCode) == code && button->Shown()) return button;
  }
  for (TsCaptionButton& button : layout_.UserButtons) {
    if (static_cast<int>(button.HitCode) == code && button.Shown()) return &button;
  }
  return nullptr;
}

TsTitleButton* TsSkinProvider::TitleButtonOf(int code) const {
  // User buttons are numbered among the visible ones, left to right.
  int visible = 0;
  for (int i = 0; i < FTitleButtons.Count(); ++i) {
    TsTitleButton* item = FTitleButtons.Item(i);
    if (!item->Visible) continue;
    if (1000 + visible == code) return item;
    ++visible;
  }
  return nullptr;
}

bool TsSkinProvider::ButtonEnabled(int code) const {
  const SystemCommandStates commands = CommandStatesOf(*form_);
  switch (code) {
    case pf::HTCLOSE: return commands.CloseEnabled;
    case pf::HTMAXBUTTON: return commands.MaximizeEnabled || commands.RestoreEnabled;
    case pf::HTMINBUTTON: return commands.MinimizeEnabled;
    case pf::HTHELP: return true;
    default: {
      const TsTitleButton* item = TitleButtonOf(code);
      return !item || item->Enabled;
    }
  }
}

int TsSkinProvider::ImageStateOf(const TsCaptionButton& button) const {
  // While a fade shows the button's look in front of the frame, the frame underneath keeps the normal look.
  const auto fade = fades_.find(static_cast<int>(button.HitCode));
  return fade != fades_.end() && fade->second && fade->second->Window() ? 0 : button.State;
}

bool TsSkinProvider::TitleButtonsFade() const {
  const TsSkinManager* manager = FCommonData->SkinManager();
  if (!manager || !manager->Effects().AllowGlowing) return false;
  if ((FormState & ~fsGlueMoving) != 0 || form_->Parent() || form_->FormStyle() == wg::TFormStyle::fsMDIChild) {
    return false;
  }
  return form_->HandleAllocated() && pf::IsWindowVisible(form_->WindowHandle());
}

void TsSkinProvider::RepaintTitleButton(int code) {
  TsCaptionButton* button = ButtonOf(code);
  if (!button || !form_->HandleAllocated()) return;
  const TacSkinCommonData* skin = FCommonData->Skin();
  if (!skin || !FrameDrawn()) return;
  if (TitleButtonsFade()) {
    if (button->State > 0) {
      std::unique_ptr<TitleButtonFade>& fade = fades_[code];
      if (!fade) fade = std::make_unique<TitleButtonFade>(form_->WindowHandle());
      auto picture = ButtonPicture(*button, button->State, ButtonEnabled(code) ? 1 : 2, tempBmp_, tempBmpRect_, *skin);
      const pf::Point origin = ImageOriginOnScreen();
      const pf::Point at{origin.x + button->Rect.left, origin.y + button->Rect.top};
      const int steps = button->State == 1 ? kHotFadeSteps : kPressedFadeSteps;
      if (picture) {
        fade->FadeIn(std::move(picture), at, steps, [this, code] { TitleButtonFadedIn(code); });
      }
    } else if (auto fade = fades_.find(code); fade != fades_.end()) {
      fade->second->FadeOut(kNormalFadeSteps, nullptr);
    }
  } else if (auto fade = fades_.find(code); fade != fades_.end()) {
    fades_.erase(fade);
  }
  PaintButtonInPlace(*button);
}

void TsSkinProvider::TitleButtonFadedIn(int code) {
  // The pointer may have gone while the button lit up.
  if (!form_->HandleAllocated() || titleButtonPressed) return;
  if (FrameHitTest(pf::GetCursorPos()) != code) pf::SendMessage(form_->WindowHandle(), pf::WM_MOUSELEAVE, 0, 0);
}

void TsSkinProvider::PaintButtonInPlace(const TsCaptionButton& button) {
  if (!form_->Showing()) return;
  if (CacheStale() || FCommonData->CacheEmpty()) {
    PaintFrame();
    return;
  }
  const TacSkinCommonData& skin = *FCommonData->Skin();
  if (!skin.IsValidImgIndex(button.ImageIndex)) return;
  pf::Bitmap& image = *FCommonData->Cache().Image();
  const pf::Rect rect = pf::Intersect(button.Rect, {0, 0, image.Width(), image.Height()});
  if (rect.IsEmpty()) return;
  // The button's background comes back from the saved title strip, then its picture for the look goes over it.
  if (!tempBmp_.Empty()) {
    const pf::Rect from = pf::Intersect(rect, tempBmpRect_);
    pf::Dc to(&image);
    pf::Dc source(tempBmp_.Image());
    if (!from.IsEmpty()) {
      to.BitBlt(from.left, from.top, from.Width(), from.Height(), source, from.left - tempBmpRect_.left,
                from.top - tempBmpRect_.top, pf::SRCCOPY);
    }
  }
  const int state = ImageStateOf(button);
  const bool faded = (state == 0 && !FormActive) || !ButtonEnabled(static_cast<int>(button.HitCode)) ||
                     !form_->Enabled();
  const TCacheInfo self{&image, 0, 0, pf::CLR_KEY, {}, true};
  DrawGlyphMask(image, button.Origin, state, self, skin.ma[static_cast<std::size_t>(button.ImageIndex)], faded ? 2 : 1,
                skin.MasterBitmap.get());
  if (FBorderForm) {
    // The button shows on the border window: its picture is made again from the image.
    FBorderForm->ImageChanged();
    FBorderForm->UpdateExBordersPos(false, 255);
    return;
  }
  if (pf::WindowDcPtr dc = pf::GetFrameDC(form_->WindowHandle())) {
    pf::Dc source(&image);
    dc->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), source, rect.left, rect.top, pf::SRCCOPY);
  }
}

void TsSkinProvider::SetHotButton(int code, bool repaint) {
  if (code == CurrentHT || !FrameDrawn()) return;
  if (CurrentHT > 0) {
    const int old = CurrentHT;
    if (TsCaptionButton* button = ButtonOf(old)) {
      button->State = 0;
      CurrentHT = code;
      if (repaint) RepaintTitleButton(old);
    }
  }
  CurrentHT = code;
  if (titleButtonPressed || code <= 0) return;
  if (TsCaptionButton* button = ButtonOf(code)) {
    button->State = 1;
    RepaintTitleButton(code);
  }
}

void TsSkinProvider::ResetHotButton() { SetHotButton(-1, true); }

void TsSkinProvider::PressButton(int code) {
  if (CurrentHT > 0 && CurrentHT != code) {
    const int old = CurrentHT;
    if (TsCaptionButton* button = ButtonOf(old)) {
      button->State = 0;
      RepaintTitleButton(old);
    }
  }
  CurrentHT = code;
  TsCaptionButton* button = ButtonOf(code);
  if (!button) {
    CurrentHT = 0;
    return;
  }
  if (IsSystemButtonCode(code) && !ButtonEnabled(code)) {
    CurrentHT = 0;
    return;
  }
  button->State = 2;
  titleButtonPressed = true;
  if (TsTitleButton* item = TitleButtonOf(code); item && item->OnMouseDown) item->OnMouseDown(*item);
  // The press owns the mouse until the button is released: the release comes here wherever it happens.
  pressCapture_ = true;
  pf::SetCapture(form_->WindowHandle());
  RepaintTitleButton(code);
}

void TsSkinProvider::EndPress() {
  titleButtonPressed = false;
  if (!pressCapture_) return;
  pressCapture_ = false;
  if (form_->HandleAllocated() && pf::GetCapture() == form_->WindowHandle()) pf::ReleaseCapture();
}

void TsSkinProvider::DropPress() {
  const int code = CurrentHT;
  EndPress();
  if (TsCaptionButton* button = ButtonOf(code)) {
    button->State = 0;
    CurrentHT = 0;
    RepaintTitleButton(code);
  }
  CurrentHT = 0;
}

void TsSkinProvider::CloseFades() { fades_.clear(); }

void TsSkinProvider::DropFades() {
  CloseFades();
  if (!form_->HandleAllocated() || !pf::IsWindowVisible(form_->WindowHandle())) return;
  for (TsCaptionButton* button : {&layout_.ButtonClose, &layout_.ButtonMax, &layout_.ButtonMin, &layout_.ButtonHelp}) {
    if (button->Shown() && button->State > 0) PaintButtonInPlace(*button);
  }
}

// ---- Mouse messages ----

void TsSkinProvider::NcHitTest(wg::TMessage& m) {
  const pf::LResult code = FrameHitTest(pf::PointFromLParam(m.LParam));
  // Over the client area, the platform and the form answer: the form's controls, a size grip, transparent parts.
  if (code == pf::HTCLIENT || code == pf::HTNOWHERE || code == pf::HTBORDER || code == pf::HTMENU) {
    CallOld(m);
    return;
  }
  m.Result = code;
}

void TsSkinProvider::NcMouseMove(wg::TMessage& m) {
  if (!form_->Enabled()) return;
  if (TsSkinManager* manager = FCommonData->SkinManager()) manager->SetActiveControl(form_->WindowHandle());
  const pf::LResult code = FrameHitTest(pf::PointFromLParam(m.LParam));
  if (IsButtonCode(code)) {
    SetHotButton(static_cast<int>(code), true);
    m.Result = 0;
    return;
  }
  SetHotButton(0, true);
  CallOld(m);
}

void TsSkinProvider::CapturedMouseMove(wg::TMessage& m) {
  // While held, the button shows pressed over itself and normal anywhere else.
  const pf::Point screen = pf::ClientToScreen(form_->WindowHandle(), pf::PointFromLParam(m.LParam));
  TsCaptionButton* button = ButtonOf(CurrentHT);
  if (!button) return;
  const int state = FrameHitTest(screen) == CurrentHT ? 2 : 0;
  if (button->State == state) return;
  button->State = state;
  RepaintTitleButton(CurrentHT);
}

void TsSkinProvider::NcLButtonDown(wg::TMessage& m) {
  const auto code = static_cast<pf::LResult>(m.WParam);
  const pf::Hwnd hwnd = form_->WindowHandle();
  if (code == pf::HTSYSMENU) {
    ResetHotButton();
    EndPress();
    const pf::Rect window = pf::GetWindowRect(hwnd);
    DropSysMenu({window.left + layout_.BorderWidth, window.top + layout_.BorderWidth + layout_.IconRect.Height()});
  } else if (code == pf::HTMENU) {
    CallOld(m);
  } else if (IsButtonCode(code)) {
    PressButton(static_cast<int>(code));
    m.Result = 0;
  } else if (pf::IsIconic(hwnd)) {
    pf::SendMessage(hwnd, pf::WM_SYSCOMMAND, pf::SC_DRAGMOVE, m.LParam);
  } else {
    SetHotButton(0, true);
    // Moving and sizing are the platform's (on a real desktop, the window manager's).
    CallOld(m);
  }
}

void TsSkinProvider::ButtonAction(int code) {
  const pf::Hwnd hwnd = form_->WindowHandle();
  const std::shared_ptr<Hook> alive = hook_;
  const auto stillHere = [&] { return StillServes(alive, this) && pf::IsWindow(hwnd); };
  switch (code) {
    case pf::HTMINBUTTON: {
      ResetHotButton();
      const bool restore = pf::IsIconic(hwnd) && !(wg::Application && wg::Application->MainForm() == form_);
      pf::SendMessage(hwnd, pf::WM_SYSCOMMAND, restore ? pf::SC_RESTORE : pf::SC_MINIMIZE, 0);
      if (stillHere()) FCommonData->BGChanged = true;
      return;
    }
    case pf::HTMAXBUTTON:
      ResetHotButton();
      pf::SendMessage(hwnd, pf::WM_SYSCOMMAND, pf::IsZoomed(hwnd) ? pf::SC_RESTORE : pf::SC_MAXIMIZE, 0);
      if (stillHere() && systemMenu_) systemMenu_->UpdateItems();
      return;
    case pf::HTCLOSE:
      if (TsCaptionButton* button = ButtonOf(code)) button->State = 0;
      CloseFades();
      pf::SendMessage(hwnd, pf::WM_SYSCOMMAND, pf::SC_CLOSE, 0);
      // The close may have freed the form and this provider with it.
      if (!stillHere()) return;
      if (pf::IsWindowVisible(hwnd)) FCommonData->BGChanged = true;
      ResetHotButton();
      return;
    case pf::HTHELP:
      pf::SendMessage(hwnd, pf::WM_SYSCOMMAND, pf::SC_CONTEXTHELP, 0);
      if (!stillHere()) return;
      ResetHotButton();
      if (systemMenu_) systemMenu_->UpdateItems();
      FCommonData->BGChanged = true;
      if (form_->Showing()) PaintFrame();
      return;
    default:
      if (TsTitleButton* item = TitleButtonOf(code)) {
        if (item->OnMouseUp) item->OnMouseUp(*item);
        if (stillHere()) ResetHotButton();
      }
      return;
  }
}

void TsSkinProvider::CapturedButtonUp(wg::TMessage& m) {
  // The release of a held title button. The message's wParam holds the keys down, not a hit code: where the pointer
  // is decides, and the button acts only when the press and the release were both on it.
  const int code = CurrentHT;
  const pf::Point screen = pf::ClientToScreen(form_->WindowHandle(), pf::PointFromLParam(m.LParam));
  const bool onButton = code > 0 && FrameHitTest(screen) == code;
  EndPress();
  m.Result = 0;
  if (!onButton) {
    DropPress();
    return;
  }
  ButtonAction(code);
}

void TsSkinProvider::NcLButtonUp(wg::TMessage& m) {
  const auto code = static_cast<pf::LResult>(m.WParam);
  const bool pressedHere = titleButtonPressed && code == CurrentHT && IsButtonCode(code);
  EndPress();
  if (pressedHere) {
    ButtonAction(static_cast<int>(code));
    return;
  }
  if (IsButtonCode(code)) ResetHotButton();
  CallOld(m);
}

void TsSkinProvider::NcLButtonDblClk(wg::TMessage& m) {
  const auto code = static_cast<pf::LResult>(m.WParam);
  const pf::Hwnd hwnd = form_->WindowHandle();
  if (IsButtonCode(code)) {
    // A quick second click on a title button is another press.
    NcLButtonDown(m);
    return;
  }
  if (code == pf::HTCAPTION) {
    const SystemCommandStates commands = CommandStatesOf(*form_);
    const bool minimized = pf::IsIconic(hwnd), maximized = pf::IsZoomed(hwnd);
    if ((form_->BorderIcons() & wg::biSystemMenu) && (commands.MaximizeEnabled || commands.RestoreEnabled)) {
      pf::SendMessage(hwnd, pf::WM_SYSCOMMAND, maximized || minimized ? pf::SC_RESTORE : pf::SC_MAXIMIZE, 0);
      if (pf::IsWindow(hwnd) && systemMenu_) systemMenu_->UpdateItems();
    } else if (minimized) {
      pf::SendMessage(hwnd, pf::WM_SYSCOMMAND, pf::SC_RESTORE, 0);
    }
    m.Result = 0;
    return;
  }
  if (code == pf::HTSYSMENU) {
    form_->Close();
    return;
  }
  CallOld(m);
}

void TsSkinProvider::NcRButtonUp(wg::TMessage& m) {
  const auto code = static_cast<pf::LResult>(m.WParam);
  if (code == pf::HTCAPTION || code == pf::HTSYSMENU) {
    ResetHotButton();
    EndPress();
    const pf::Point at = pf::PointFromLParam(m.LParam);
    DropSysMenu(at);
  }
  m.Result = 0;
}

void TsSkinProvider::MouseLeft(wg::TMessage& m) {
  // A held button keeps its press until the release or until the mouse is taken from it.
  if (!pressCapture_) {
    ResetHotButton();
    titleButtonPressed = false;
  }
  CallOld(m);
}

bool TsSkinProvider::HandleInteraction(wg::TMessage& m) {
  if (!FrameDrawn()) return false;
  const pf::Hwnd hwnd = form_->WindowHandle();
  switch (m.Msg) {
    case pf::WM_NCHITTEST:
      if (CurrentLayout().CaptionHeight == 0) return false;
      NcHitTest(m);
      return true;
    case pf::WM_NCMOUSEMOVE: NcMouseMove(m); return true;
    case pf::WM_NCLBUTTONDOWN: NcLButtonDown(m); return true;
    case pf::WM_NCLBUTTONUP: NcLButtonUp(m); return true;
    case pf::WM_NCLBUTTONDBLCLK: NcLButtonDblClk(m); return true;
    case pf::WM_NCRBUTTONDOWN: {
      const auto code = static_cast<pf::LResult>(m.WParam);
      if (code == pf::HTCAPTION || code == pf::HTSYSMENU) m.Result = 0;
      else CallOld(m);
      return true;
    }
    case pf::WM_NCRBUTTONUP: NcRButtonUp(m); return true;
    case pf::WM_LBUTTONUP:
      if (pressCapture_) {
        CapturedButtonUp(m);
      } else {
        // A release in the client area ends any press of the frame's; nothing acts on it.
        titleButtonPressed = false;
        CallOld(m);
      }
      return true;
    case pf::WM_MOUSEMOVE:
      if (pressCapture_) {
        CapturedMouseMove(m);
        return true;
      }
      CallOld(m);
      if (TsSkinManager* manager = FCommonData->SkinManager();
          manager && manager->ActiveControl() == hwnd && pf::IsWindow(hwnd)) {
        manager->SetActiveControl(0);
      }
      return true;
    case pf::WM_CAPTURECHANGED:
      // The mouse was taken from a held button (a menu, another window): the press ends without acting.
      if (pressCapture_ && static_cast<pf::Hwnd>(m.LParam) != hwnd) {
        pressCapture_ = false;
        DropPress();
      }
      CallOld(m);
      return true;
    case pf::WM_MOUSELEAVE: MouseLeft(m); return true;
    case wg::CM_MOUSELEAVE:
      if (m.LParam != 0 && m.LParam != reinterpret_cast<pf::LParam>(form_)) return false;
      MouseLeft(m);
      return true;
    case wg::CM_MOUSEENTER:
      CallOld(m);
      if (m.LParam == 0 || m.LParam == reinterpret_cast<pf::LParam>(form_)) {
        if (TsSkinManager* manager = FCommonData->SkinManager(); manager && pf::IsWindow(hwnd)) {
          manager->SetActiveControl(hwnd);
        }
      }
      return true;
    case pf::WM_ACTIVATE:
      CallOld(m);
      if (pf::LoWord(m.WParam) != pf::WA_INACTIVE && form_->Showing() && systemMenu_) systemMenu_->UpdateItems();
      return true;
    case pf::WM_WINDOWPOSCHANGED: {
      const auto* pos = pf::FromLParam<pf::WindowPos>(m.LParam);
      const bool movedOrHidden = pos && (!(pos->flags & pf::SWP_NOMOVE) || (pos->flags & pf::SWP_HIDEWINDOW));
      const std::shared_ptr<Hook> alive = hook_;
      CallOld(m);
      // A fade's window stays where it was put: when the form moves or hides, the frame shows the looks itself.
      if (movedOrHidden && StillServes(alive, this) && !fades_.empty()) DropFades();
      return true;
    }
    case pf::WM_SYSCOMMAND: SysCommand(m); return true;
    case pf::WM_POPUPSYSTEMMENU: DropSysMenu(pf::PointFromLParam(m.LParam)); return true;
    default: return false;
  }
}

// ---- The system menu and system commands ----

TsSystemMenu& TsSkinProvider::SystemMenu() {
  if (!systemMenu_) systemMenu_ = wg::Make<TsSystemMenu>(this, *form_);
  return *systemMenu_;
}

void TsSkinProvider::DropSysMenu(pf::Point screen) {
  // Only the window the user works in opens its menu.
  if (!form_->HandleAllocated() || pf::GetActiveWindow() != form_->WindowHandle()) return;
  SystemMenu().Popup(screen.x, screen.y);
}

void TsSkinProvider::SysCommand(wg::TMessage& m) {
  const pf::Hwnd hwnd = form_->WindowHandle();
  const pf::WParam command = m.WParam & 0xFFF0;
  if (form_->FormStyle() != wg::TFormStyle::fsMDIChild && command == pf::SC_KEYMENU && m.LParam == ' ' &&
      (form_->BorderIcons() & wg::biSystemMenu)) {
    // Alt+Space: the skin's menu takes the place of the platform's, at the title's left below the icon.
    const pf::Rect window = pf::GetWindowRect(hwnd);
    const int below = layout_.IconRect.IsEmpty() ? layout_.HeaderHeight : layout_.IconRect.bottom;
    DropSysMenu({window.left + layout_.BorderWidth, window.top + below - (pf::IsIconic(hwnd) ? 16 : 0)});
    m.Result = 0;
    return;
  }
  const std::shared_ptr<Hook> alive = hook_;
  PassSystemCommand(m);
  if (!StillServes(alive, this) || !pf::IsWindow(hwnd)) return;
  if (command == pf::SC_RESTORE || command == pf::SC_MAXIMIZE) {
    ResetHotButton();
    if (command == pf::SC_RESTORE) {
      FCommonData->BGChanged = true;
      if (FrameDrawn() && form_->Showing()) PaintFrame();
    }
  }
}

}  // namespace skin
