/*
 * Defines the handle and word types that every message carries, the helpers that pack two 16-bit
 * halves into those words and unpack them, the message numbers and the flag and answer constants,
 * and the records some messages point to. wParam is unsigned and lParam signed, so packing a
 * negative high half gives a negative lParam but a positive wParam. Coordinates come back
 * sign-extended through GetXParam and GetYParam, while LoWord and HiWord give unsigned halves.
 * Records travel as raw pointers cast into lParam, so a record must outlive the handler that reads
 * it.
 */
#pragma once
// Window messages and the records some of them carry. The numbers are the conventional ones of the desktop
// platform the program was first written for: skin files, peers and the skin engine quote them by value.
#include <cstdint>

#include "platform/geometry.h"

namespace pf {

using Hwnd = std::uint32_t;  // 0 is no window; handles are never reused
using Message = std::uint32_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

// The low half is masked to 16 bits and the high half shifted over it, then the 32-bit result is
// read as signed before widening. For example, low 10 and high -2 give 0xFFFE000A, which becomes
// -131062, and GetXParam and GetYParam turn that back into 10 and -2.
constexpr LParam MakeLParam(int low, int high) {
  return static_cast<LParam>(
      static_cast<std::int32_t>((static_cast<std::uint32_t>(high) << 16) | (static_cast<std::uint32_t>(low) & 0xFFFF)));
}
// Going through uint32 keeps the value below 2^32 instead of sign-extending it, so low 10 and high
// -2 give 4294836234 rather than a negative number cast to unsigned.
constexpr WParam MakeWParam(int low, int high) {
  return static_cast<WParam>(static_cast<std::uint32_t>(MakeLParam(low, high)));
}
// Both answer 0 to 65535 and ignore any bits above the low 32, so a packed negative coordinate
// comes back as, say, 65534 instead of -2; use GetXParam or GetYParam for those.
constexpr int LoWord(std::uintptr_t v) { return static_cast<int>(v & 0xFFFF); }
constexpr int HiWord(std::uintptr_t v) { return static_cast<int>((v >> 16) & 0xFFFF); }
// Signed 16-bit coordinates packed into an lParam.
constexpr int GetXParam(LParam l) { return static_cast<std::int16_t>(l & 0xFFFF); }
// Masking after the shift drops whatever sign bits the shift brought in, so only the int16 cast
// decides the sign.
constexpr int GetYParam(LParam l) { return static_cast<std::int16_t>((l >> 16) & 0xFFFF); }
constexpr Point PointFromLParam(LParam l) { return {GetXParam(l), GetYParam(l)}; }
// Coordinates outside -32768 to 32767 keep only their low 16 bits, so x = 40000 comes back as
// -25536.
constexpr LParam PointToLParam(Point p) { return MakeLParam(p.x, p.y); }

// Record pointers travel in lParam, as the skin engine expects.
template <class T>
T* FromLParam(LParam l) {
  // Nothing is checked: the value must come from ToLParam on an object of type T that is still
  // alive.
  return reinterpret_cast<T*>(l);
}
template <class T>
LParam ToLParam(T* p) {
  return reinterpret_cast<LParam>(p);
}

// WM_NULL sent to window 0 is the empty message: DispatchMessage ignores it, and the queue answers
// it when peeking finds only input waiting or a modal wait leaves nothing behind. WM_QUIT is never
// dispatched: GetMessage answers false on it, and PumpMessages and GetModalMessage post it again
// so the outer loop still ends.
inline constexpr Message WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003, WM_SIZE = 0x0005,
                         WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008, WM_ENABLE = 0x000A,
                         WM_SETREDRAW = 0x000B, WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D, WM_GETTEXTLENGTH = 0x000E,
                         WM_PAINT = 0x000F, WM_CLOSE = 0x0010, WM_QUERYENDSESSION = 0x0011, WM_QUIT = 0x0012,
                         WM_ERASEBKGND = 0x0014, WM_SYSCOLORCHANGE = 0x0015, WM_SHOWWINDOW = 0x0018,
                         WM_SETTINGCHANGE = 0x001A, WM_ACTIVATEAPP = 0x001C, WM_FONTCHANGE = 0x001D,
                         WM_CANCELMODE = 0x001F, WM_SETCURSOR = 0x0020, WM_MOUSEACTIVATE = 0x0021,
                         WM_CHILDACTIVATE = 0x0022, WM_GETMINMAXINFO = 0x0024, WM_DRAWITEM = 0x002B,
                         WM_MEASUREITEM = 0x002C, WM_SETFONT = 0x0030, WM_GETFONT = 0x0031,
                         WM_WINDOWPOSCHANGING = 0x0046, WM_WINDOWPOSCHANGED = 0x0047, WM_COPYDATA = 0x004A,
                         WM_NOTIFY = 0x004E, WM_CONTEXTMENU = 0x007B, WM_STYLECHANGING = 0x007C,
                         WM_STYLECHANGED = 0x007D, WM_GETICON = 0x007F, WM_SETICON = 0x0080, WM_NCCREATE = 0x0081,
                         WM_NCDESTROY = 0x0082, WM_NCCALCSIZE = 0x0083, WM_NCHITTEST = 0x0084, WM_NCPAINT = 0x0085,
                         WM_NCACTIVATE = 0x0086, WM_GETDLGCODE = 0x0087, WM_NCMOUSEMOVE = 0x00A0,
                         WM_NCLBUTTONDOWN = 0x00A1, WM_NCLBUTTONUP = 0x00A2, WM_NCLBUTTONDBLCLK = 0x00A3,
                         WM_NCRBUTTONDOWN = 0x00A4, WM_NCRBUTTONUP = 0x00A5, WM_NCRBUTTONDBLCLK = 0x00A6,
                         WM_NCMBUTTONDOWN = 0x00A7, WM_NCMBUTTONUP = 0x00A8, WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101,
                         WM_CHAR = 0x0102, WM_SYSKEYDOWN = 0x0104, WM_SYSKEYUP = 0x0105, WM_SYSCHAR = 0x0106,
                         WM_INITDIALOG = 0x0110, WM_COMMAND = 0x0111, WM_SYSCOMMAND = 0x0112, WM_TIMER = 0x0113,
                         WM_HSCROLL = 0x0114, WM_VSCROLL = 0x0115, WM_INITMENUPOPUP = 0x0117, WM_ENTERIDLE = 0x0121,
                         WM_UPDATEUISTATE = 0x0128, WM_CTLCOLOREDIT = 0x0133, WM_CTLCOLORBTN = 0x0135,
                         WM_CTLCOLORSTATIC = 0x0138, WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201,
                         WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203, WM_RBUTTONDOWN = 0x0204,
                         WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206, WM_MBUTTONDOWN = 0x0207,
                         WM_MBUTTONUP = 0x0208, WM_MBUTTONDBLCLK = 0x0209, WM_MOUSEWHEEL = 0x020A,
                         WM_PARENTNOTIFY = 0x0210, WM_ENTERMENULOOP = 0x0211, WM_EXITMENULOOP = 0x0212,
                         WM_SIZING = 0x0214, WM_CAPTURECHANGED = 0x0215, WM_MOVING = 0x0216, WM_ENTERSIZEMOVE = 0x0231,
                         WM_EXITSIZEMOVE = 0x0232, WM_NCMOUSELEAVE = 0x02A2, WM_MOUSELEAVE = 0x02A3, WM_CUT = 0x0300,
                         WM_COPY = 0x0301, WM_PASTE = 0x0302, WM_CLEAR = 0x0303, WM_UNDO = 0x0304,
                         WM_POPUPSYSTEMMENU = 0x0313, WM_PRINT = 0x0317, WM_PRINTCLIENT = 0x0318,
                         WM_THEMECHANGED = 0x031A, WM_DWMSENDICONICTHUMBNAIL = 0x0323,
                         WM_DWMSENDICONICLIVEPREVIEWBITMAP = 0x0326, WM_USER = 0x0400, WM_APP = 0x8000;

// wParam of WM_ACTIVATE.
inline constexpr int WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2;
// Answers to WM_MOUSEACTIVATE.
inline constexpr LResult MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4;
// wParam of WM_SIZE.
inline constexpr int SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2;
// Mouse key state in wParam of client mouse messages.
inline constexpr WParam MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008,
                        MK_MBUTTON = 0x0010;

// Hit-test codes answered to WM_NCHITTEST.
inline constexpr LResult HTERROR = -2, HTTRANSPARENT = -1, HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2, HTSYSMENU = 3,
                         HTGROWBOX = 4, HTMENU = 5, HTHSCROLL = 6, HTVSCROLL = 7, HTMINBUTTON = 8, HTMAXBUTTON = 9,
                         HTLEFT = 10, HTRIGHT = 11, HTTOP = 12, HTTOPLEFT = 13, HTTOPRIGHT = 14, HTBOTTOM = 15,
                         HTBOTTOMLEFT = 16, HTBOTTOMRIGHT = 17, HTBORDER = 18, HTOBJECT = 19, HTCLOSE = 20, HTHELP = 21;

// System commands (WM_SYSCOMMAND wParam; the low four bits are the platform's own).
inline constexpr WParam SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
                        SC_NEXTWINDOW = 0xF040, SC_PREVWINDOW = 0xF050, SC_CLOSE = 0xF060, SC_VSCROLL = 0xF070,
                        SC_HSCROLL = 0xF080, SC_MOUSEMENU = 0xF090, SC_KEYMENU = 0xF100, SC_RESTORE = 0xF120,
                        SC_TASKLIST = 0xF130, SC_CONTEXTHELP = 0xF180, SC_DRAGMOVE = 0xF012;

// WM_PRINT / WM_PRINTCLIENT flags.
inline constexpr LParam PRF_CHECKVISIBLE = 0x01, PRF_NONCLIENT = 0x02, PRF_CLIENT = 0x04, PRF_ERASEBKGND = 0x08,
                        PRF_CHILDREN = 0x10, PRF_OWNED = 0x20;

// WM_NCCALCSIZE answers when wParam is true.
inline constexpr LResult WVR_VALIDRECTS = 0x0400;

// WM_UPDATEUISTATE.
inline constexpr int UIS_SET = 1, UIS_CLEAR = 2, UIS_INITIALIZE = 3;
inline constexpr int UISF_HIDEFOCUS = 1, UISF_HIDEACCEL = 2;

// WM_GETDLGCODE answers.
inline constexpr LResult DLGC_WANTARROWS = 0x0001, DLGC_WANTTAB = 0x0002, DLGC_WANTALLKEYS = 0x0004,
                         DLGC_WANTMESSAGE = 0x0004, DLGC_HASSETSEL = 0x0008, DLGC_DEFPUSHBUTTON = 0x0010,
                         DLGC_UNDEFPUSHBUTTON = 0x0020, DLGC_RADIOBUTTON = 0x0040, DLGC_WANTCHARS = 0x0080,
                         DLGC_STATIC = 0x0100, DLGC_BUTTON = 0x2000;

// Dialog command identifiers.
inline constexpr int IDOK = 1, IDCANCEL = 2;

// WM_PARENTNOTIFY events (low word of wParam).
inline constexpr int PN_CREATE = WM_CREATE, PN_DESTROY = WM_DESTROY;

// Virtual key codes.
inline constexpr int VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
                     VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23,
                     VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D,
                     VK_DELETE = 0x2E, VK_F1 = 0x70, VK_F4 = 0x73, VK_F10 = 0x79, VK_APPS = 0x5D, VK_LBUTTON = 0x01,
                     VK_RBUTTON = 0x02, VK_MBUTTON = 0x04;

// name and className default to empty literals, so a default-built record never holds null there;
// they point at text owned elsewhere, which must outlive the message.
struct CreateStruct {
  void* createParams = nullptr;
  Hwnd parent = 0;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  const char* name = "";
  const char* className = "";
  int x = 0, y = 0, cx = 0, cy = 0;
};

struct WindowPos {
  Hwnd hwnd = 0;
  Hwnd insertAfter = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::uint32_t flags = 0;
};

// WM_NCCALCSIZE: rgrc[0] is the proposed window rectangle and becomes the client rectangle, both in the
// parent's client coordinates (screen coordinates for a top-level window).
struct NcCalcSizeParams {
  Rect rgrc[3];
  WindowPos* pos = nullptr;
};

struct MinMaxInfo {
  Point reserved;
  Point maxSize;
  Point maxPosition;
  Point minTrackSize;
  Point maxTrackSize;
};

// bytes points at size bytes owned by the sender; the default null pointer with size 0 means no
// payload, and data is a number passed alongside.
struct CopyDataStruct {
  std::uintptr_t data = 0;
  std::uint32_t size = 0;
  const void* bytes = nullptr;
};

struct StyleStruct {
  std::uint32_t oldStyle = 0;
  std::uint32_t newStyle = 0;
};

}  // namespace pf
