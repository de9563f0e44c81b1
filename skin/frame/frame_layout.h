#pragma once
// Where the skinned frame puts things: the border and caption sizes (the platform's own frame, which the skin paints
// over without changing it), the client area's place in the window image, the title icon, the title buttons from
// the right, and the room the caption text keeps free. Everything is in window coordinates, and every rectangle that
// comes from a skin's numbers (button masks, margins) is bounded by the window: a skin with absurd values places
// less, never outside.
#include <cstdint>
#include <vector>

#include "platform/geometry.h"
#include "widget/forms.h"

namespace skin {

class TacSkinCommonData;

// One title button. Rect is where it shows, bounded by the window (empty when the button is not shown); Origin is
// where its picture's top-left corner goes, which may lie outside the window when the skin's picture does not fit.
struct TsCaptionButton {
  int State = 0;  // 0 normal, 1 hot, 2 pressed
  int GlowID = -1;
  int ImageIndex = -1;  // the button's mask, -1 none
  pf::Rect Rect;
  pf::Point Origin;
  unsigned HitCode = 0;
  bool HaveAlignment = false;  // may hang from the title's top
  bool Shown() const { return !Rect.IsEmpty(); }
};

// What the layout needs to know of the form and its window.
struct FrameFacts {
  std::uint32_t Style = 0, ExStyle = 0;
  wg::TFormBorderStyle BorderStyle = wg::TFormBorderStyle::bsSizeable;
  unsigned BorderIcons = 0;
  pf::Size WindowSize;
  pf::Point ClientOffset;   // where the platform puts the client area inside the window
  int FormBorderWidth = 0;  // the form's own margin inside the frame
  bool Minimized = false, Maximized = false, MainForm = false, MdiChild = false;
  // The title icon's settings: whether it may show, and its size (0: from the caption height).
  bool IconVisible = true;
  bool ShowAppIcon = true;
  int IconWidth = 0, IconHeight = 0;
  // The widths of the visible user title buttons, left to right.
  std::vector<int> UserButtonWidths;
  // With a border window the frame is the skin's own: WindowSize is then the frame's size, and these are the
  // skin's border width, its title height (the top border included) and the title items' shift downwards.
  bool SkinFrame = false;
  int SkinBorderWidth = 0, SkinTitleHeight = 0, SkinCenterOffset = 0;
};

struct FrameLayout {
  int BorderWidth = 0;    // left, right and bottom frame, the form's own margin included
  int CaptionHeight = 0;  // 0 without a caption
  int HeaderHeight = 0;   // border + caption: the title band from the window's top
  int CaptionWidth = 0;   // the window image's width
  int ImageHeight = 0;    // the window image's height
  int VCenter = 0;        // the title items' vertical centre line
  int TitleTop = 0;
  pf::Point ClientOffset;
  pf::Rect IconRect;  // empty without an icon
  int TitleLeft = 0;  // where the title's text may start: the border, the icon and the skin's left margin
  bool BigButtons = false;
  TsCaptionButton ButtonClose, ButtonMax, ButtonMin, ButtonHelp;
  std::vector<TsCaptionButton> UserButtons;
  // The right margin, the shown buttons with their spacing, and the user buttons: what the caption keeps free.
  int ButtonAreaWidth = 0;

  pf::Rect WindowRect() const { return {0, 0, CaptionWidth, ImageHeight}; }
  // The system buttons, close first.
  std::vector<const TsCaptionButton*> SystemButtons() const {
    return {&ButtonClose, &ButtonMax, &ButtonMin, &ButtonHelp};
  }
  // The shown system button furthest left; null when none shows.
  const TsCaptionButton* LeftmostSystemButton() const;
  // Where the caption's text may go across the title band: right of the border and the icon, left of the buttons;
  // empty when nothing fits. `withCaptionSection` when the skin has a "CAPTION" section, which takes two more
  // pixels.
  pf::Rect CaptionTextRect(bool withCaptionSection) const;
  // The part of the window image the title buttons are drawn over, saved before they are drawn so that one button
  // can be drawn again alone: the right end of the title band, ending one pixel before the window's right edge.
  pf::Rect ButtonAreaRect() const;
};

// The title layout for the skin's button masks. The border and caption sizes are those of the platform's own frame
// for the window's styles, which the skinned frame keeps. Without a skin no button shows.
FrameLayout ComputeFrameLayout(const FrameFacts& facts, const TacSkinCommonData* skin);

// A new layout keeps the looks (normal, hot, pressed) its buttons had in the one before, button by hit code.
void CarryButtonStates(const FrameLayout& from, FrameLayout& to);

}  // namespace skin
