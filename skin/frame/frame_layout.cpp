/*
 * Computes a FrameLayout from FrameFacts and an optional skin. It takes the border, caption and
 * header sizes from the platform's frame metrics, or from the skin's own frame when SkinFrame is
 * set. It then places the title icon, and the title buttons from the caption's right end
 * leftwards. ChooseButtons decides which system buttons appear and which masks they use, and the
 * place lambdas share one running x cursor, so the call order (close, max, min, help, user
 * buttons) fixes their order from the right. CarryButtonStates copies button looks from a previous
 * layout into a new one.
 */
#include "skin/frame/frame_layout.h"

#include <algorithm>

#include "platform/frame_metrics.h"
#include "platform/system.h"
#include "platform/window_styles.h"
#include "skin/data/skin_common_data.h"

namespace skin {
namespace {

// Used as both width and height for a mask index the skin does not hold, so placement still moves
// the cursor by this much.
constexpr int kNoMaskSize = 21;  // a button whose skin has no picture for it
// Taken off the cursor before the help button and once before the whole user-button group; only
// the user-button gap is added to ButtonAreaWidth.
constexpr int kHelpGap = 6;      // the help button and the user buttons keep apart from the others

bool ValidMask(const TacSkinCommonData& skin, int index) { return skin.IsValidImgIndex(index); }

int PictureWidthOf(const TacSkinCommonData& skin, int index) {
  return ValidMask(skin, index) ? skin.ma[static_cast<std::size_t>(index)].PictureWidth() : kNoMaskSize;
}

int PictureHeightOf(const TacSkinCommonData& skin, int index) {
  return ValidMask(skin, index) ? skin.ma[static_cast<std::size_t>(index)].PictureHeight() : kNoMaskSize;
}

// The icon's side for a caption height when its settings leave it automatic.
int AutomaticIconSize(int captionHeight) {
  // For example, a caption 12 high gives an 8-pixel icon and one 20 high gives 16.
  if (captionHeight <= 8) return 1;
  if (captionHeight <= 16) return 8;
  return 16;
}

// Only single and sizeable borders let BorderIcons choose max and min, and only they allow the
// title icon.
bool IsBigButtonStyle(wg::TFormBorderStyle style) {
  return style == wg::TFormBorderStyle::bsSingle || style == wg::TFormBorderStyle::bsSizeable;
}

// Which system buttons show, and with which masks.
struct ButtonChoice {
  bool max = false, min = false, help = false;
  int closeMask = -1, maxMask = -1, minMask = -1, helpMask = -1;
  bool big = false;
};

ButtonChoice ChooseButtons(const FrameFacts& f, const TacSkinCommonData& skin) {
  ButtonChoice c;
  const bool bigStyle = IsBigButtonStyle(f.BorderStyle);
  const bool systemMenu = f.BorderIcons & wg::biSystemMenu;
  // A minimized form other than the main form, and any MDI child, shows max whenever the system
  // menu is on, whatever its border icons say.
  c.max = systemMenu && ((f.Minimized && !f.MainForm) || f.MdiChild || (bigStyle && (f.BorderIcons & wg::biMaximize)));
  // Min shows for every minimized form, the main form included.
  c.min = systemMenu && (f.Minimized || f.MdiChild || (bigStyle && (f.BorderIcons & wg::biMinimize)));
  c.help = systemMenu && (f.BorderIcons & wg::biHelp);
  const TConstantSkinData& k = skin.ConstData;
  // Big masks are used for single and sizeable borders, and also whenever the skin lacks the small
  // close mask, so the small styles fall back to big masks.
  c.big = bigStyle || !ValidMask(skin, k.MaskCloseSmall);
  if (c.big) {
    // A close button with neither max nor min beside it uses the skin's alone-close mask when it
    // has one.
    c.closeMask = !c.max && !c.min && ValidMask(skin, k.MaskCloseAloneBtn) ? k.MaskCloseAloneBtn : k.MaskCloseBtn;
    c.maxMask = f.Maximized ? k.MaskNormBtn : k.MaskMaxBtn;
    // The min button of a minimized form other than the main one shows the normal (restore) mask.
    c.minMask = f.Minimized && !f.MainForm ? k.MaskNormBtn : k.MaskMinBtn;
    c.helpMask = k.MaskHelpBtn;
  } else {
    c.closeMask = k.MaskCloseSmall;
    c.maxMask = f.Maximized ? k.MaskNormSmall : k.MaskMaxSmall;
    c.minMask = f.Minimized && !f.MainForm ? k.MaskNormSmall : k.MaskMinSmall;
    // Small help falls back to the big help mask.
    c.helpMask = ValidMask(skin, k.MaskHelpSmall) ? k.MaskHelpSmall : k.MaskHelpBtn;
  }
  return c;
}

}  // namespace

// Only shown buttons count, and those not placed have empty Rects; on equal left edges the earlier
// one in SystemButtons order wins, because the comparison is strict.
const TsCaptionButton* FrameLayout::LeftmostSystemButton() const {
  const TsCaptionButton* leftmost = nullptr;
  for (const TsCaptionButton* b : SystemButtons()) {
    if (b->Shown() && (!leftmost || b->Rect.left < leftmost->Rect.left)) leftmost = b;
  }
  return leftmost;
}

pf::Rect FrameLayout::CaptionTextRect(bool withCaptionSection) const {
  // The text starts 4 pixels past TitleLeft (6 with a caption section) and ends 12 before the
  // button area. For example, TitleLeft 30, CaptionWidth 400 and ButtonAreaWidth 100 give a left
  // of 34 and a right of 288, clipped to the window.
  const int left = TitleLeft + (withCaptionSection ? 2 : 0) + 4;
  const int right = CaptionWidth - ButtonAreaWidth - 12;
  return pf::Intersect({left, 0, right, HeaderHeight}, WindowRect());
}

pf::Rect FrameLayout::ButtonAreaRect() const {
  // For example, border 8, buttons 100 and caption 23 give an area 118 wide and 39 high.
  const int width = BorderWidth + ButtonAreaWidth + 10;
  const int height = 2 * BorderWidth + CaptionHeight;
  const int right = CaptionWidth - 1;
  // A narrow window, or a skin with a wide button area, would start it left of the window.
  return pf::Intersect({right - width, 0, right, height}, WindowRect());
}

FrameLayout ComputeFrameLayout(const FrameFacts& f, const TacSkinCommonData* skin) {
  FrameLayout l;
  const pf::FrameMetrics platform = pf::GetFrameMetrics(f.Style, f.ExStyle, f.WindowSize);
  // A minimized form other than the main form gets a fixed image 160 wide and only as high as the
  // header plus two; CacheStale recognises this case by the 160 width.
  const bool minimizedOther = f.Minimized && !f.MainForm;
  l.BorderWidth = platform.border + f.FormBorderWidth;
  l.CaptionHeight = platform.caption;
  l.HeaderHeight = l.BorderWidth + l.CaptionHeight;
  l.CaptionWidth = minimizedOther ? 160 : std::max(0, f.WindowSize.cx);
  l.ImageHeight = minimizedOther ? l.HeaderHeight + 2 : std::max(0, f.WindowSize.cy);
  l.ClientOffset = f.ClientOffset;
  // With caption 23 and border 8, VCenter = 11 + 4 = 15, or 17 when maximized.
  l.VCenter = l.CaptionHeight / 2 + l.BorderWidth / 2 + (f.Maximized ? 2 : 0);
  if (f.SkinFrame) {
    // The skin's frame in place of the platform's: its title band holds the top border and the caption.
    l.BorderWidth = std::max(0, f.SkinBorderWidth);
    l.HeaderHeight = std::max(0, f.SkinTitleHeight);
    // The caption is what the title band keeps after the border, and never goes below zero.
    l.CaptionHeight = std::max(0, l.HeaderHeight - l.BorderWidth);
    l.VCenter = l.HeaderHeight / 2 + f.SkinCenterOffset;
  }
  // When maximized, top-aligned buttons start one pixel above the SM_CXFRAME metric; otherwise
  // they start at zero.
  l.TitleTop = f.Maximized ? pf::GetSystemMetrics(pf::SM_CXFRAME) - 1 : 0;
  const TsSkinData* global = skin ? &skin->CommonSkinData : nullptr;
  // global is null only without a skin; the button code below uses it only after the early return
  // has checked for a skin.
  const int leftMargin = global ? global->BILeftMargin : 0;

  const bool iconShows = f.IconVisible && IsBigButtonStyle(f.BorderStyle) && f.ShowAppIcon &&
                         (f.Style & pf::WS_SYSMENU) && l.CaptionHeight > 0;
  if (iconShows) {
    const int width = f.IconWidth > 0 ? f.IconWidth : AutomaticIconSize(l.CaptionHeight);
    const int height = f.IconHeight > 0 ? f.IconHeight : AutomaticIconSize(l.CaptionHeight);
    // The icon sits right of the border and the skin's left margin, centred on VCenter; if
    // clipping shrinks it, TitleLeft uses the clipped width.
    const pf::Rect icon = pf::Rect::FromSize(l.BorderWidth + leftMargin, l.VCenter - height / 2, width, height);
    l.IconRect = pf::Intersect(icon, l.WindowRect());
  }
  l.TitleLeft = l.BorderWidth + (iconShows ? l.IconRect.Width() : 0) + leftMargin;
  // Without a skin or a caption, no button is placed: ButtonAreaWidth stays zero and every button
  // Rect stays empty.
  if (!skin || l.CaptionHeight == 0) return l;

  const ButtonChoice choice = ChooseButtons(f, *skin);
  l.BigButtons = choice.big;
  // The skin's spacing separates big buttons only.
  const int spacing = l.BigButtons ? global->BISpacing : 0;
  // Every button, the user ones included, takes the close mask's picture height, so they share one
  // row.
  const int height = PictureHeightOf(*skin, choice.closeMask);
  // For example, width 400, right margin 2 and border 8 with big buttons give x = 390; the border
  // counts as at least 4.
  int x = l.CaptionWidth - global->BIRightMargin - std::max(l.BorderWidth, 4) - (l.BigButtons ? 0 : 2);
  l.ButtonAreaWidth = global->BIRightMargin;
  // Each button ends at x, and x then moves past its left edge and the spacing. Origin keeps the
  // unclipped corner while Rect is clipped, so a button pushed off the left edge gets an empty
  // Rect and is not shown. A button with an invalid mask gets ImageIndex -1 but still takes its
  // room.
  auto place = [&](TsCaptionButton& button, int mask, unsigned hitCode, int width, bool alignment) {
    button.ImageIndex = ValidMask(*skin, mask) ? mask : -1;
    button.HitCode = hitCode;
    button.HaveAlignment = alignment;
    // With the skin's BIVAlign at 1, buttons that allow alignment hang from TitleTop instead of
    // centring on VCenter.
    const int top = alignment && global->BIVAlign == 1 ? l.TitleTop : l.VCenter - height / 2;
    const pf::Rect placed{x - width, top, x, top + height};
    button.Origin = placed.TopLeft();
    button.Rect = pf::Intersect(placed, l.WindowRect());
    x = placed.left - spacing;
  };
  auto placeSystem = [&](TsCaptionButton& button, int mask, unsigned hitCode) {
    const int width = PictureWidthOf(*skin, mask);
    place(button, mask, hitCode, width, l.BigButtons);
    l.ButtonAreaWidth += width + spacing;
  };
  // Close is always placed when the system menu is on; max, min and help follow leftwards in that
  // order.
  if (f.BorderIcons & wg::biSystemMenu) {
    placeSystem(l.ButtonClose, choice.closeMask, pf::HTCLOSE);
    if (choice.max) placeSystem(l.ButtonMax, choice.maxMask, pf::HTMAXBUTTON);
    if (choice.min) placeSystem(l.ButtonMin, choice.minMask, pf::HTMINBUTTON);
    if (choice.help) {
      x -= kHelpGap;
      placeSystem(l.ButtonHelp, choice.helpMask, pf::HTHELP);
    }
  }
  if (!f.UserButtonWidths.empty()) {
    x -= kHelpGap;
    l.ButtonAreaWidth += kHelpGap;
    // Every user button uses the FORM section's TITLEBUTTON mask, with hit codes counting up from
    // 1000 by index.
    const int titleButton = skin->GetMaskIndex(skin->GetSkinIndex("FORM"), "TITLEBUTTON");
    for (std::size_t i = 0; i < f.UserButtonWidths.size(); ++i) {
      TsCaptionButton& button = l.UserButtons.emplace_back();
      // User buttons never take the top alignment, and ButtonAreaWidth grows by their widths
      // alone.
      place(button, titleButton, 1000 + static_cast<unsigned>(i), f.UserButtonWidths[i], false);
      l.ButtonAreaWidth += f.UserButtonWidths[i];
    }
  }
  return l;
}

// A state moves only where the hit codes match. A button that is not placed keeps hit code 0, so a
// pair left unplaced in both layouts also matches.
void CarryButtonStates(const FrameLayout& from, FrameLayout& to) {
  const auto carry = [](const TsCaptionButton& a, TsCaptionButton& b) {
    if (a.HitCode == b.HitCode) b.State = a.State;
  };
  carry(from.ButtonClose, to.ButtonClose);
  carry(from.ButtonMax, to.ButtonMax);
  carry(from.ButtonMin, to.ButtonMin);
  carry(from.ButtonHelp, to.ButtonHelp);
  // User buttons pair up by position, up to the shorter of the two lists.
  for (std::size_t i = 0; i < std::min(from.UserButtons.size(), to.UserButtons.size()); ++i) {
    carry(from.UserButtons[i], to.UserButtons[i]);
  }
}

}  // namespace skin
