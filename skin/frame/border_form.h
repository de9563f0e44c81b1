#pragma once
// The extended border: a layered window right behind a skinned form that shows the skin's own frame, at the skin's
// title height and border width, inside a soft shadow with per-pixel transparency. The form's own window is cut to
// its client area, which shows through a hole in the border window, so the user sees the form inside the skin's
// frame. The mouse on the frame is handed to the form, which answers it as it answers its own frame; the mouse on
// the shadow goes through to whatever lies below (the border window's hit test answers HTTRANSPARENT there, and no
// hole is ever cut for it).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/bitmap.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/region.h"
#include "platform/window.h"

namespace skin {

class TsSkinProvider;

// Where things lie with a border window, from the form's client area and the skin's values. Every number is
// bounded when the geometry is made, so that absurd skin values make a smaller frame, never a negative one.
struct ExBorderGeometry {
  pf::Rect Shadow;         // how far the shadow reaches out: left, top, right, bottom
  int BorderWidth = 0;     // the skin's frame at the sides and the bottom
  int TitleHeight = 0;     // the skin's title band, its top border included
  pf::Point ClientOffset;  // where the platform puts the client area in the form's window
  pf::Size ClientSize;     // the form's client area
  // The frame: the client area with the skin's title and borders around it.
  pf::Size FrameSize() const { return {ClientSize.cx + 2 * BorderWidth, ClientSize.cy + TitleHeight + BorderWidth}; }
  // The border window's picture: the frame with the shadow around it.
  pf::Size ImageSize() const {
    const pf::Size frame = FrameSize();
    return {frame.cx + Shadow.left + Shadow.right, frame.cy + Shadow.top + Shadow.bottom};
  }
  // The frame's place in the picture.
  pf::Rect FrameRect() const {
    const pf::Size frame = FrameSize();
    return pf::Rect::FromSize(Shadow.left, Shadow.top, frame.cx, frame.cy);
  }
  // Where the client area lies in the picture.
  pf::Rect ClientRect() const {
    return pf::Rect::FromSize(Shadow.left + BorderWidth, Shadow.top + TitleHeight, ClientSize.cx, ClientSize.cy);
  }
  // How far the border window's top-left corner lies left of and above the form window's.
  int OffsetX() const { return Shadow.left + BorderWidth - ClientOffset.x; }
  int OffsetY() const { return Shadow.top + TitleHeight - ClientOffset.y; }
};

// The nine slices of a shadow picture (straight alpha) laid over `target` (straight alpha) across `area`, with the
// picture's margins kept at the corners and its edges stretched between them; margins larger than the picture or
// the area are cut to fit. Pixels outside the target are never touched.
void DrawShadowSlices(pf::Bitmap& target, const pf::Rect& area, const pf::Bitmap& shadow, const pf::Rect& margins);

// A shadow picture of `reach` pixels of soft shade outside a frame that it overlaps by `overlap` pixels, for skins
// without a picture of their own; a little darker for an active window. Margins are reach + overlap on every side.
std::unique_ptr<pf::Bitmap> BuiltInShadow(int reach, int overlap, bool active);

class TacBorderForm {
 public:
  // Makes the border window (hidden) for the provider's form; Handle() is 0 when that failed.
  explicit TacBorderForm(TsSkinProvider& owner);
  ~TacBorderForm();
  TacBorderForm(const TacBorderForm&) = delete;
  TacBorderForm& operator=(const TacBorderForm&) = delete;

  pf::Hwnd Handle() const { return AForm; }
  TsSkinProvider& Owner() const { return *sp; }

  // Places the border window right behind the form and, when its picture changed (`Redraw` asks for the form's
  // image to be brought up to date first), shows the new one at opacity `Blend` (the form's own alpha blend value
  // when it uses one).
  void UpdateExBordersPos(bool Redraw = true, std::uint8_t Blend = 255);
  // The border window's shape: the whole picture with the form's client area cut out (0: the current size).
  std::optional<pf::Region> MakeRgn(int NewWidth = 0, int NewHeight = 0) const;
  // Sets the shape again when it was marked to be rebuilt.
  void UpdateRgn();
  // The hit code at a point in the border window's coordinates: a title button, the sizing bands of a sizeable
  // form, the caption and its icon, the frame (HTBORDER), or HTTRANSPARENT on the shadow and the client hole.
  pf::LResult Ex_WMNCHitTest(pf::Point p);
  // The cursor for a hit code: the sizing cursors on the bands, else the arrow.
  static pf::Cursor Ex_WMSetCursor(pf::LResult hit);
  // True when a screen point lies on the shadow outside the frame and its sizing bands; it then resets the owner's
  // hot title button. False during an animation, without an active skin manager, or for a maximized form.
  bool MouseAboveTheShadow(pf::Point screen);

  // The frame's image was drawn on in place: the next update puts a new picture on the border window.
  void ImageChanged() { composedPaints_ = -1; }
  // How often a new picture was put on the border window (tests and benchmarks).
  int Compositions() const { return compositions_; }

  pf::Point LastTopLeft{};
  pf::Point LastMousePos{-9999, -9999};
  bool LeftPressed = false;
  bool MaxMoving = false;
  bool ExBorderShowing = false;
  bool ResetRgn = true;

 private:
  pf::LResult BorderProc(pf::Hwnd hwnd, pf::Message msg, pf::WParam wParam, pf::LParam lParam);
  // The caption of a maximized form is being dragged: once the mouse has gone 6 pixels the form is restored under
  // it and the drag goes on as a move.
  void MaxMoveTo(pf::Point screen);
  // A double click on a sizing band stretches a sizeable form across the work area, or gives it back its size.
  void StretchOrRestore(pf::LResult band);
  // A mouse message of the frame handed to the form as its own; answers false when the border went meanwhile.
  bool PassToForm(pf::Message msg, pf::LResult hit, pf::LParam lParam);
  void ComposeImage(const ExBorderGeometry& g);
  pf::Point ScreenPointOf(pf::LParam lParam) const;

  TsSkinProvider* sp = nullptr;
  pf::Hwnd AForm = 0;
  pf::WndProc OldBorderProc;
  std::shared_ptr<const pf::Bitmap> ShadowTemplate;
  std::unique_ptr<pf::Bitmap> image_;  // premultiplied, as the layered window takes it
  pf::Rect unstretched_;               // the form's window before a band's double click stretched it
  int composedPaints_ = -1;
  bool composedActive_ = false;
  int compositions_ = 0;
  // Cleared when the object goes, for a message that outlives it (a click that closes the form).
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Lets the skin manager's shadow templates and sizes be made for each skin (its "EXBORDER" image, or a built-in
// shadow); safe to call more than once.
void RegisterExtendedBorders();

}  // namespace skin
