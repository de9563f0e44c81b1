#include "skin/controls/skinned_labels.h"

#include "platform/system.h"
#include "platform/text.h"
#include "skin/data/skin_common_data.h"
#include "skin/paint/section_painting.h"
#include "skin/paint/skinned_text.h"
#include "skin/protocol/command_broadcast.h"
#include "skin/render/blend.h"

namespace skin {
namespace {

// Set while a paint gives a label its section's font colour: the font change that causes is not a change of the
// label's own.
bool labelColorUpdating = false;
// Set while a label answers a font change, so that what it does meanwhile does not answer it again.
bool labelFontChanging = false;

struct FlagScope {
  bool& flag;
  explicit FlagScope(bool& f) : flag(f) { flag = true; }
  ~FlagScope() { flag = false; }
};

pf::Color Rgb(wg::TColor color) { return pf::ResolveColor(static_cast<pf::Color>(color)) & 0x00FFFFFF; }

}  // namespace

// ---- TsCustomLabel ----

TsCustomLabel::TsCustomLabel(wg::TComponent* owner) : wg::TCustomLabel(owner) { transparent_ = true; }

void TsCustomLabel::SetSkinSection(const std::string& section) {
  if (section == skinSection_) return;
  skinSection_ = section;
  Invalidate();
}

void TsCustomLabel::SetSkinManager(TsSkinManager* manager) {
  if (manager == skinManager_) return;
  if (skinManager_) {
    skinManager_->RemoveFreeNotification(this);
    RemoveFreeNotification(skinManager_);
  }
  skinManager_ = manager;
  if (manager) FreeNotification(manager);
  Invalidate();
}

void TsCustomLabel::Notification(wg::TComponent* component, wg::TOperation operation) {
  if (operation == wg::TOperation::opRemove && component && component == skinManager_) {
    // The default manager's skin, if any, is the label's from now on.
    skinManager_ = nullptr;
    if (!IsDestroying()) Invalidate();
  }
  wg::TCustomLabel::Notification(component, operation);
}

TsSkinManager* TsCustomLabel::Manager() const { return skinManager_ ? skinManager_ : DefaultManager; }

bool TsCustomLabel::SkinActive() const {
  const TsSkinManager* manager = Manager();
  return manager && !manager->IsDestroying() && manager->SkinActive();
}

int TsCustomLabel::TextSection(int offered) {
  FontSectionQuery query{offered, BoundsRect()};
  const pf::LResult answered = Perform(SKM_COMMAND, SkinCommandWParam(SKC_GET_FONT_SECTION), pf::ToLParam(&query));
  return answered ? query.SkinIndex : offered;
}

pf::Color TsCustomLabel::ParentColor() const {
  wg::TWinControl* parent = Parent();
  if (!parent) return Rgb(Color());
  const bool skinned = parent->HandleAllocated() ? IsSkinnedWindow(parent->WindowHandle())
                                                 : parent->Perform(SKM_COMMAND, SkinCommandWParam(SKC_IS_SKINNED)) == 1;
  if (skinned) {
    return Rgb(static_cast<wg::TColor>(SendSkinCommandToControl(parent, SKC_GET_COLOR, pf::CLR_KEY)));
  }
  return Rgb(parent->Color());
}

wg::TColor TsCustomLabel::CurrentFontColor() {
  if (!SkinActive()) return Font().Color();
  if (Enabled()) return Manager()->CommonData().Palette[pcLabelText];
  return static_cast<wg::TColor>(WeighColors(Rgb(Font().Color()), ParentColor(), 0.4));
}

void TsCustomLabel::DoDrawText(pf::Rect& rect, unsigned flags) {
  wg::TCanvas& canvas = Canvas();
  const bool measuring = flags & pf::DT_CALCRECT;
  canvas.Font().Assign(CurrentFont());
  if (!SkinActive()) {
    // The widget layer's label, in the label's current font.
    const std::string text = TextToDraw();
    if (!Enabled() && !measuring && canvas.Handle()) {
      canvas.RequireState();
      pf::DrawDisabledText(*canvas.Handle(), text, &rect, flags);
      return;
    }
    canvas.DrawText(text, &rect, flags);
    return;
  }
  std::string text = Caption();
  // A caption with nothing to show still measures one line high.
  if (measuring && (text.empty() || (ShowAccelChar() && text == "&"))) text += ' ';
  if (!ShowAccelChar()) flags |= pf::DT_NOPREFIX;
  if (!measuring) canvas.Font().SetColor(CurrentFontColor());
  canvas.DrawText(text, &rect, flags);
}

void TsCustomLabel::Paint() {
  skinIndex_ = -1;
  TsSkinManager* manager = Manager();
  if (!IsDestroying() && !labelColorUpdating && !skinSection_.empty() && SkinActive()) {
    FlagScope updating(labelColorUpdating);
    const TacSkinCommonData& skin = manager->CommonData();
    skinIndex_ = skin.GetSkinIndex(skinSection_);
    if (skin.IsValidSkinIndex(skinIndex_)) {
      const wg::TColor sectionColor = skin.gd[static_cast<std::size_t>(skinIndex_)].Props[0].FontColor.Color;
      if (sectionColor != Font().Color()) Font().SetColor(sectionColor);
    }
  }
  // Section 0 is the skin's global information, which is never painted.
  if (skinIndex_ > 0 && Canvas().Handle() && Parent()) {
    BackgroundInfo info;
    RequestParentBackground(info, *Parent(), false);
    if (info.BGType != BackgroundInfo::btNotReady) {
      PaintSectionToDC(skinIndex_, BackgroundToCache(info), &manager->CommonData(), *Canvas().Handle(), {Left(), Top()},
                       ClientRect(), 0);
    }
  }
  wg::TCustomLabel::Paint();
  skinIndex_ = -1;
}

void TsCustomLabel::WndProc(wg::TMessage& m) {
  if (m.Msg == wg::CM_FONTCHANGED) {
    if (IsDestroying() || IsLoading() || labelFontChanging) {
      wg::TCustomLabel::WndProc(m);
    } else if (!labelColorUpdating) {
      FlagScope changing(labelFontChanging);
      AdjustBounds();
      Invalidate();
    }
    return;
  }
  if (m.Msg == SKM_COMMAND) {
    switch (SubCommandOf(m.WParam)) {
      case SKC_SKIN_REMOVED:
      case SKC_APPLY_SKIN:
        // At run time the parent repaints its labels with the new skin.
        if (IsDesigning()) Invalidate();
        return;
      case SKC_GET_FONT_SECTION:
        if (SkinActive() && Parent() && m.LParam) {
          m.Result = PassFontSectionQuery(*this, *pf::FromLParam<FontSectionQuery>(m.LParam));
        }
        return;
      default: break;
    }
  }
  wg::TCustomLabel::WndProc(m);
}

// ---- TsLabel ----

TsLabel::TsLabel(wg::TComponent* owner) : TsCustomLabel(owner) {}

void TsLabel::SetUseSkinColor(bool on) {
  if (on == useSkinColor_) return;
  useSkinColor_ = on;
  Invalidate();
}

wg::TColor TsLabel::CurrentFontColor() {
  if (!useSkinColor_ || !SkinActive()) return Font().Color();
  const TacSkinCommonData& skin = Manager()->CommonData();
  const int s = TextSection(skin.GetSkinIndex(SkinSection()));
  const wg::TColor color = skin.IsValidSkinIndex(s) ? skin.gd[static_cast<std::size_t>(s)].Props[0].FontColor.Color
                                                    : skin.Palette[pcLabelText];
  if (Enabled()) return color;
  // 40 % of the text colour, 60 % of what lies behind it.
  return static_cast<wg::TColor>(WeighColors(Rgb(color), ParentColor(), 0.4));
}

// ---- TsWebLabel ----

TsWebLabel::TsWebLabel(wg::TComponent* owner) : TsLabel(owner) {
  SetCursor(pf::Cursor::Hand);
  hoverFont_.OnChange = [this] {
    if (mouseAbove_) Invalidate();
  };
}

const wg::TFont& TsWebLabel::CurrentFont() const { return mouseAbove_ && !IsDesigning() ? hoverFont_ : Font(); }

wg::TColor TsWebLabel::CurrentFontColor() {
  if (mouseAbove_ && !IsDesigning()) {
    return UseSkinColor() && SkinActive() ? Manager()->CommonData().Palette[pcWebTextHot] : hoverFont_.Color();
  }
  if (IsDestroying() || !SkinActive() || !UseSkinColor() || IsDesigning()) return Font().Color();
  const TacSkinCommonData& skin = Manager()->CommonData();
  const int s = TextSection(-1);
  return skin.IsValidSkinIndex(s) ? skin.gd[static_cast<std::size_t>(s)].Props[0].FontColor.Color
                                  : skin.Palette[pcWebText];
}

void TsWebLabel::HoverChanged(bool above) {
  mouseAbove_ = above;
  // The hover font may be larger: the label is measured again in it.
  if (AutoSize()) {
    Invalidate();
    Update();
    AdjustBounds();
  }
  Invalidate();
}

void TsWebLabel::WndProc(wg::TMessage& m) {
  const auto self = reinterpret_cast<pf::LParam>(static_cast<wg::TControl*>(this));
  switch (m.Msg) {
    case wg::CM_MOUSEENTER:
      if ((m.LParam == 0 || m.LParam == self) && Enabled() && !mouseAbove_) HoverChanged(true);
      break;
    case wg::CM_MOUSELEAVE:
      if ((m.LParam == 0 || m.LParam == self) && mouseAbove_) HoverChanged(false);
      break;
    case pf::WM_LBUTTONDOWN:
    case pf::WM_LBUTTONDBLCLK:
      TsLabel::WndProc(m);
      // The address opens on the press; each press opens it once, the second of a double click too.
      if (!url_.empty() && !IsDestroying()) pf::OpenUrl(url_);
      return;
    case wg::CM_PARENTFONTCHANGED:
      if (ParentFont()) {
        // The parent's font, but the label's own colour; the hover look follows its name and size.
        const wg::TColor own = Font().Color();
        TsLabel::WndProc(m);
        updatingFont_ = true;
        Font().SetColor(own);
        updatingFont_ = false;
        hoverFont_.SetName(Font().Name());
        hoverFont_.SetHeight(Font().Height());
        return;
      }
      break;
    default: break;
  }
  TsLabel::WndProc(m);
}

}  // namespace skin
