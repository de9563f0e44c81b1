#pragma once
// The window system: windows behind integer handles, their messages, painting and input.
// Every call on a handle that is 0, was never made or is destroyed answers 0 / false / an empty value.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dc.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/region.h"
#include "platform/window_styles.h"

namespace pf {

class Bitmap;

using WndProc = std::function<LResult(Hwnd, Message, WParam, LParam)>;

enum class Cursor { Arrow, IBeam, Wait, Cross, Hand, SizeNWSE, SizeNESW, SizeWE, SizeNS, SizeAll, No };

struct WindowClass {
  std::string name;
  WndProc proc;
  std::uint32_t style = 0;
  Cursor cursor = Cursor::Arrow;
  int backgroundSysColor = -1;  // system colour index erasing the background; -1 none
};

// Class registration; re-registering a name replaces nothing and answers false.
bool RegisterClass(const WindowClass& cls);
bool IsClassRegistered(std::string_view name);

Hwnd CreateWindowEx(std::uint32_t exStyle, std::string_view className, std::string_view title, std::uint32_t style,
                    int x, int y, int width, int height, Hwnd parent, std::uintptr_t id = 0,
                    void* createParams = nullptr);
bool DestroyWindow(Hwnd hwnd);
bool IsWindow(Hwnd hwnd);

// Messages.
LResult SendMessage(Hwnd hwnd, Message msg, WParam wParam = 0, LParam lParam = 0);
bool PostMessage(Hwnd hwnd, Message msg, WParam wParam = 0, LParam lParam = 0);
void PostQuitMessage(int exitCode);
LResult DefWindowProc(Hwnd hwnd, Message msg, WParam wParam, LParam lParam);
LResult CallWindowProc(const WndProc& proc, Hwnd hwnd, Message msg, WParam wParam, LParam lParam);
// Replaces the window procedure and answers the previous one, which a subclass keeps and calls.
WndProc SetWindowProc(Hwnd hwnd, WndProc proc);
WndProc GetWindowProc(Hwnd hwnd);
bool InSendMessage();

struct Msg {
  Hwnd hwnd = 0;
  Message message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
  std::uint32_t time = 0;
  Point pt;
};
// Blocks until a message arrives; false when it is WM_QUIT or when nothing can ever arrive (an idle headless
// desktop with no timers and nothing scheduled).
bool GetMessage(Msg* msg);
// PM_NOREMOVE 0, PM_REMOVE 1.
bool PeekMessage(Msg* msg, bool remove);
LResult DispatchMessage(const Msg& msg);
// Runs every message that is ready now (posted, input, paint, due timers) and returns without waiting.
void PumpMessages();
// Keyboard dialog navigation (Tab, Shift+Tab, Enter, Escape) for the top-level window of msg.hwnd; true when the
// message was used up. The message loops call it for every key message.
bool IsDialogMessage(const Msg& msg);

// Timers. A tick is generated only when no other message waits; missed ticks merge into one.
std::uintptr_t SetTimer(Hwnd hwnd, std::uintptr_t id, std::uint32_t intervalMs);
bool KillTimer(Hwnd hwnd, std::uintptr_t id);

// How many windows and timers exist now (all windows, hidden ones and children included), for checks that
// nothing is left behind.
std::size_t GetWindowCount();
std::size_t GetTimerCount();

// The window-creation and activation hook of the user-interface thread. code is HCBT_CREATEWND (wParam the new
// window, lParam its CreateStruct*), HCBT_ACTIVATE (wParam the window about to be activated) or HCBT_DESTROYWND.
// A non-zero answer to HCBT_ACTIVATE prevents the activation.
using CbtHook = std::function<LResult(int code, WParam wParam, LParam lParam)>;
int SetCbtHook(CbtHook hook);  // answers an id; several hooks may be installed, newest first
bool RemoveCbtHook(int id);

// Attributes.
std::string GetClassName(Hwnd hwnd);
std::uint32_t GetClassStyle(Hwnd hwnd);
void SetClassStyle(Hwnd hwnd, std::uint32_t style);
std::uint32_t GetStyle(Hwnd hwnd);
std::uint32_t GetExStyle(Hwnd hwnd);
// Sends WM_STYLECHANGING / WM_STYLECHANGED; the frame is recalculated only by SetWindowPos(SWP_FRAMECHANGED).
std::uint32_t SetStyle(Hwnd hwnd, std::uint32_t style);
std::uint32_t SetExStyle(Hwnd hwnd, std::uint32_t exStyle);
std::uintptr_t GetWindowId(Hwnd hwnd);
std::intptr_t GetUserData(Hwnd hwnd);
void SetUserData(Hwnd hwnd, std::intptr_t data);
std::string GetWindowText(Hwnd hwnd);                  // through WM_GETTEXT
bool SetWindowText(Hwnd hwnd, std::string_view text);  // through WM_SETTEXT
bool SetProp(Hwnd hwnd, std::string_view name, std::intptr_t value);
std::intptr_t GetProp(Hwnd hwnd, std::string_view name);
std::intptr_t RemoveProp(Hwnd hwnd, std::string_view name);

// Relations. GetParent answers the parent of a child window and the owner of a top-level one.
Hwnd GetParent(Hwnd hwnd);
Hwnd GetAncestorRoot(Hwnd hwnd);  // the top-level window holding hwnd
Hwnd GetOwner(Hwnd hwnd);
bool SetOwner(Hwnd hwnd, Hwnd owner);  // re-owning a top-level window
Hwnd SetParent(Hwnd hwnd, Hwnd parent);
Hwnd GetWindow(Hwnd hwnd, int relation);
std::vector<Hwnd> GetChildren(Hwnd hwnd);  // direct children, front of the z-order first
std::vector<Hwnd> GetTopLevelWindows();    // front of the z-order first
bool IsChild(Hwnd parent, Hwnd hwnd);      // true for any descendant
Hwnd FindWindow(std::string_view className, std::optional<std::string_view> title = std::nullopt);
Hwnd FindChildByClass(Hwnd parent, std::string_view className);

// Geometry. Window rectangles are in screen coordinates; client rectangles start at (0, 0).
Rect GetWindowRect(Hwnd hwnd);
Rect GetClientRect(Hwnd hwnd);
Point ClientToScreen(Hwnd hwnd, Point p);
Point ScreenToClient(Hwnd hwnd, Point p);
// Maps points from one window's client area to another's; 0 stands for the screen.
Point MapWindowPoint(Hwnd from, Hwnd to, Point p);
Rect MapWindowRect(Hwnd from, Hwnd to, Rect r);
// Where the client area starts inside the window rectangle.
Point GetClientOffset(Hwnd hwnd);
bool SetWindowPos(Hwnd hwnd, Hwnd insertAfter, int x, int y, int cx, int cy, std::uint32_t flags);
bool MoveWindow(Hwnd hwnd, int x, int y, int width, int height, bool repaint = true);
bool BringWindowToTop(Hwnd hwnd);

// Show state.
bool ShowWindow(Hwnd hwnd, int cmd);  // answers whether it was visible before
bool IsWindowVisible(Hwnd hwnd);      // visible with every ancestor
bool IsIconic(Hwnd hwnd);
bool IsZoomed(Hwnd hwnd);
bool EnableWindow(Hwnd hwnd, bool enable);  // answers whether it was disabled before
bool IsWindowEnabled(Hwnd hwnd);
Rect GetNormalRect(Hwnd hwnd);  // the rectangle restored from minimized or maximized
// A modal window disables every other enabled, visible top-level window while it runs; answers those it
// disabled so that they, and only they, are enabled again afterwards.
std::vector<Hwnd> DisableTaskWindows(Hwnd modal);
void EnableTaskWindows(const std::vector<Hwnd>& disabled);

// Focus and activation.
Hwnd SetFocus(Hwnd hwnd);  // answers the previous focus
Hwnd GetFocus();
Hwnd SetActiveWindow(Hwnd hwnd);
Hwnd GetActiveWindow();
bool SetForegroundWindow(Hwnd hwnd);
Hwnd GetForegroundWindow();

// Mouse.
Hwnd SetCapture(Hwnd hwnd);
Hwnd GetCapture();
bool ReleaseCapture();
struct TrackMouseEventParams {
  std::uint32_t flags = 0;  // TME_LEAVE, TME_NONCLIENT, TME_CANCEL
  Hwnd hwnd = 0;
};
bool TrackMouseEvent(const TrackMouseEventParams& params);
Point GetCursorPos();
void SetCursor(Cursor cursor);
Cursor GetCurrentCursor();
// Key state as the platform reports it: bit 15 set while down.
std::int16_t GetKeyState(int virtualKey);
Hwnd WindowFromPoint(Point screen);
Hwnd ChildWindowFromPoint(Hwnd parent, Point client);

// Painting.
bool InvalidateRect(Hwnd hwnd, const Rect* rect, bool erase);
bool InvalidateRgn(Hwnd hwnd, const Region* region, bool erase);
bool ValidateRect(Hwnd hwnd, const Rect* rect);
bool GetUpdateRect(Hwnd hwnd, Rect* rect);
Region GetUpdateRgn(Hwnd hwnd);
bool UpdateWindow(Hwnd hwnd);
bool RedrawWindow(Hwnd hwnd, const Rect* rect, const Region* region, std::uint32_t flags);

// A device context on a window. It keeps what it draws on alive, so it stays safe to use when the window
// goes away meanwhile (drawing then reaches nothing that is shown).
class WindowDc : public Dc {
 public:
  WindowDc(std::shared_ptr<Bitmap> surface, Hwnd hwnd);
  ~WindowDc();
  Hwnd Window() const { return hwnd_; }

