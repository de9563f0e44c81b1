/*
 * Holds each skinned control's or form frame's skin state: the section and its index in the
 * manager's data, the border and texture indexes taken from it, the background type bits, a cached
 * background bitmap and the CtrlSkinState flags. Setting changes and the skin-loaded, applied and
 * removed sub-commands pass through UpdateIndexes, which resolves the section index, derives the
 * other indexes and recomputes the skin state. CommandHandler answers the SKM_COMMAND sub-commands
 * that parents and children send each other, above all SKC_GET_BG, where a child asks what to draw
 * under itself. WindowMessageHandler turns moves, sizes, focus and hover into repaints, glows and
 * state fades. An instance serves either a control or a form's frame owner, and most methods
 * branch on which of the two is set.
 */
#include "skin/manage/control_skin_data.h"

#include <algorithm>
#include <cmath>

#include "skin/data/skin_common_data.h"
#include "skin/data/skin_package.h"
#include "skin/manage/glow_effect.h"
#include "skin/manage/skin_manager.h"
#include "skin/manage/state_fade.h"
#include "skin/paint/mask_drawing.h"
#include "skin/protocol/command_broadcast.h"
#include "skin/render/blend.h"
#include "skin/render/recolor.h"
#include "widget/stdctrls.h"

namespace skin {
namespace {

// Both bounds are inclusive: InRange(k, 2, 18) holds for 2 and for 18.
bool InRange(int kind, int low, int high) { return kind >= low && kind <= high; }

bool OneOf(int kind, std::initializer_list<int> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Kinds that HotState does not light up merely because their window has focus.
bool IsPanelKind(int kind) { return OneOf(kind, {52, 58, 59, 68, 73}); }

// A full redraw: invalidate, erase the background, redraw the non-client frame and repaint every
// child as well.
constexpr std::uint32_t kRedrawAll = pf::RDW_INVALIDATE | pf::RDW_ERASE | pf::RDW_FRAME | pf::RDW_ALLCHILDREN;

// System colours are resolved to RGB and the top byte is dropped, so colours compare and blend as
// plain RGB values.
pf::Color Rgb(wg::TColor color) { return pf::ResolveColor(static_cast<pf::Color>(color)) & 0x00FFFFFF; }

// Whether the control's window (or the control, without one) answers that it is skinned.
bool ControlSkinned(wg::TControl& control) {
  // A control with a window is asked through its window; one without a window gets the sub-command
  // directly through Perform, and an answer of 1 means skinned.
  auto* windowed = dynamic_cast<wg::TWinControl*>(&control);
  if (windowed && windowed->HandleAllocated()) return IsSkinnedWindow(windowed->WindowHandle());
  return control.Perform(SKM_COMMAND, SkinCommandWParam(SKC_IS_SKINNED)) == 1;
}

// Props[0] holds the normal state's look; Props[1] is the other state that StateColor and
// AnswerBackground use when the state is above 0.
const TsGenState& NormalState(const TsGeneralData& gd) { return gd.Props[0]; }

// A section like this shows nothing of its own in either state, so hover, focus fades and
// recolouring skip it.
bool BothFullyTransparent(const TsGeneralData& gd) {
  return gd.Props[0].Transparency == 100 && gd.Props[1].Transparency == 100;
}

}  // namespace

// For these kinds MouseEnter never sets FMouseAbove and HotState never lights them under the
// mouse.
bool IsNoHoverKind(int kind) { return kind == 19 || InRange(kind, 51, 74) || kind == 110 || InRange(kind, 141, 161); }

// Kinds that HotState never lights up under the mouse, although they still take the hot look
// through focus.
bool IsHoverEditKind(int kind) {
  return InRange(kind, 2, 18) || InRange(kind, 76, 85) || InRange(kind, 131, 140) || kind == ckAdapterEdit;
}

// Kinds whose face keeps the normal state under the mouse in PaintState and that get no hover
// glow.
bool IsStaticKind(int kind) {
  return OneOf(kind, {51, 52, 54, 68, 73, 74, 110, 141, 143, 151, 161, 226}) || InRange(kind, 56, 60);
}

// Kinds that Recolor gives the skin's colour and font, that SkinRemoved sets back to window
// colours and that fade between states on focus and mouse leave.
bool IsFocusEditKind(int kind) {
  return InRange(kind, 2, 18) || InRange(kind, 76, 84) || InRange(kind, 131, 140) || kind == ckAdapterEdit;
}

// Kinds whose window frame is recomputed through FrameChanged when a skin is applied.
bool IsFrameKind(int kind) { return OneOf(kind, {ckMemo, 8, 10, 14, 78, 83, 85, ckAdapterEdit}); }

// An empty result leaves the section unnamed, so UpdateIndexes asks the control itself through
// DefaultSectionIndex; any kind not listed gets its owner's class name in capitals, so a class
// named "TMyGrid" gives "TMYGRID".
std::string DefaultSectionOf(int kind, const std::string& ownerClassName, const TacSkinCommonData* skin) {
  if (InRange(kind, 2, 8) || OneOf(kind, {10, 12, 14, 76, 78, 83, 84, 85, 131, 140, ckAdapterGraphic})) return "EDIT";
  if (OneOf(kind, {17, 18, 81, 82})) return "COMBOBOX";
  if (OneOf(kind, {50, 152})) return "CHECKBOX";
  if (OneOf(kind, {52, 58})) return "PANEL_LOW";
  if (OneOf(kind, {53, 54, 60})) return "TOOLBAR";
  if (OneOf(kind, {59, 68, 73})) return "PANEL";
  switch (kind) {
    case 19: return "BAR";
    case 20: return "BARTITLE";
    // With no skin, or a skin without a SLIDER_OFF section, the slider falls back to PANEL_LOW.
    case 34: return skin && skin->GetSkinIndex("SLIDER_OFF") >= 0 ? "SLIDER_OFF" : "PANEL_LOW";
    case 56: return "DRAGBAR";
    case 95: return "SPEEDBUTTON";
    case 98: return "TOOLBUTTON";
    case 151: return "STATUSBAR";
    case 161: return "GAUGE";
    case 226: return "GROUPBOX";
    default: break;
  }
  // These kinds know their section best themselves.
  if (OneOf(kind, {9, 13, 32, 33, 51, 57, 74, 75, 92, 93, 94, 141, 143, 165})) return {};
  return UpperAscii(ownerClassName);
}

// ---- Outer effects ----

void TacControlOuterEffects::SetVisibility(TacOuterVisibility visibility) {
  // Setting the same visibility again causes no repaint.
  if (visibility == visibility_) return;
  visibility_ = visibility;
  // While the data is loading the new value is only stored; Loaded draws it later.
  if (owner_.Loading) return;
  wg::TControl* control = owner_.OwnerControl();
  if (!control || control->IsLoading() || control->IsDestroying() || !control->Parent()) return;
  auto* windowed = dynamic_cast<wg::TWinControl*>(control);
  if (windowed && !windowed->HandleAllocated()) return;
  // The effect lies in the parent's image.
  SendSkinCommandToControl(control->Parent(), SKC_INVALIDATE);
}

// ---- Life ----

TsCommonData::TsCommonData(wg::TControl& owner, int kind, bool createCache)
    : COC(kind), FOwnerObject(&owner), FOwnerControl(&owner) {
  // Without a cache here, Cache() makes one on demand the first time painting needs it.
  if (createCache) FCacheBmp = std::make_unique<wg::TBitmap>();
}

// A form's frame starts with the FORM section and has no owner control, so every control-only
// branch below is skipped for it.
TsCommonData::TsCommonData(FrameOwner& owner, int kind)
    : FSkinSection("FORM"), COC(kind), FOwnerObject(&owner.Provider()), frameOwner_(&owner) {}

TsCommonData::~TsCommonData() {
  // The glow is taken down while the manager and owner pointers are still set, and only then are
  // they cleared.
  StopGlow();
  AnimTimer.reset();
  FSkinManager = nullptr;
  FOwnerControl = nullptr;
  FOwnerObject = nullptr;
}

void TsCommonData::ManagerWatch::Freed(wg::TComponent* component) {
  // Only a manager set explicitly is watched; once it is freed, SkinManager falls back to the
  // default manager.
  if (component == data_.FSkinManager) data_.FSkinManager = nullptr;
}

// A missing owner counts as one that is going.
bool TsCommonData::OwnerGoing() const { return !FOwnerObject || FOwnerObject->IsDestroying(); }

bool TsCommonData::OwnerLoading() const {
  return FOwnerObject && (FOwnerObject->IsLoading() || FOwnerObject->IsReading());
}

wg::TWinControl* TsCommonData::OwnerWindowed() const { return dynamic_cast<wg::TWinControl*>(FOwnerControl); }

wg::TWinControl* TsCommonData::ParentControl() const {
  // A frame owner has no owner control, so its parent is the form's parent, which is null for a
  // top-level form.
  if (FOwnerControl) return FOwnerControl->Parent();
  wg::TCustomForm* form = ProviderForm();
  return form ? form->Parent() : nullptr;
}

pf::Hwnd TsCommonData::OwnerHandle() const {
  // The order is the control's window, then the form's window, then the stored FSWHandle when
  // neither has a handle.
  if (wg::TWinControl* windowed = OwnerWindowed(); windowed && windowed->HandleAllocated()) {
    return windowed->WindowHandle();
  }
  if (wg::TCustomForm* form = ProviderForm(); form && form->HandleAllocated()) return form->WindowHandle();
  return FSWHandle;
}

// A null FSkinManager means the control follows whichever manager is the default at the moment of
// the call.
TsSkinManager* TsCommonData::SkinManager() const { return FSkinManager ? FSkinManager : DefaultManager; }

const TacSkinCommonData* TsCommonData::Skin() const {
  const TsSkinManager* manager = SkinManager();
  // A manager on its way out gives no skin data, so every reader below treats the control as
  // unskinned.
  return manager && !manager->IsDestroying() ? &manager->CommonData() : nullptr;
}

const TsGeneralData* TsCommonData::Section() const {
  const TacSkinCommonData* skin = Skin();
  // An index the skin does not know, such as -1, gives no section.
  return skin && skin->IsValidSkinIndex(SkinIndex) ? &skin->gd[static_cast<std::size_t>(SkinIndex)] : nullptr;
}

// The command and its 16-bit argument are packed into wParam. An owner being destroyed answers 0,
// a windowed owner gets SendMessage, one without a window gets Perform, and a frame owner goes
// through the form's window; with none of these the answer is 0.
pf::LResult TsCommonData::SendToOwner(SkinCommand command, pf::LParam lParam, std::uint16_t argument) {
  const pf::WParam wParam = SkinCommandWParam(command, argument);
  if (FOwnerControl) {
    if (FOwnerControl->IsDestroying()) return 0;
    if (wg::TWinControl* windowed = OwnerWindowed(); windowed && windowed->HandleAllocated()) {
      return pf::SendMessage(windowed->WindowHandle(), SKM_COMMAND, wParam, lParam);
    }
    return FOwnerControl->Perform(SKM_COMMAND, wParam, lParam);
  }
  if (wg::TCustomForm* form = ProviderForm(); form && form->HandleAllocated()) {
    return pf::SendMessage(form->WindowHandle(), SKM_COMMAND, wParam, lParam);
  }
  return 0;
}

// Also re-run by the hue, saturation and tone setters and on CM_SHOWINGCHANGED, so every step here
// must be harmless to repeat.
void TsCommonData::Loaded() {
  Loading = false;
  if (FSkinSection.empty() && FOwnerControl) {
    FSkinSection = DefaultSectionOf(COC, FOwnerControl->ClassName(), Skin());
  }
  UpdateIndexes(true);
  // With no parent, a loading owner or no skin, only the indexes are refreshed.
  if (!FOwnerControl || !FOwnerControl->Parent() || OwnerLoading() || !Skinned()) return;
  if (OwnerWindowed()) {
    wg::TWinControl* form = FOwnerControl->ParentForm();
    // A form whose own data runs this does not notify itself; only a control inside a form reports
    // that it was added.
    if (form && form != FOwnerControl && form->HandleAllocated()) {
      SendSkinCommand(form->WindowHandle(), SKC_CONTROLS_ADDED, pf::ToLParam(FOwnerControl));
    }
  }
  Recolor(false);
}

int TsCommonData::DefaultSectionIndex() {
  if (!FOwnerControl) return -1;
  // The control answers its index plus one, so no answer (0) gives -1 and an answer of 5 gives
  // index 4.
  return static_cast<int>(SendToOwner(SKC_GET_DEFAULT_SECTION, 0)) - 1;
}

void TsCommonData::UpdateIndexes(bool updateMain) {
  BGChanged = true;
  const TsSkinManager* manager = SkinManager();
  // Without an active manager with a loaded skin the index becomes -1, and the section branch
  // below then resets every derived index as well.
  const bool managerActive = manager && !manager->IsDestroying() && manager->Active() && manager->SkinLoaded();
  if (updateMain) {
    if (!managerActive) {
      SkinIndex = -1;
    } else if (!FSkinSection.empty()) {
      SkinIndex = manager->CommonData().GetSkinIndex(FSkinSection);
    } else {
      SkinIndex = DefaultSectionIndex();
    }
  }
  const TacSkinCommonData* skin = Skin();
  BGType = 0;
  if (const TsGeneralData* gd = Section()) {
    const TsGenState& normal = NormalState(*gd);
    // A texture sets kBGTexture; the first gradient's Mode1 picks kBGHeight for 0, kBGWidth for 1
    // and both for 2, and any other mode sets neither.
    if (normal.ImagePercent > 0) BGType |= kBGTexture;
    if (normal.GradientPercent > 0 && !normal.GradientArray.empty()) {
      switch (normal.GradientArray.front().Mode1) {
        case 0: BGType |= kBGHeight; break;
        case 1: BGType |= kBGWidth; break;
        case 2: BGType |= kBGWidth | kBGHeight; break;
        default: break;
      }
    }
  }
  // The state is marked stale first; a valid section recomputes it at once below, otherwise
  // SKC_GET_SKIN_STATE recomputes it on the next query.
  CtrlSkinState = kStateNotComputed;
  if (const TsGeneralData* gd = Section(); gd && skin) {
    // A border image index the skin does not hold is stored as -1.
    BorderIndex = skin->IsValidImgIndex(gd->BorderIndex) ? gd->BorderIndex : -1;
    Texture = skin->GetTextureIndex(SkinIndex, gd->ClassName, "PATTERN");
    HotTexture = skin->GetTextureIndex(SkinIndex, gd->ClassName, "HOTPATTERN");
    UpdateSkinState(false);
  } else {
    // Whatever the control answered, an index that names no section is none.
    SkinIndex = -1;
    BorderIndex = Texture = HotTexture = -1;
  }
}

bool TsCommonData::Skinned(bool checkSkinActive) const {
  // Any exception thrown while reading the manager counts as not skinned.
  try {
    const TsSkinManager* manager = SkinManager();
    if (!manager || manager->IsDestroying() || OwnerGoing()) return false;
    if (!manager->CommonData().IsValidSkinIndex(SkinIndex)) return false;
    // With checkSkinActive false, a valid index in the manager's data is enough even when the skin
    // is not active.
    return !checkSkinActive || manager->SkinActive();
  } catch (...) {
    return false;
  }
}

void TsCommonData::Invalidate(bool updateNow) {
  // Nothing is repainted while this data or its owner is loading.
  if (Loading) return;
  if (FOwnerControl && (FOwnerControl->IsDestroying() || OwnerLoading())) return;
  BGChanged = true;
  const std::uint32_t flags = kRedrawAll | (updateNow ? pf::RDW_UPDATENOW : 0);
  // A frame owner redraws the whole form window, frame and children included, unless its provider
  // is being destroyed.
  if (frameOwner_) {
    wg::TCustomForm* form = ProviderForm();
    if (form && form->HandleAllocated() && !frameOwner_->Provider().IsDestroying()) {
      pf::RedrawWindow(form->WindowHandle(), nullptr, nullptr, flags);
    }
    return;
  }
  if (!FOwnerControl || !FOwnerControl->Parent()) return;
  // A windowed control is redrawn through its window; a control without a window repaints at once
  // or is invalidated, depending on updateNow.
  if (wg::TWinControl* windowed = OwnerWindowed()) {
    if (windowed->HandleAllocated()) pf::RedrawWindow(windowed->WindowHandle(), nullptr, nullptr, flags);
    return;
  }
  if (updateNow) {
    FOwnerControl->Repaint();
  } else {
    FOwnerControl->Invalidate();
  }
}

bool TsCommonData::RepaintIfMoved() {
  // A disabled or unskinned control always repaints on a move; a skinned one repaints only when
  // its face lets the parent show through and the parent says its background depends on position.
  if (!Skinned() || (FOwnerControl && !FOwnerControl->Enabled())) return true;
  const TsGeneralData* gd = Section();
  wg::TWinControl* parent = ParentControl();
  if (gd && NormalState(*gd).Transparency > 0 && parent && parent->HandleAllocated()) {
    return SendSkinCommand(parent->WindowHandle(), SKC_BG_DEPENDS_ON_POS) != 0;
  }
  return false;
}

void TsCommonData::BeginUpdate() {
  // Calls nest: after two BeginUpdate calls the first EndUpdate only counts down to 1, and the
  // second sends SKC_END_UPDATE and repaints.
  ++FUpdateCount;
  FUpdating = true;
  CtrlSkinState |= kStateInUpdate;
  SendToOwner(SKC_BEGIN_UPDATE, 0);
}

void TsCommonData::EndUpdate(bool repaint) {
  // The count never goes below zero, so an extra EndUpdate still ends the update.
  FUpdateCount = std::max(0, FUpdateCount - 1);
  FUpdating = false;
  CtrlSkinState &= static_cast<std::uint16_t>(~kStateInUpdate);
  if (FUpdateCount > 0) return;
  SendToOwner(SKC_END_UPDATE, 0);
  if (repaint) Invalidate(true);
}

bool TsCommonData::Updating() {
  // At design time the control never counts as updating, so it always paints.
  if (FOwnerObject && FOwnerObject->IsDesigning()) return false;
  if (!SkinManager()) return false;
  if (FUpdating) return true;
  if (OwnerGoing()) return false;
  wg::TWinControl* parent = ParentControl();
  // The question climbs the parents: a parent's IsUpdatingAnswer in turn calls Updating, so any
  // ancestor that is updating holds the whole chain.
  return parent && SendSkinCommandToControl(parent, SKC_IS_UPDATING) != 0;
}

// ---- Settings ----

void TsCommonData::SetSkinSection(const std::string& section) {
  // The comparison is made before the name is put in capitals, so "panel" against a stored "PANEL"
  // still runs through the whole update.
  if (section == FSkinSection) return;
  // A glow drawn from the old section is taken down before the section changes.
  StopGlow();
  FSkinSection = UpperAscii(section);
  UpdateIndexes(true);
  // A frame owner only marks its background as changed; the form is repainted elsewhere.
  if (frameOwner_) {
    BGChanged = true;
    return;
  }
  if (!FOwnerControl || FOwnerControl->IsLoading() || FOwnerControl->IsReading() || FOwnerControl->IsDestroying() ||
      !FOwnerControl->Parent()) {
    return;
  }
  if (wg::TWinControl* windowed = OwnerWindowed()) {
    // A width of 0 empties the cache, and the children are told with argument 1 that the
    // background behind them changed.
    if (FCacheBmp) FCacheBmp->SetWidth(0);
    BroadcastToControls(windowed, {SKM_COMMAND, SkinCommandWParam(SKC_BG_CHANGED, 1), 0, 0});
  }
  // While the control or a parent is updating, applying the skin waits for the update to end.
  if (Updating() || Loading) return;
  TsSkinManager* manager = SkinManager();
  if (manager && !manager->CommonData().gd.empty() && Skinned()) {
    // With skin data and a valid index the skin is applied with argument 1; otherwise the owner is
    // told that the skin is removed.
    SendToOwner(SKC_APPLY_SKIN, pf::ToLParam(manager), 1);
  } else {
    SendToOwner(SKC_SKIN_REMOVED, pf::ToLParam(manager));
  }
}

void TsCommonData::SetSkinManager(TsSkinManager* manager) {
  // The default manager is not kept: the control follows whichever manager is the default.
  if (manager == DefaultManager) manager = nullptr;
  if (manager == FSkinManager) return;
  // The old manager is no longer followed, so its destruction cannot clear the new one.
  if (FSkinManager && managerWatch_) managerWatch_->Unfollow(FSkinManager);
  FSkinManager = manager;
  if (manager) {
    if (!managerWatch_) managerWatch_ = std::make_unique<ManagerWatch>(*this);
    managerWatch_->Follow(manager);
  }
  // During loading the indexes wait for Loaded.
  if (!Loading) UpdateIndexes(true);
  // Frame owners and controls without a parent, or whose parent is going, are not told about the
  // new manager.
  if (frameOwner_ || !FOwnerControl || !FOwnerControl->Parent() || FOwnerControl->Parent()->IsDestroying()) return;
  TsSkinManager* serving = SkinManager();
  if (serving && !serving->CommonData().gd.empty() && serving->CommonData().IsValidSkinIndex(SkinIndex)) {
    SendToOwner(SKC_APPLY_SKIN, pf::ToLParam(serving));
  } else {
    SendToOwner(SKC_SKIN_REMOVED, pf::ToLParam(serving));
  }
}

void TsCommonData::SetCustomColor(bool on) {
  if (on == FCustomColor) return;
  FCustomColor = on;
  // Only a change made outside loading recolours and repaints at once.
  if (!Loading && !OwnerLoading()) Recolor(true);
}

void TsCommonData::SetCustomFont(bool on) {
  if (on == FCustomFont) return;
  FCustomFont = on;
  if (!Loading && !OwnerLoading()) Recolor(true);
}

void TsCommonData::SetHUEOffset(int degrees) {
  if (degrees == FHUEOffset) return;
  FHUEOffset = degrees;
  // Loaded recomputes the indexes and colours with the new value before the repaint; the hue,
  // saturation and tone setters all follow this order.
  Loaded();
  Invalidate(false);
}

void TsCommonData::SetSaturation(int percent) {
  if (percent == FSaturation) return;
  FSaturation = percent;
  Loaded();
  Invalidate(false);
}

void TsCommonData::SetColorTone(pf::Color tone) {
  if (tone == FColorTone) return;
  FColorTone = tone;
  Loaded();
  Invalidate(false);
}

void TsCommonData::Recolor(bool repaint) {
  wg::TWinControl* windowed = OwnerWindowed();
  const TsGeneralData* gd = Section();
  // Only windowed focus-edit kinds with a handle and a visible section take the skin's colour into
  // their own Color and Font.
  if (windowed && windowed->HandleAllocated() && gd && Skinned() && IsFocusEditKind(COC) &&
      !BothFullyTransparent(*gd)) {
    if (!FCustomColor) windowed->SetColor(NormalState(*gd).Color);
    if (!FCustomFont) windowed->Font().SetColor(NormalState(*gd).FontColor.Color);
  }
  if (repaint) Invalidate(false);
}

void TsCommonData::ApplyImageAdjustment(pf::Bitmap& image) const {
  // Tone is applied first, then the hue shift, then saturation, each as a pass over every pixel of
  // the image.
  if (FColorTone != pf::CLR_NONE) {
    const pf::Color tone = pf::ResolveColor(FColorTone);
    ForEachPixel(
        image, [tone](std::uint32_t p) { return ApplyTone(p, tone); }, pf::CLR_KEY);
  }
  if (FHUEOffset != 0) {
    const int degrees = FHUEOffset;
    ForEachPixel(
        image, [degrees](std::uint32_t p) { return ShiftHue(degrees, p); }, pf::CLR_KEY);
  }
  if (FSaturation != 0) {
    // In extended precision, as everywhere the skin scales a percentage: 100 gives exactly 255.
    const int amount = std::clamp(static_cast<int>(std::trunc(FSaturation * 2.55L)), -255, 255);
    ForEachPixel(
        image, [amount](std::uint32_t p) { return ShiftSaturation(amount, p); }, pf::CLR_KEY);
  }
}

bool TsCommonData::HotState() const {
  // A disabled, going or design-time owner is never hot; focus is checked before the mouse.
  if (!FOwnerControl || !FOwnerControl->Enabled() || OwnerGoing() || FOwnerControl->IsDesigning()) return false;
  if (FFocused) return true;
  // Focus on a windowed control makes it hot unless its kind is one of the panel kinds.
  if (wg::TWinControl* windowed = OwnerWindowed(); windowed && windowed->Focused()) return !IsPanelKind(COC);
  const TsSkinManager* manager = SkinManager();
  // With hover turned off in the manager's options the mouse alone never makes a control hot.
  if (!FMouseAbove || (manager && manager->Options().NoMouseHover)) return false;
  if (IsNoHoverKind(COC)) return false;
  // The engine-wide switch that lets edit boxes light up under the mouse is never turned on.
  if (IsHoverEditKind(COC)) return false;
  return true;
}

bool TsCommonData::AnimationRunning() const { return AnimTimer && AnimTimer->Running(); }

void TsCommonData::StopAnimation() {
  if (AnimTimer) AnimTimer->Stop();
}

void TsCommonData::StopGlow() { HideGlow(*this, false); }

// ---- What painting reads ----

pf::Color TsCommonData::OwnColor() const {
  // The form's colour comes first, then the control's colour, and with neither the button face
  // colour.
  if (wg::TCustomForm* form = ProviderForm()) return Rgb(form->Color());
  if (FOwnerControl) return Rgb(FOwnerControl->Color());
  return Rgb(wg::clBtnFace);
}

ControlSkinView TsCommonData::View() const {
  // A snapshot of what painting needs, taken so the painter reads plain values; without an owner
  // object the owner colour is CLR_KEY.
  ControlSkinView view;
  view.skin = Skin();
  view.SkinIndex = SkinIndex;
  view.Texture = Texture;
  view.HotTexture = HotTexture;
  view.CustomColor = FCustomColor;
  view.OwnerColor = FOwnerObject ? OwnColor() : pf::CLR_KEY;
  view.ColorTone = FColorTone;
  view.HUEOffset = FHUEOffset;
  view.Saturation = FSaturation;
  return view;
}

ControlTextView TsCommonData::TextView() const {
  ControlTextView text;
  text.look = View();
  text.Skinned = Skinned();
  text.CustomFont = FCustomFont;
  // The cache image is handed over without a copy and is null when no cache exists.
  text.Cache = FCacheBmp ? FCacheBmp->Image() : nullptr;
  text.Control = FOwnerControl;
  return text;
}

pf::Color TsCommonData::ParentColor() const {
  wg::TWinControl* parent = ParentControl();
  if (!parent) return OwnColor();
  if (ControlSkinned(*parent)) {
    // A skinned parent is asked for its colour; an answer of 0 falls through to the parent's own
    // Color.
    if (const pf::LResult answer = SendSkinCommandToControl(parent, SKC_GET_COLOR)) {
      return static_cast<pf::Color>(answer) & 0x00FFFFFF;
    }
  }
  return Rgb(parent->Color());
}

pf::Color TsCommonData::StateColor(int state) {
  const TsGeneralData* gd = Section();
  if (!gd || !Skinned()) return OwnColor();
  // A positive state uses the second record only when the section has more than one state;
  // otherwise the normal record is used.
  const TsGenState& record = gd->Props[state > 0 && gd->States > 1 ? 1 : 0];
  const int transparency = std::clamp(record.Transparency, 0, 100);
  const pf::Color own = FCustomColor ? OwnColor() : Rgb(record.Color);
  // Transparency 0 gives the face colour, 100 the parent's colour, and 40 gives
  // WeighColors(parent, own, 0.4); CustomColor replaces the skin colour with the owner's.
  if (transparency == 0) return own;
  if (transparency == 100) return ParentColor();
  return WeighColors(ParentColor(), own, transparency / 100.0) & 0x00FFFFFF;
}

// Focus always gives state 1; the mouse gives state 1 only for kinds that are not static.
int TsCommonData::PaintState() const { return FFocused || (FMouseAbove && !IsStaticKind(COC)) ? 1 : 0; }

wg::TBitmap& TsCommonData::Cache() {
  // The cache is created on first use and kept until the data goes.
  if (!FCacheBmp) FCacheBmp = std::make_unique<wg::TBitmap>();
  return *FCacheBmp;
}

void TsCommonData::EmptyCache() {
  // Emptying means size 0 by 0; an already empty cache is left as it is.
  if (FCacheBmp && !FCacheBmp->Empty()) FCacheBmp->SetSize(0, 0);
}

void TsCommonData::SizeCacheToOwner() {
  int width = 0, height = 0;
  if (FOwnerControl) {
    width = FOwnerControl->Width();
    height = FOwnerControl->Height();
  } else if (wg::TCustomForm* form = ProviderForm()) {
    width = form->Width();
    height = form->Height();
  }
  wg::TBitmap& cache = Cache();
  // The cache is resized only when its size differs from the owner's, so repeated calls keep its
  // pixels.
  if (cache.Width() != width || cache.Height() != height) cache.SetSize(width, height);
}

// ---- Transparency and skin state ----

int TsCommonData::BackgroundTransparency() {
  // Returns 1 when the background must come from the cache or the parent (the transparent state),
  // 0 when the control paints its own background, and 2 when it cannot tell yet because the parent
  // has no handle.
  const TsSkinManager* manager = SkinManager();
  const TsGeneralData* gd = Section();
  const TacSkinCommonData* skin = Skin();
  // Without a manager, section or skin the answer is 1.
  if (!manager || !gd || !skin) return 1;
  // With outer effects allowed, every control with a window and every frame owner is treated as
  // opaque.
  if (manager->Effects().AllowOuterEffects() && (OwnerWindowed() || frameOwner_)) return 0;
  if (skin->IsValidImgIndex(gd->BorderIndex) && (skin->ma[static_cast<std::size_t>(gd->BorderIndex)].DrawMode & 4)) {
    return 0;
  }
  const TsGenState& normal = NormalState(*gd);
  // A fully transparent face depends on what is behind it: a texture drawn in mode 10 makes it
  // opaque, no parent makes it opaque, a parent without a handle gives 2, a skinned parent passes
  // on its own transparent bit and any other parent gives 1.
  if (normal.Transparency == 100) {
    if (skin->IsValidImgIndex(normal.TextureIndex) &&
        skin->ma[static_cast<std::size_t>(normal.TextureIndex)].DrawMode == 10) {
      return 0;
    }
    wg::TWinControl* parent = ParentControl();
    if (!parent) return 0;
    if (!parent->HandleAllocated()) return 2;
    if (IsSkinnedWindow(parent->WindowHandle())) {
      return static_cast<int>(SendSkinCommand(parent->WindowHandle(), SKC_GET_SKIN_STATE)) & kStateTransparent;
    }
    return 1;
  }
  // A partly transparent face gives 0, and so does one with an image or a gradient.
  if (normal.Transparency != 0) return 0;
  if (normal.ImagePercent != 0 || normal.GradientPercent != 0) return 0;
  // A plain opaque colour face gives 1, unless it has corner images or is a form frame with its
  // own OnPaint.
  const bool corners = gd->ImgTL >= 0 || gd->ImgTR >= 0 || gd->ImgBL >= 0 || gd->ImgBR >= 0;
  wg::TCustomForm* form = ProviderForm();
  const bool paintedForm = frameOwner_ && form && form->OnPaint;
  return !corners && !paintedForm ? 1 : 0;
}

void TsCommonData::UpdateSkinState(bool children) {
  const int result = BackgroundTransparency();
  // For a frame owner 1 sets the transparent bit (except on MDI forms) and clears the stale bit, 0
  // resets every state bit, and 2 leaves the state untouched.
  if (frameOwner_) {
    wg::TCustomForm* form = ProviderForm();
    if (result == 1) {
      if (!form || form->FormStyle() != wg::TFormStyle::fsMDIForm) CtrlSkinState |= kStateTransparent;
      CtrlSkinState &= static_cast<std::uint16_t>(~kStateNotComputed);
    } else if (result == 0) {
      CtrlSkinState = 0;
    }
  } else if (result != 2) {
    CtrlSkinState &= static_cast<std::uint16_t>(~(kStateTransparent | kStateNotComputed));
    if (result & 1) CtrlSkinState |= kStateTransparent;
  }
  if (!children) return;
  wg::TWinControl* windowed = frameOwner_ ? ProviderForm() : OwnerWindowed();
  // lParam 1 makes each child recompute its own state and pass the same request to its children,
  // so the whole tree is refreshed.
  if (windowed) BroadcastToControls(windowed, {SKM_COMMAND, SkinCommandWParam(SKC_GET_SKIN_STATE), 1, 0});
}

// ---- Sub-commands ----

bool TsCommonData::CommandHandler(wg::TMessage& m) {
  // Returns true when the sub-command is handled here; the manager-carrying sub-commands put the
  // manager in LParam.
  const auto* lParamManager = reinterpret_cast<const TsSkinManager*>(m.LParam);
  switch (SubCommandOf(m.WParam)) {
    case SKC_SKIN_LOADED:
      // Messages from a manager other than the one serving this control are still treated as
      // handled but are answered with 0.
      if (lParamManager == SkinManager()) {
        StopAnimation();
        UpdateIndexes(true);
        EmptyCache();
        UpdateSkinState(false);
        m.Result = 1;
      }
      return true;
    // Returns false so that the owner also gets to react to the removal after this data has reset
    // itself.
    case SKC_SKIN_REMOVED: SkinRemoved(m); return false;
    case SKC_APPLY_SKIN:
      if (lParamManager == SkinManager()) {
        BGChanged = true;
        FUpdating = false;
        Recolor(false);
        UpdateSkinState(false);
        if (IsFrameKind(COC)) FrameChanged();
        m.Result = 1;
      }
      return true;
    case SKC_END_PARENT_UPDATE: EndParentUpdate(); return true;
    case SKC_IS_SKINNED: m.Result = 1; return true;
    // Argument 1 sets the updating flag; any other argument clears it.
    case SKC_SET_UPDATING: FUpdating = ArgumentOf(m.WParam) == 1; return true;
    case SKC_IS_UPDATING: m.Result = IsUpdatingAnswer(); return true;
    case SKC_GET_HALF_VISIBLE: m.Result = HalfVisible ? 1 : 0; return true;
    case SKC_SECTION_CHANGED:
      // The stored section is compared in capitals with the name exactly as sent, so only a name
      // sent in capitals can match.
      if (const auto* name = reinterpret_cast<const char*>(m.LParam); name && UpperAscii(FSkinSection) == name) {
        Invalidate(false);
      }
      return true;
    case SKC_SET_SECTION:
      if (const auto* name = reinterpret_cast<const char*>(m.LParam)) {
        SetSkinSection(name);
        m.Result = 1;
      }
      return true;
    case SKC_STOP_ANIMATION: StopAnimation(); return true;
    case SKC_BG_CHANGED: BGChanged = true; return true;
    case SKC_INVALIDATE: Invalidate(false); return true;
    case SKC_BG_DEPENDS_ON_POS: m.Result = 1; return true;
    case SKC_REPAINT_IF_MOVED: RepaintIfMovedCommand(ArgumentOf(m.WParam)); return true;
    case SKC_GET_COLOR: m.Result = ColorForChild(); return true;
    case SKC_SET_HALF_VISIBLE: HalfVisible = true; return true;
    case SKC_PREPARE_CACHE: BGChanged = false; return true;
    case SKC_GET_SKIN_INDEX:
      // The index is written into the caller's int; a null pointer is ignored.
      if (auto* index = reinterpret_cast<int*>(m.LParam)) *index = SkinIndex;
      return true;
    case SKC_CLEAR_CACHE: ClearCacheCommand(); return true;
    case SKC_GET_BG:
      if (auto* info = reinterpret_cast<BackgroundInfo*>(m.LParam)) AnswerBackground(*info);
      return true;
    case SKC_GET_SKIN_STATE:
      // lParam 1 forces a fresh state for this control and all its children; otherwise the state
      // is recomputed only when marked stale.
      if (m.LParam == 1) {
        UpdateSkinState(true);
      } else if (CtrlSkinState & kStateNotComputed) {
        UpdateSkinState(false);
      }
      m.Result = CtrlSkinState;
      return true;
    // Answers the address of this data object so that the sender can read it directly.
    case SKC_GET_SKIN_DATA: m.Result = reinterpret_cast<pf::LResult>(this); return true;
    case SKC_PRINTING:
      // A non-zero LParam is the printing device context and sets the printing bit; zero clears
      // the bit and sets PrintDC to null.
      if (m.LParam) {
        CtrlSkinState |= kStatePrinting;
      } else {
        CtrlSkinState &= static_cast<std::uint16_t>(~kStatePrinting);
      }
      PrintDC = reinterpret_cast<pf::Dc*>(m.LParam);
      return true;
    case SKC_PAINT_OUTER:
      if (auto* info = reinterpret_cast<BackgroundInfo*>(m.LParam)) PaintOuterEffect(*info);
      return true;
    case SKC_FRAME_CHANGED:
      FrameChanged();
      // The frame change is passed on to every child as the same message.
      if (wg::TWinControl* windowed = OwnerWindowed()) BroadcastToControls(windowed, m);
      return true;
    case SKC_GET_APPLICATION: m.Result = reinterpret_cast<pf::LResult>(wg::Application); return true;
    case SKC_GET_FONT_SECTION:
      if (auto* query = reinterpret_cast<FontSectionQuery*>(m.LParam)) m.Result = FontSection(*query);
      return true;
    case SKC_GET_BOUNDS:
      if (auto* bounds = reinterpret_cast<pf::Rect*>(m.LParam))
        *bounds = FOwnerControl ? FOwnerControl->BoundsRect() : pf::Rect{};
      return true;
    default: return false;
  }
}

void TsCommonData::SkinRemoved(const wg::TMessage& m) {
  TsSkinManager* manager = SkinManager();
  // Removal by a manager that does not serve this control is ignored.
  if (reinterpret_cast<const TsSkinManager*>(m.LParam) != manager) return;
  StopAnimation();
  // Only an explicitly set manager is dropped here; the default manager is never stored in
  // FSkinManager.
  if (manager && manager->IsDestroying() && manager == FSkinManager) {
    // A manager on its way out is forgotten; the default one serves the control from now on.
    if (managerWatch_) managerWatch_->Unfollow(FSkinManager);
    FSkinManager = nullptr;
  }
  SkinIndex = BorderIndex = Texture = HotTexture = -1;
  // The updating flag stays set until SKC_APPLY_SKIN or SKC_END_PARENT_UPDATE clears it.
  FUpdating = true;
  EmptyCache();
  wg::TWinControl* windowed = OwnerWindowed();
  if (!windowed) return;
  // Focus-edit kinds go back to the window colours unless custom, and their frame is recomputed
  // without moving, sizing or activating them.
  if (IsFocusEditKind(COC)) {
    if (!FCustomColor) windowed->SetColor(wg::clWindow);
    if (!FCustomFont) windowed->Font().SetColor(wg::clWindowText);
    if (windowed->HandleAllocated()) {
      pf::SetWindowPos(windowed->WindowHandle(), 0, 0, 0, 0, 0,
                       pf::SWP_NOSIZE | pf::SWP_NOMOVE | pf::SWP_NOZORDER | pf::SWP_NOACTIVATE | pf::SWP_FRAMECHANGED);
    }
    return;
  }
  // For other windowed controls, each label child directly inside them gets the window text colour
  // again.
  for (int i = 0; i < windowed->ControlCount(); ++i) {
    if (auto* label = dynamic_cast<wg::TCustomLabel*>(windowed->Controls(i))) label->Font().SetColor(wg::clWindowText);
  }
}

void TsCommonData::EndParentUpdate() {
  wg::TWinControl* windowed = OwnerWindowed();
  // Only a control that was marked updating and has a window takes part.
  if (!FUpdating || !windowed) return;
  FUpdating = false;
  // The redraw waits while an ancestor is still updating; that ancestor's own end of update sends
  // this again.
  if (!Updating() && windowed->HandleAllocated()) {
    pf::RedrawWindow(windowed->WindowHandle(), nullptr, nullptr, kRedrawAll | pf::RDW_UPDATENOW);
  }
  for (int i = 0; i < windowed->ControlCount(); ++i) {
    wg::TControl* child = windowed->Controls(i);
    // The walk stops at the first child being destroyed; hidden windowed children are skipped.
    if (child->IsDestroying()) break;
    if (auto* w = dynamic_cast<wg::TWinControl*>(child); w && !w->Showing()) continue;
    SendSkinCommandToControl(child, SKC_END_PARENT_UPDATE);
  }
}

pf::LResult TsCommonData::IsUpdatingAnswer() {
  // A parent's answer to its children: 1 while it updates, and also while a transparent parent's
  // cache is not ready for them.
  if (Updating()) return 1;
  wg::TWinControl* windowed = OwnerWindowed();
  if (!windowed || !Skinned() || FCustomColor || !(CtrlSkinState & kStateTransparent)) return 0;
  // An empty cache is first handed to the owner to prepare; the answer is 1 only when it is still
  // empty afterwards.
  if (CacheEmpty()) {
    SendToOwner(SKC_PREPARE_CACHE, 0);
    return CacheEmpty() ? 1 : 0;
  }
  // A cache of a stale size also counts: a 100 by 20 cache under a 120 by 20 control gives 1.
  return FCacheBmp->Width() != windowed->Width() || FCacheBmp->Height() != windowed->Height() ? 1 : 0;
}

pf::LResult TsCommonData::ColorForChild() {
  // A frame owner gives its section's normal colour, ignoring transparency, or its own colour when
  // unskinned.
  if (frameOwner_) {
    const TsGeneralData* gd = Section();
    return static_cast<pf::LResult>(gd && Skinned() ? Rgb(NormalState(*gd).Color) : OwnColor());
  }
  const TsGeneralData* gd = Section();
  if (!gd || !Skinned()) return static_cast<pf::LResult>(OwnColor());
  // The same blend as StateColor for the normal state, except that CustomColor is not looked at
  // here.
  const int transparency = std::clamp(NormalState(*gd).Transparency, 0, 100);
  const pf::Color own = Rgb(NormalState(*gd).Color);
  if (transparency == 0) return static_cast<pf::LResult>(own);
  if (transparency == 100) return static_cast<pf::LResult>(ParentColor());
  return static_cast<pf::LResult>(WeighColors(ParentColor(), own, transparency / 100.0) & 0x00FFFFFF);
}

void TsCommonData::RepaintIfMovedCommand(unsigned argument) {
  wg::TWinControl* parent = ParentControl();
  // When the parent's background depends on position, this control's background is stale as well.
  const bool depends = parent && SendSkinCommandToControl(parent, SKC_BG_DEPENDS_ON_POS) != 0;
  if (depends) BGChanged = true;
  wg::TWinControl* windowed = OwnerWindowed();
  // Argument 1 repaints at once, a windowed control through its window without erasing, one
  // without a window through Repaint.
  if (argument == 1) {
    if (windowed && windowed->HandleAllocated()) {
      pf::RedrawWindow(windowed->WindowHandle(), nullptr, nullptr,
                       pf::RDW_INVALIDATE | pf::RDW_FRAME | pf::RDW_ALLCHILDREN | pf::RDW_UPDATENOW);
    } else if (FOwnerControl && !windowed) {
      FOwnerControl->Repaint();
    }
  }
  // Children are told only when the background depends on position; each then repeats this same
  // check for itself.
  if (!depends || !windowed) return;
  for (int i = 0; i < windowed->ControlCount(); ++i) {
    wg::TControl* child = windowed->Controls(i);
    if (!child->IsDestroying()) SendSkinCommandToControl(child, SKC_REPAINT_IF_MOVED);
  }
}

void TsCommonData::ClearCacheCommand() {
  // A control without a cache has nothing to clear and does not pass the request on.
  if (!FCacheBmp) return;
  if (wg::TWinControl* windowed = OwnerWindowed()) {
    // Only windowed children with a handle are told; each clears its own children first, then its
    // own cache.
    for (int i = 0; i < windowed->ControlCount(); ++i) {
      auto* child = dynamic_cast<wg::TWinControl*>(windowed->Controls(i));
      if (child && child->HandleAllocated()) SendSkinCommand(child->WindowHandle(), SKC_CLEAR_CACHE);
    }
  }
  EmptyCache();
  BGChanged = true;
}

void TsCommonData::FrameChanged() {
  wg::TWinControl* windowed = OwnerWindowed();
  if (!windowed || !windowed->HandleAllocated()) return;
  // SWP_FRAMECHANGED makes the system recompute and redraw the non-client area; the other flags
  // keep position, size and z-order and skip the WM_WINDOWPOSCHANGING step.
  pf::SetWindowPos(windowed->WindowHandle(), 0, 0, 0, 0, 0,
                   pf::SWP_FRAMECHANGED | pf::SWP_NOSIZE | pf::SWP_NOMOVE | pf::SWP_NOZORDER | pf::SWP_NOOWNERZORDER |
                       pf::SWP_NOCOPYBITS | pf::SWP_NOSENDCHANGING);
}

// ---- The background for a child ----

void TsCommonData::CopyFromCache(BackgroundInfo& info) {
  info.BGType = BackgroundInfo::btBitmap;
  // Without PleaseDraw, the asker gets the cache bitmap itself with offset 0 and copies what it
  // needs on its own.
  if (!info.PleaseDraw) {
    info.Bmp = FCacheBmp ? FCacheBmp->Image() : nullptr;
    info.X = 0;
    info.Y = 0;
    return;
  }
  if (!info.DC || !FCacheBmp || FCacheBmp->Empty()) return;
  // The asker names where its area lies in this control; only what lies inside the cache is copied from it, so a
  // wrong position never reads beyond the cache.
  const pf::Rect wanted = pf::Rect::FromSize(info.X, info.Y, info.R.Width(), info.R.Height());
  const pf::Rect inside = pf::Intersect(wanted, {0, 0, FCacheBmp->Width(), FCacheBmp->Height()});
  if (inside.IsEmpty()) return;
  pf::Dc source(FCacheBmp->Image());
  // With X = -5, Y = 0, R = (10, 10, 30, 20) and a 100 by 50 cache, the wanted area is (-5, 0, 15,
  // 10) and the part inside is (0, 0, 15, 10), which lands at (15, 10) with size 15 by 10.
  info.DC->BitBlt(info.R.left + inside.left - info.X, info.R.top + inside.top - info.Y, inside.Width(), inside.Height(),
                  source, inside.left, inside.top, pf::SRCCOPY);
}

void TsCommonData::AnswerBackground(BackgroundInfo& info) {
  const int state = PaintState();
  const TsSkinManager* manager = SkinManager();
  const bool outerEffects = manager && manager->Effects().AllowOuterEffects();
  // With PleaseDraw the background is drawn into info.DC; without it, info only describes where
  // the background comes from.
  if (info.PleaseDraw) {
    UpdateSkinState(false);
    // A control that is not transparent, with no outer effects, answers with its plain state
    // colour.
    if (!(CtrlSkinState & kStateTransparent) && !outerEffects) {
      info.BGType = BackgroundInfo::btColor;
      info.Color = StateColor(state);
      if (info.DC) FillDeviceRect(*info.DC, info.R, info.Color);
      return;
    }
    // The owner is asked to rebuild the cache; this data's own SKC_PREPARE_CACHE handling clears
    // BGChanged.
    if (BGChanged) SendToOwner(SKC_PREPARE_CACHE, 0);
    if (!BGChanged && !CacheEmpty()) {
      CopyFromCache(info);
      return;
    }
    // Not ready: the plain colour stands in rather than whatever the device context held.
    info.BGType = BackgroundInfo::btColor;
    info.Color = StateColor(state);
    if (info.DC) FillDeviceRect(*info.DC, info.R, info.Color);
    return;
  }
  const TsGeneralData* gd = Section();
  if (!gd || !Skinned() || FCustomColor) {
    info.BGType = BackgroundInfo::btColor;
    info.Color = OwnColor();
    return;
  }
  // The state is limited to the section's states and then to the two records: state 1 in a
  // one-state section uses record 0.
  const int limited = std::max(0, std::min(state, gd->States - 1));
  const TsGenState& record = gd->Props[std::min(limited, 1)];
  const int transparency = std::clamp(record.Transparency, 0, 100);

  if (transparency == 100) {
    // A transparent state, or no cache at all, passes the question to the parent.
    if ((CtrlSkinState & kStateTransparent) || !FCacheBmp) {
      // The parent's background shows through: the parent answers, the position moved into its frame.
      if (wg::TWinControl* parent = ParentControl()) {
        SendSkinCommandToControl(parent, SKC_GET_BG, pf::ToLParam(&info));
        if (info.Bmp && FOwnerControl) {
          // The parent answered in its own coordinates: a control at (12, 8) asking at (0, 0) ends
          // up at (12, 8), and FillRect moves by the opposite amount.
          info.X += FOwnerControl->Left();
          info.Y += FOwnerControl->Top();
          info.FillRect.left -= FOwnerControl->Left();
          info.FillRect.top -= FOwnerControl->Top();
        }
        return;
      }
      info.BGType = BackgroundInfo::btColor;
      // With no parent the skin's global colour is the answer, or the owner's colour when there is
      // no manager.
      info.Color = manager ? Rgb(manager->CommonData().GetGlobalColor()) : OwnColor();
      return;
    }
    if (BGChanged) SendToOwner(SKC_PREPARE_CACHE, 0);
    // A cache that is still stale after preparation is not used; the state colour is given
    // instead, with offset 0.
    if (BGChanged) {
      info.BGType = BackgroundInfo::btColor;
      info.Color = StateColor(state);
      info.X = info.Y = 0;
      return;
    }
    CopyFromCache(info);
    return;
  }
  if (transparency != 0) {
    // A partly transparent face without a cache answers CLR_KEY; with an empty cache it answers
    // not ready and marks itself updating.
    if (!FCacheBmp) {
      info.BGType = BackgroundInfo::btColor;
      info.Color = pf::CLR_KEY;
    } else if (FCacheBmp->Empty()) {
      FUpdating = true;
      info.BGType = BackgroundInfo::btNotReady;
    } else {
      CopyFromCache(info);
    }
    return;
  }
  const bool corners = gd->ImgTL >= 0 || gd->ImgTR >= 0 || gd->ImgBL >= 0 || gd->ImgBR >= 0;
  // Only a face with no image, gradient, corners or outer effects reaches this plain-colour
  // branch.
  if (record.ImagePercent == 0 && record.GradientPercent == 0 && !corners && !outerEffects) {
    // A plain face: its colour, and the border strips of the cache where the border is drawn.
    info.BGType = BackgroundInfo::btColor;
    info.Color = StateColor(state);
    const TacSkinCommonData* skin = Skin();
    // When the border is also drawn in the normal state, FillRect carries the border widths so
    // that the asker takes those strips from the cache and fills the rest with the colour.
    if (skin && skin->IsValidImgIndex(BorderIndex) && FCacheBmp &&
        !(skin->ma[static_cast<std::size_t>(BorderIndex)].DrawMode & bdNotInNormal)) {
      const TsMaskData& border = skin->ma[static_cast<std::size_t>(BorderIndex)];
      info.Bmp = FCacheBmp->Image();
      info.FillRect = {border.WL, border.WT, border.WR, border.WB};
      info.X = info.Y = 0;
    }
    return;
  }
  // Textured, gradient, cornered or outer-effect faces: the global colour serves as a fallback for
  // anything the cache does not cover.
  info.Color = manager ? Rgb(manager->CommonData().GetGlobalColor()) : OwnColor();
  const wg::TControl* control = FOwnerControl;
  const bool sized = FCacheBmp && control && FCacheBmp->Width() == control->Width() &&
                     FCacheBmp->Height() == control->Height();
  // A missing, empty, wrongly sized or stale cache is rebuilt, and a wrongly sized one is emptied
  // first.
  if (!FCacheBmp || FCacheBmp->Empty() || !sized || BGChanged) {
    BGChanged = true;
    if (!sized) EmptyCache();
    SendToOwner(SKC_PREPARE_CACHE, 0);
    // A cache still empty after preparation makes the asker wait for the not-ready answer to
    // change.
    if (CacheEmpty()) {
      info.BGType = BackgroundInfo::btNotReady;
      return;
    }
  }
  CopyFromCache(info);
}

// ---- The outer effect, drawn into the parent's image ----

void TsCommonData::PaintOuterEffects(wg::TWinControl& ownerCtrl, pf::Point offset) {
  const TsSkinManager* manager = SkinManager();
  // Outer effects need a skinned control, a manager that allows them and a cache to draw into.
  if (!Skinned() || !manager || !manager->Effects().AllowOuterEffects() || !FCacheBmp) return;
  for (int i = 0; i < ownerCtrl.ControlCount(); ++i) {
    wg::TControl* child = ownerCtrl.Controls(i);
    auto* windowed = dynamic_cast<wg::TWinControl*>(child);
    // Hidden or going children and windowed children without a handle are skipped; each other
    // child draws its effect into this cache at the given offset.
    if (!child->Visible() || child->IsDestroying() || (windowed && !windowed->HandleAllocated())) continue;
    BackgroundInfo info;
    info.Bmp = FCacheBmp->Image();
    info.X = offset.x;
    info.Y = offset.y;
    info.BGType = BackgroundInfo::btBitmap;
    SendSkinCommandToControl(child, SKC_PAINT_OUTER, pf::ToLParam(&info));
  }
}

void TsCommonData::PaintOuterEffect(BackgroundInfo& info) {
  const TacSkinCommonData* skin = Skin();
  const TsGeneralData* gd = Section();
  if (!skin || !gd || !Skinned() || FOuterEffects.Visibility() == TacOuterVisibility::ovNone) return;
  int mask = -1, opacity = 0;
  SideLimits sides;
  // The section's own outer mask comes first; otherwise OuterMode picks, counting from 1, an entry
  // of the skin's outer-effect list, so OuterMode 2 reads entry 1. An entry with Source 0 draws
  // nothing.
  if (gd->OuterMask >= 0) {
    mask = gd->OuterMask;
    sides = {gd->OuterOffset.left, gd->OuterOffset.top, gd->OuterOffset.right, gd->OuterOffset.bottom};
    opacity = gd->OuterOpacity;
  } else if (gd->OuterMode >= 1 && gd->OuterMode <= static_cast<int>(skin->oe.size())) {
    const TacOutEffData& effect = skin->oe[static_cast<std::size_t>(gd->OuterMode - 1)];
    if (effect.Source != 0) {
      mask = effect.Mask;
      sides = {effect.OffsetL, effect.OffsetT, effect.OffsetR, effect.OffsetB};
      opacity = effect.Opacity;
    }
  }
  if (!skin->IsValidImgIndex(mask) || !info.Bmp || !info.Bmp->HasPixels() || !FOwnerControl) return;
  pf::Rect bounds;
  // The owner answers its bounds through SKC_GET_BOUNDS, which this data answers with BoundsRect.
  SendToOwner(SKC_GET_BOUNDS, pf::ToLParam(&bounds));
  pf::Rect area = bounds.Offset(info.X, info.Y);
  // Bounds (10, 10, 50, 30) at offset 0 with sides of 3 give the area (7, 7, 53, 33).
  area = {area.left - sides.left, area.top - sides.top, area.right + sides.right, area.bottom + sides.bottom};
  if (area.IsEmpty()) return;
  // The parent's pixels under the effect are kept: the effect's see-through pixels show them.
  if (!FOuterCache) FOuterCache = std::make_unique<wg::TBitmap>();
  FOuterCache->SetSize(area.Width(), area.Height());
  pf::Dc saved(FOuterCache->Image());
  pf::Dc parent(info.Bmp);
  saved.BitBlt(0, 0, area.Width(), area.Height(), parent, area.left, area.top, pf::SRCCOPY);
  // The saved pixels are placed at minus the area's origin, so the parent's coordinates map
  // straight onto FOuterCache.
  const TCacheInfo under{FOuterCache->Image(), -area.left, -area.top, pf::CLR_KEY, {}, true};
  // The opacity is clamped to 0 to 255 before drawing.
  DrawOuterMask(*info.Bmp, area, under, std::clamp(opacity, 0, 255), sides, 0, skin->ma[static_cast<std::size_t>(mask)],
                skin->MasterBitmap.get());
}

pf::LResult TsCommonData::FontSection(FontSectionQuery& query) {
  const TacSkinCommonData* skin = Skin();
  const TsGeneralData* gd = Section();
  if (!skin || !gd || !Skinned()) return 0;
  bool borderHidesParent = false;
  if (skin->IsValidImgIndex(gd->BorderIndex)) {
    const int mode = skin->ma[static_cast<std::size_t>(gd->BorderIndex)].DrawMode;
    // A border that fills the centre and is drawn in the normal state covers the parent, so the
    // control keeps its own font section.
    borderHidesParent = (mode & bdCentre) && !(mode & bdNotInNormal);
  }
  // A face over 50 percent transparent passes the query to its parent: 60 passes it on, 50 does
  // not.
  if (NormalState(*gd).Transparency > 50 && FOwnerControl && FOwnerControl->Parent() && !borderHidesParent) {
    return PassFontSectionQuery(*FOwnerControl, query);
  }
  // Otherwise the control names its own section only when that section gives its own font; the
  // answer 1 means query.SkinIndex was filled.
  if (!gd->GiveOwnFont) return 0;
  query.SkinIndex = SkinIndex;
  return 1;
}

// ---- Window messages ----

void TsCommonData::OuterEffectMoved() {
  // Only an effect shown always needs the parent's image rebuilt after a move or a size.
  if (FOuterEffects.Visibility() != TacOuterVisibility::ovAlways) return;
  wg::TWinControl* parent = ParentControl();
  // While the parent is updating its image is rebuilt when the update ends.
  if (!parent || SendSkinCommandToControl(parent, SKC_IS_UPDATING) != 0) return;
  // The parent carries the effect in its image.
  SendSkinCommandToControl(parent, SKC_BG_CHANGED, 0);
  SendSkinCommandToControl(parent, SKC_PREPARE_CACHE, 0);
}

void TsCommonData::MouseEnter(const wg::TMessage& m) {
  TsSkinManager* manager = SkinManager();
  // A second enter while the mouse is already above is ignored, as is hover at design time or with
  // hover turned off.
  if (FMouseAbove || !manager || manager->Options().NoMouseHover || manager->IsDesigning()) return;
  if (FOwnerControl && FOwnerControl->IsDesigning()) return;
  const TsGeneralData* gd = Section();
  // Fully transparent sections show no hover at all.
  if (gd && BothFullyTransparent(*gd)) return;
  wg::TWinControl* windowed = OwnerWindowed();
  if (!windowed) {
    // A control without a window only sets its flag; glows and the active control need a window.
    if (!IsNoHoverKind(COC)) FMouseAbove = true;
    return;
  }
  // Skinned children without windows that still show the mouse let it go.
  for (int i = 0; i < windowed->ControlCount(); ++i) {
    wg::TControl* child = windowed->Controls(i);
    // Windowed children are skipped, as is the control the message came for.
    if (dynamic_cast<wg::TWinControl*>(child) || m.LParam == reinterpret_cast<pf::LParam>(child)) continue;
    if (child->MouseInControl() && child->Perform(SKM_COMMAND, SkinCommandWParam(SKC_IS_SKINNED)) == 1) {
      child->Perform(wg::CM_MOUSELEAVE);
    }
  }
  if (!IsNoHoverKind(COC)) FMouseAbove = true;
  // The default manager is told which window the mouse is over now.
  if (DefaultManager && windowed->HandleAllocated()) DefaultManager->SetActiveControl(windowed->WindowHandle());
  if (!IsStaticKind(COC) && !(COC >= 92 && COC <= 94) && windowed->HandleAllocated()) {
    // The glow is shown at full opacity, animated when the manager's effects allow animation.
    ShowGlow(*this, windowed->WindowHandle(), SkinIndex, manager->Effects().AllowAnimation, 255);
  }
  const bool focusEdit = IsFocusEditKind(COC) && !IsHoverEditKind(COC);
  // A focus-edit kind with at least two states fades towards state 1 under the mouse.
  if (focusEdit && gd && gd->States >= 2) StartStateFade(*this, 1, false, false, true);
}

void TsCommonData::MouseLeave() {
  const TsSkinManager* manager = SkinManager();
  // With hover turned off, or at design time, a leave changes nothing.
  if ((manager && manager->Options().NoMouseHover) || (FOwnerControl && FOwnerControl->IsDesigning())) return;
  // A pointer that moved onto one of the control's own children is still over the control.
  if (wg::TWinControl* windowed = OwnerWindowed();
      windowed && windowed->HandleAllocated() &&
      pf::GetWindowRect(windowed->WindowHandle()).Contains(pf::GetCursorPos())) {
    return;
  }
  // The hover flag is cleared and the glow hidden, except for kinds that never set or show them.
  if (!IsNoHoverKind(COC)) FMouseAbove = false;
  if (!IsStaticKind(COC) && !(COC >= 92 && COC <= 94)) HideGlow(*this, true);
  const TsGeneralData* gd = Section();
  // The fade back to the normal state waits while the control is still hot, for example while it
  // has focus.
  if (IsFocusEditKind(COC) && gd && gd->States >= 2 && !HotState()) StartStateFade(*this, 0, false, false, true);
}

bool TsCommonData::WindowMessageHandler(wg::TMessage& m) {
  // Skinned is read once and used for every branch of this message.
  const bool skinned = Skinned();
  switch (m.Msg) {
    // WM_UPDATEUISTATE is swallowed for skinned controls; every other message returns false so the
    // owner still handles it.
    case pf::WM_UPDATEUISTATE: return skinned;
    case pf::WM_PARENTNOTIFY:
      // A child window being created inside a skinned control tells the form that a control was
      // added.
      if (skinned && pf::LoWord(m.WParam) == pf::WM_CREATE && FOwnerControl) {
        wg::TWinControl* form = FOwnerControl->ParentForm();
        if (form && form->HandleAllocated()) {
          SendSkinCommand(form->WindowHandle(), SKC_CONTROLS_ADDED, pf::ToLParam(FOwnerControl));
        }
      }
      return false;
    default: break;
  }
  if (!skinned) return false;
  const TsGeneralData* gd = Section();
  switch (m.Msg) {
    case pf::WM_MOVE:
      OuterEffectMoved();
      // A move that needs a repaint marks the background stale and makes the owner redraw at once
      // through argument 1.
      if (RepaintIfMoved()) {
        BGChanged = true;
        SendToOwner(SKC_REPAINT_IF_MOVED, 0, 1);
      }
      // Any glow is dropped at the old place.
      StopGlow();
      break;
    case pf::WM_SIZE:
      BGChanged = true;
      OuterEffectMoved();
      // Under a gradient face every child's background depends on the size, so the children are
      // told to repaint, with argument 0 so nothing is redrawn at once.
      if (gd && NormalState(*gd).GradientPercent > 0) {
        if (wg::TWinControl* windowed = OwnerWindowed()) {
          for (int i = 0; i < windowed->ControlCount(); ++i) {
            wg::TControl* child = windowed->Controls(i);
            if (!child->IsDestroying()) SendSkinCommandToControl(child, SKC_REPAINT_IF_MOVED, 0);
          }
        }
      }
      // A running animation keeps its glow through the size change.
      if (!AnimationRunning()) StopGlow();
      break;
    case pf::WM_SETFOCUS:
    case pf::WM_KILLFOCUS: {
      wg::TWinControl* windowed = OwnerWindowed();
      // Controls that cannot take focus and fully transparent sections ignore focus changes.
      if (!windowed || !windowed->CanFocus() || (gd && BothFullyTransparent(*gd))) break;
      BGChanged = true;
      FFocused = m.Msg == pf::WM_SETFOCUS;
      // Focus fades a focus-edit kind to state 1; losing it fades back to 0 only when the control
      // is no longer hot.
      if (IsFocusEditKind(COC) && gd && gd->States >= 2) {
        if (FFocused) {
          StartStateFade(*this, 1, false, false, true);
        } else if (!HotState()) {
          StartStateFade(*this, 0, false, false, true);
        }
      }
      break;
    }
    case wg::CM_ENABLEDCHANGED:
    case pf::WM_FONTCHANGE:
      // Enabling, disabling or a font change clears both hover and focus flags; a disabled control
      // also loses its glow.
      FMouseAbove = false;
      FFocused = false;
      if (FOwnerControl && !FOwnerControl->Enabled()) StopGlow();
      break;
    case wg::CM_VISIBLECHANGED: {
      if (m.WParam == 0) StopGlow();
      const TsSkinManager* manager = SkinManager();
      // With memory as the priority, hiding empties this cache and every child's cache, and
      // showing clears the updating flag so painting rebuilds them.
      if (manager && manager->Options().OptimizingPriority == TacOptimizingPriority::opMemory && FCacheBmp) {
        if (m.WParam != 0) {
          FUpdating = false;
        } else {
          EmptyCache();
          if (wg::TWinControl* windowed = OwnerWindowed()) {
            for (int i = 0; i < windowed->ControlCount(); ++i)
              SendSkinCommandToControl(windowed->Controls(i), SKC_CLEAR_CACHE);
          }
        }
      }
      BGChanged = true;
      break;
    }
    case wg::CM_MOUSEENTER:
      // Only enters and leaves for this control itself, or with no control named, are handled;
      // those about a child are passed over.
      if (m.LParam == 0 || m.LParam == reinterpret_cast<pf::LParam>(FOwnerControl)) MouseEnter(m);
      break;
    case wg::CM_MOUSELEAVE:
      if (m.LParam == 0 || m.LParam == reinterpret_cast<pf::LParam>(FOwnerControl)) MouseLeave();
      break;
    case wg::CM_SHOWINGCHANGED:
      // A control that becomes showing runs Loaded again to refresh its indexes and colours.
      if (FOwnerControl && FOwnerControl->Visible()) Loaded();
      break;
    default: break;
  }
  return false;
}

}  // namespace skin
