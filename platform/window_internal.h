#pragma once
// The window system's own records, shared by its source files and by nothing else.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/bitmap.h"
#include "platform/input.h"
#include "platform/region.h"
#include "platform/window.h"

namespace pf::detail {

struct WindowData {
  Hwnd hwnd = 0;
  std::string className;
  std::uint32_t classStyle = 0;
  Cursor classCursor = Cursor::Arrow;
  int backgroundSysColor = -1;
  WndProc proc;
  std::string text;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::uintptr_t id = 0;
  std::intptr_t userData = 0;
  Hwnd parent = 0;             // 0 for a top-level window
  Hwnd owner = 0;              // top-level windows only
  std::vector<Hwnd> children;  // front of the z-order first
  Rect rect;                   // window rectangle in the parent's client coordinates (screen for a top-level window)
  Rect client;                 // client rectangle in the same coordinates
  Rect normalRect;             // restored rectangle while minimized or maximized
  std::map<std::string, std::intptr_t, std::less<>> props;
  std::optional<Region> windowRegion;  // window coordinates
  bool visualStyles = true;
  std::shared_ptr<const Bitmap> icon;

  // Layered windows.
  bool layeredAttributes = false;
  std::uint8_t layeredAlpha = 255;
  std::uint32_t layeredFlags = 0;
  std::uint32_t colorKey = 0;
  std::shared_ptr<Bitmap> layeredImage;  // premultiplied, from UpdateLayeredWindow
  std::uint8_t layeredImageAlpha = 255;

  // Painting.
  Region updateRegion;  // client coordinates
  bool erasePending = false;
  bool framePending = false;
  bool internalPaint = false;
  bool redrawEnabled = true;
  bool frameActive = false;         // the frame shows the active look
  std::uint32_t paintCount = 0;     // BeginPaint and validations so far
  std::shared_ptr<Bitmap> surface;  // top-level windows: the retained image of the whole window

  bool destroying = false;
  bool destroyed = false;
  bool everShown = false;
};

struct Timer {
  Hwnd hwnd = 0;
  std::uintptr_t id = 0;
  std::uint32_t interval = 0;
  std::uint32_t due = 0;
};

struct DoubleClickState {
  Hwnd hwnd = 0;
  MouseButton button = MouseButton::Left;
  std::uint32_t time = 0;
  Point pt;
  bool nonClient = false;
  LResult hit = 0;
};

// Moving or sizing a top-level window by the mouse (system commands SC_MOVE and SC_SIZE).
struct SizeMoveState {
  Hwnd hwnd = 0;
  LResult hit = HTCAPTION;
  Point start;
  Rect startRect;
};

struct State {
  std::unordered_map<Hwnd, std::unique_ptr<WindowData>> windows;
  std::vector<std::unique_ptr<WindowData>> graveyard;  // destroyed records, freed when no dispatch runs
  std::map<std::string, WindowClass, std::less<>> classes;
  std::vector<Hwnd> topLevels;  // front of the z-order first
  std::deque<Msg> posted;
  std::deque<InputEvent> input;
  std::vector<Timer> timers;
  std::vector<std::pair<int, CbtHook>> cbtHooks;
  int nextHookId = 1;
  bool quitPosted = false;
  int quitCode = 0;
  int dispatchDepth = 0;
  int sendDepth = 0;

  Hwnd focus = 0;
  Hwnd active = 0;
  // The program has the activation: it gains it when one of its windows is activated and loses it only to another
  // program (no active window asked for from outside), not while activation passes between its own windows.
  bool programActive = false;
  Hwnd capture = 0;
  Hwnd trackLeaveClient = 0;
  Hwnd trackLeaveNonClient = 0;
  Hwnd lastMouseWindow = 0;
  bool lastMouseNonClient = false;
  Point cursor;
  Cursor currentCursor = Cursor::Arrow;
  bool keyDown[256] = {};
  DoubleClickState lastClick;
  std::optional<SizeMoveState> sizeMove;
  // A title button pressed by the default procedure, released over it to run its command.
  Hwnd pressedFrameButtonWindow = 0;
  LResult pressedFrameButton = 0;
};

State& S();
WindowData* Find(Hwnd hwnd);  // null when invalid or destroyed
bool IsTopLevel(const WindowData& w);
Point WindowOriginOnScreen(const WindowData& w);
Point ClientOriginOnScreen(const WindowData& w);
WindowData* RootOf(WindowData& w);

// Painting helpers shared with input and creation.
void InvalidateWhole(WindowData& w, bool erase, bool frame, bool children);
void InvalidateParentArea(WindowData& w, const Rect& rectInParent);
void NotifyPainted(WindowData& root, const Rect& windowArea);
bool FindPaintWindow(Msg* msg);
void EnsureSurface(WindowData& root);
Region VisibleRegion(const WindowData& w, bool clientOnly, bool frameOnly);

// Input helpers.
bool FetchInputMessage(Msg* msg);
void ActivateTopLevel(Hwnd hwnd, int how);
void ForgetWindow(Hwnd hwnd);  // focus, capture, tracking and activation let go of a dying window
void DefaultNonClientButtonDown(Hwnd hwnd, LResult hit, Point screen);
void StartSizeMove(Hwnd hwnd, LResult hit);

// Timers.
bool FetchTimerMessage(Msg* msg);
std::int64_t NextTimerDue();
void KillTimersOf(Hwnd hwnd);

// Hooks.
LResult CallCbtHooks(int code, WParam wParam, LParam lParam);

// Non-client defaults.
Rect DefaultClientRect(const WindowData& w, const Rect& windowRect);
LResult DefaultHitTest(Hwnd hwnd, Point screen);
void DefaultPaintFrame(Hwnd hwnd);
void PaintFrameInto(Dc& dc, const WindowData& w);
// Draws the caption text of the plain frame; set by the text half of the platform.
using CaptionTextPainter =
    std::function<void(Dc& dc, const Rect& rect, const std::string& text, bool active, bool small)>;
CaptionTextPainter& CaptionPainter();
// Draws the standard scroll bars in place of the plain fill, and runs a press on one of them; both set by the
// scroll bar half of the platform. Rectangles are in window coordinates, empty for a bar the window lacks.
using ScrollBarFramePainter = std::function<void(Dc& dc, Hwnd hwnd, const Rect& vScroll, const Rect& hScroll)>;
ScrollBarFramePainter& ScrollBarPainter();
using ScrollBarPressHandler = std::function<void(Hwnd hwnd, LResult hit, Point screen)>;
ScrollBarPressHandler& ScrollBarPress();

void FreeGraveyardIfIdle();
// Brings a top-level window to the front with the windows it owns in front of it.
void RaiseWithOwned(WindowData& w);

}  // namespace pf::detail