 private:
  std::shared_ptr<Bitmap> surface_;
  Hwnd hwnd_;
};
using WindowDcPtr = std::unique_ptr<WindowDc>;

struct PaintStruct {
  WindowDcPtr dc;
  bool erase = false;
  Rect paint;
};
// Sends WM_NCPAINT when the frame waits for painting and WM_ERASEBKGND when the background does, then answers
// a client DC clipped to the update region and validates it.
bool BeginPaint(Hwnd hwnd, PaintStruct* ps);
void EndPaint(Hwnd hwnd, PaintStruct* ps);
// For a window that paints its whole client area itself: answers WM_ERASEBKGND (nothing to erase), WM_PAINT and
// WM_PRINTCLIENT by calling paint with the DC to draw on; nullopt for any other message.
std::optional<LResult> PaintOwnClient(Hwnd hwnd, Message msg, WParam wParam, const std::function<void(Dc&)>& paint);
WindowDcPtr GetDC(Hwnd hwnd);        // client area; 0 gives the screen (a read-back of what is shown)
WindowDcPtr GetWindowDC(Hwnd hwnd);  // whole window, frame included
// A window DC clipped to the frame (the whole window less the client area), as WM_NCPAINT handlers use it.
WindowDcPtr GetFrameDC(Hwnd hwnd);

// Window regions, in window coordinates; nullopt removes the region.
bool SetWindowRgn(Hwnd hwnd, std::optional<Region> region, bool redraw);
std::optional<Region> GetWindowRgn(Hwnd hwnd);

// Layered windows (WS_EX_LAYERED): constant opacity, or a per-pixel-alpha image (premultiplied) with one.
bool SetLayeredWindowAttributes(Hwnd hwnd, std::uint32_t colorKey, std::uint8_t alpha, std::uint32_t flags);
bool GetLayeredWindowAttributes(Hwnd hwnd, std::uint32_t* colorKey, std::uint8_t* alpha, std::uint32_t* flags);
// ULW_ALPHA = 2. A null position or size keeps the current one; the image's size becomes the window's size.
bool UpdateLayeredWindow(Hwnd hwnd, const Point* position, const Bitmap& image, Point imageOrigin, std::uint8_t alpha);
inline constexpr std::uint32_t ULW_ALPHA = 0x2;
// The constant opacity given with the last UpdateLayeredWindow (255 when the window has no layered image).
std::uint8_t GetLayeredImageAlpha(Hwnd hwnd);

// The picture a desktop shows for a top-level window (title bar, task bar, window switcher); null for none.
bool SetWindowIcon(Hwnd hwnd, std::shared_ptr<const Bitmap> icon);
std::shared_ptr<const Bitmap> GetWindowIcon(Hwnd hwnd);

// The per-window visual-style switch. Platform themes always report inactive.
bool SetWindowTheme(Hwnd hwnd, bool enabled);
bool IsAppThemed();

// The retained image of a top-level window (what it shows), for read-back and screenshots.
std::shared_ptr<const Bitmap> GetSurface(Hwnd topLevel);

}  // namespace pf
