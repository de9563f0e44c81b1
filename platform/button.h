#pragma once
// The platform's push button, class "Button".
//
// A click is a left press on the button released over it (the button holds the mouse meanwhile and shows itself
// pushed only while the pointer is over it), Space pressed and released while it has the focus, or BM_CLICK. A
// click of an enabled button sends the parent WM_COMMAND with wParam MakeWParam(id, BN_CLICKED) and lParam the
// button. A BS_OWNERDRAW button paints nothing itself: it sends its parent WM_DRAWITEM with wParam its id and
// lParam a DrawItemStruct*.
//
// Before painting, the button sends its parent WM_CTLCOLORBTN with wParam the Dc* it paints with and lParam
// itself; the parent may set the DC's text colour and answer a Brush* (kept alive by the parent) for the
// background, or 0 for the button face. WM_SETFONT takes a std::shared_ptr<const Font>* to copy (lParam non-zero
// repaints); WM_GETFONT answers a pointer to the stored one, 0 while the default GUI font is used.
#include <cstdint>

#include "platform/dc.h"
#include "platform/geometry.h"
#include "platform/messages.h"

namespace pf {

// Button styles; the low four bits are the kind.
inline constexpr std::uint32_t BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_OWNERDRAW = 0xB, BS_TYPEMASK = 0xF,
                               BS_MULTILINE = 0x2000;

// BM_GETSTATE answers BST_PUSHED | BST_FOCUS as they hold; BM_SETSTATE wParam non-zero pushes, 0 releases (no
// click); BM_SETSTYLE wParam the new kind, lParam non-zero repaints; BM_CLICK clicks an enabled button.
inline constexpr Message BM_GETSTATE = 0x00F2, BM_SETSTATE = 0x00F3, BM_SETSTYLE = 0x00F4, BM_CLICK = 0x00F5;
inline constexpr LResult BST_UNCHECKED = 0x0, BST_PUSHED = 0x4, BST_FOCUS = 0x8;
inline constexpr int BN_CLICKED = 0;

// Owner-draw requests.
inline constexpr unsigned ODT_BUTTON = 4;
inline constexpr unsigned ODA_DRAWENTIRE = 0x1, ODA_SELECT = 0x2, ODA_FOCUS = 0x4;
inline constexpr unsigned ODS_SELECTED = 0x1, ODS_GRAYED = 0x2, ODS_DISABLED = 0x4, ODS_FOCUS = 0x10,
                          ODS_DEFAULT = 0x20, ODS_NOFOCUSRECT = 0x200;

struct DrawItemStruct {
  unsigned ctlType = ODT_BUTTON;
  std::uintptr_t ctlId = 0;
  unsigned itemAction = ODA_DRAWENTIRE;  // everything, or only the pushed state (ODA_SELECT) or focus changed
  unsigned itemState = 0;                // ODS_* as the button is now
  Hwnd hwndItem = 0;
  Dc* dc = nullptr;  // valid during the request only
  Rect rcItem;       // the button's client rectangle
};

}  // namespace pf
