#pragma once
// The widget layer's own notifications, sent to controls beside the platform's window messages.
#include <cstdint>

#include "platform/messages.h"

namespace wg {

struct TMessage {
  pf::Message Msg = 0;
  pf::WParam WParam = 0;
  pf::LParam LParam = 0;
  pf::LResult Result = 0;
};

inline constexpr pf::Message CM_BASE = 0xB000;
inline constexpr pf::Message CM_ACTIVATE = CM_BASE + 0, CM_DEACTIVATE = CM_BASE + 1, CM_DIALOGKEY = CM_BASE + 2,
                             CM_DIALOGCHAR = CM_BASE + 3, CM_FOCUSCHANGED = CM_BASE + 4,
                             CM_PARENTFONTCHANGED = CM_BASE + 5, CM_PARENTCOLORCHANGED = CM_BASE + 6,
                             CM_VISIBLECHANGED = CM_BASE + 7, CM_ENABLEDCHANGED = CM_BASE + 8,
                             CM_COLORCHANGED = CM_BASE + 9, CM_FONTCHANGED = CM_BASE + 10,
                             CM_TEXTCHANGED = CM_BASE + 11, CM_MOUSEENTER = CM_BASE + 12, CM_MOUSELEAVE = CM_BASE + 13,
                             CM_MENUCHANGED = CM_BASE + 14, CM_SHOWINGCHANGED = CM_BASE + 15, CM_ENTER = CM_BASE + 16,
                             CM_EXIT = CM_BASE + 17, CM_UIACTIVATE = CM_BASE + 18, CM_CONTROLLISTCHANGE = CM_BASE + 19,
                             CM_CONTROLCHANGE = CM_BASE + 20, CM_RECREATEWND = CM_BASE + 21,
                             CM_INVALIDATE = CM_BASE + 22, CM_WANTSPECIALKEY = CM_BASE + 23, CM_CHILDKEY = CM_BASE + 24,
                             CM_BUTTONPRESSED = CM_BASE + 25, CM_TABSTOPCHANGED = CM_BASE + 26,
                             CM_SYSCOLORCHANGE = CM_BASE + 27, CM_WININICHANGE = CM_BASE + 28,
                             CM_SHOWHINTCHANGED = CM_BASE + 29, CM_HITTEST = CM_BASE + 30, CM_RELEASE = CM_BASE + 31,
                             CM_CANCELMODE = CM_BASE + 32, CM_MOUSEWHEEL = CM_BASE + 33,
                             CM_ISTOOLCONTROL = CM_BASE + 34, CM_PARENTBIDIMODECHANGED = CM_BASE + 35,
                             CM_BIDIMODECHANGED = CM_BASE + 36;

// Platform notifications a parent hands back to the control they concern.
inline constexpr pf::Message CN_BASE = 0xBC00;
inline constexpr pf::Message CN_COMMAND = CN_BASE + pf::WM_COMMAND, CN_NOTIFY = CN_BASE + pf::WM_NOTIFY,
                             CN_DRAWITEM = CN_BASE + pf::WM_DRAWITEM, CN_CTLCOLOREDIT = CN_BASE + pf::WM_CTLCOLOREDIT,
                             CN_CTLCOLORBTN = CN_BASE + pf::WM_CTLCOLORBTN,
                             CN_CTLCOLORSTATIC = CN_BASE + pf::WM_CTLCOLORSTATIC, CN_KEYDOWN = CN_BASE + pf::WM_KEYDOWN,
                             CN_CHAR = CN_BASE + pf::WM_CHAR;

// CM_CONTROLLISTCHANGE: wParam the control, lParam 1 when inserted, 0 when removed.
// CM_MOUSEENTER / CM_MOUSELEAVE: lParam the control the pointer entered or left (0 for the receiver itself).
// CM_BUTTONPRESSED's active-button relative: CM_FOCUSCHANGED lParam the focused control.

}  // namespace wg
