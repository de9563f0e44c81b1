#pragma once
// The window handlers that put a window with scroll bars under the skin. A handler stands in front of the
// window's own message handling: the window keeps its text area and its own scrolling, and the handler takes the
// rest. It lays out the frame without the platform's scroll bars, paints the border from the control's skin and
// the bars from the skin's scroll-bar sections, and works the bars itself: arrows and page clicks with
// auto-repeat, thumb dragging, hover highlighting.
//
// TacMainWnd is the subclassing and its bookkeeping, TacScrollWnd the bars, TacEditWnd an edit box's colours
// and look. One bar of one window at a time can be hovered, pressed or dragged; that state is shared by all
// handlers.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/scroll_bar.h"
#include "skin/controls/scroll_bar_painting.h"
#include "skin/controls/scroll_geometry.h"
#include "skin/manage/scroll_wnd_data.h"
#include "widget/controls.h"

namespace skin {

class TsSkinManager;
class TacScrollWnd;

// The window property that names a window's handler.
inline constexpr const char* kScrollHandlerProperty = "ACSBSC";
// The handler's timers on the window it serves: the hover check, the delay before a held part repeats, the repeat.
inline constexpr std::uintptr_t kHoverTimerId = 0xFFF2, kFirstRepeatTimerId = 0xFFFD, kRepeatTimerId = 0xFFFE;
inline constexpr std::uint32_t kHoverIntervalMs = 20, kFirstRepeatDelayMs = 300, kRepeatIntervalMs = 55;

// Bits of TacScrollBar::fScrollFlags.
enum TacScrollFlag : std::uint16_t {
  sfArrowBeforeDisabled = 1,
  sfArrowAfterDisabled = 2,
  sfHasBar = 8,  // the window has this bar's style
};

// One of a window's two bars.
class TacScrollBar {
 public:
  TacScrollBar(TacScrollWnd& owner, int barType);
  bool Vertical() const { return nBarType == 1; }
  int PlatformBar() const { return Vertical() ? pf::SB_VERT : pf::SB_HORZ; }
  pf::Message ScrollMessage() const { return Vertical() ? pf::WM_VSCROLL : pf::WM_HSCROLL; }
  // Reads the window's scroll information for this bar; answers whether it changed.
  bool ReadScrollInfo();

  std::uint16_t fScrollFlags = 0;
  int nBarType = 0;  // 0 horizontal, 1 vertical
  int nArrowWidth = -1;
  int nArrowLength = -1;
  // Extra buttons inside the bar; a memo has none.
  int nButSizeAfter = 0;
  int nButSizeBefore = 0;
  bool fButVisibleBefore = false;
  bool fButVisibleAfter = false;
  int nMinThumbSize = 16;
  TacScrollWnd& sw;
  bool fScrollVisible = false;  // the bar takes its room in the frame
  pf::ScrollInfo ScrollInfo;
};

// What a handler makes its own skin data from when the window's control brings none.
struct TacHandlerParams {
  std::string SkinSection;  // empty: "EDIT", or "TRANSPARENT" for a control with a PanelBorder property
  bool UseSkinColor = true;
  bool UseSkinFontColor = true;
  int HorzScrollWidth = -1, HorzButtonsSize = -1, VertScrollWidth = -1, VertButtonsSize = -1;
};

class TacMainWnd : public std::enable_shared_from_this<TacMainWnd> {
 public:
  virtual ~TacMainWnd();
  TacMainWnd(const TacMainWnd&) = delete;
  TacMainWnd& operator=(const TacMainWnd&) = delete;

  // The handler of a window, if it has one.
  static TacMainWnd* FromWindow(pf::Hwnd window);

  wg::TWinControl& Control() const { return *control_; }
  TsScrollWndData& Data() const { return *SkinData; }
  pf::Hwnd Window() const { return CtrlHandle; }
  bool Skinned() const;
  // Gives the control its window method back, removes the property, restores the control's own colours and has
  // the platform lay the frame out and paint it again. Once detached a handler does nothing more.
  virtual void Detach();
  // The control is being destroyed and its window's end did not reach the handler (no skin was active then): the
  // handler stops without touching the control again.
  void ForgetControl() {
    Destroyed = true;
    InDestroying = true;
  }
  // The control's colours from the skin (an edit's); nothing by default.
  virtual void SetSkinParams() {}

  bool DlgMode = false;
  bool Destroyed = false;
  bool DontRepaint = false;
  bool OwnSkinData = false;
  bool InDestroying = false;
  bool ParamsChanged = false;
  pf::Rect WndRect, ParentRect;
  wg::TColor StdColor = 0, StdFontColor = 0;  // the control's own colours, given back when the skin goes
  pf::Hwnd ParentWnd = 0;
  pf::Hwnd CtrlHandle = 0;
  pf::Size WndSize;
  pf::Point WndPos;
  std::string Caption;
  int Tag = 0;
  std::uint32_t OldCtrlStyle = 0;
  std::function<void(wg::TMessage&)> OldWndProc;  // the control's window method before the handler
  TsSkinManager* SkinManager = nullptr;
  TsScrollWndData* SkinData = nullptr;

 protected:
  TacMainWnd(wg::TWinControl& control, TsScrollWndData* data, TsSkinManager* manager, const TacHandlerParams& params);
  // Puts the handler in front of the control's window method.
  void Subclass();
  // The handler's own handling of a message; what it leaves goes to CallPrevWndProc.
  virtual void WndProc(wg::TMessage& m) = 0;
  void CallPrevWndProc(wg::TMessage& m);
  void RestoreStdParams();

 private:
  void Dispatch(wg::TMessage& m);

  wg::TWinControl* control_;
  std::unique_ptr<TsScrollWndData> ownData_;
};

class TacScrollWnd : public TacMainWnd {
 public:
  ~TacScrollWnd() override;
  void Detach() override;

  // The bar's thickness: its own scroll width, else the manager's, else the platform's vertical bar width.
  int BarThickness(const TacScrollBar& bar) const;
  // The length of each arrow button: the bar's own buttons size, else the manager's, else the default thickness.
  int ArrowLength(const TacScrollBar& bar) const;
  // The bar's rectangle in window coordinates; empty while the bar takes no room.
  pf::Rect BarRect(const TacScrollBar& bar) const;
  ThumbPlace Thumb(const TacScrollBar& bar) const;
  // Whether the bar works: the window and its control enabled, not both arrows disabled, and something to scroll.
  bool BarEnabled(TacScrollBar& bar) const;
  // Paints the cached border and the bars into the window's frame now.
  void PaintNonClient();
  // Paints one bar into the window now; thumbStart -1 puts the thumb where the scroll position says.
  void PaintBarNow(TacScrollBar& bar, int thumbStart = -1);
  // Paints the window's border and background into the skin data's cache when it is out of date; false when the
  // parent cannot give its background yet.
  virtual bool PrepareWindowCache() = 0;
  // Reads both bars' scroll information and repaints the bars whose information changed.
  void RefreshBars();

  bool fThumbTracking = false;
  bool fLeftScrollbar = false;
  bool ScrollsInitialized = false;
  bool bPreventStyleChange = false;
  TacScrollBar sBarHorz;
  TacScrollBar sBarVert;
  int cxLeftEdge = 0, cxRightEdge = 0, cyTopEdge = 0, cyBottomEdge = 0;

 protected:
  TacScrollWnd(wg::TWinControl& control, TsScrollWndData* data, TsSkinManager* manager, const TacHandlerParams& params);
  void WndProc(wg::TMessage& m) override;

 private:
  TacScrollBar& BarOf(int barType) { return barType == 1 ? sBarVert : sBarHorz; }
  // The look of a bar as painted now, with the thumb at thumbStart when that is not -1.
  ScrollBarLook LookOf(TacScrollBar& bar, int thumbStart);
  void PaintBar(pf::Dc& dc, TacScrollBar& bar, int thumbStart);
  void PaintCorner(pf::Dc& dc);
  bool GripApplies() const;
  TCacheInfo BackgroundAt(const pf::Rect& rect);
  pf::Point ToWindow(pf::Point screen) const;

  void NcCalcSize(wg::TMessage& m);
  void NcHitTest(wg::TMessage& m);
  void NcMouseMove(wg::TMessage& m);
  bool NcButtonDown(wg::TMessage& m);
  void MouseMove();
  void ButtonUp(wg::TMessage& m);
  // Lets the mouse go and ends a press or drag as its release does.
  void EndPress();
  void Timer(std::uintptr_t id);
  void HoverTick();
  void RepeatTick();
  void DragTo(pf::Point window);
  // Ends a press or drag that lost the mouse before its release: nothing repeats or drags on.
  void CancelTracking();
  void SendScroll(pf::Message message, int code, int position);
  void Print(wg::TMessage& m);
};

class TacEditWnd : public TacScrollWnd {
 public:
  // The handler of an edit-like control's window, with the control's skin data, or with skin data of its own
  // made from `params` when `data` is null. The handler is in place when this returns.
  static std::shared_ptr<TacEditWnd> Create(wg::TWinControl& control, TsScrollWndData* data, TsSkinManager* manager,
                                            const TacHandlerParams& params = {});

  bool PrepareWindowCache() override;
  void SetSkinParams() override;

  pf::Rect FClientRect;
  wg::TColor FrameColor = -1;
  bool SingleLineEdit = false;
  bool CtrlListChanged = false;
  wg::TColor Color = 0;
  wg::TColor FocusColor = 0;
  wg::TColor FixedGradientFrom = 0, FixedGradientTo = 0;
  int DrawingStyle = 0;
  // How a disabled control looks: DimFade and DimDesaturate bits.
  int DisabledKind = 1;

 protected:
  TacEditWnd(wg::TWinControl& control, TsScrollWndData* data, TsSkinManager* manager, const TacHandlerParams& params);
  void WndProc(wg::TMessage& m) override;
};

// The bar parts of the window's handler in window coordinates, for tests and scripts: the rectangle of `part`
// (ScrollPart) of the vertical (`vertical`) or horizontal bar; empty without a handler or a visible bar.
pf::Rect ScrollPartRect(pf::Hwnd window, bool vertical, int part);

}  // namespace skin
