#pragma once
// A skinned control's link to the loaded skin. Every skinned control, and every form's frame provider, owns one:
// it knows which section paints the control, the border mask and textures of that section, whether the control's
// background is its own or its parent's, the control's interaction state (mouse above, focused), and keeps the
// cache bitmap with the control's last painted image. It answers the skin engine's common sub-commands for its
// control (children asking for their background, colour or text section; the manager announcing a skin), handles
// the window messages that change the control's skin state, and decides when the control must be painted again.
// The painting itself is the painting folder's and the control's own.
//
// Without a manager, or with a manager without a skin, the control is simply not skinned: every question gets the
// unskinned answer and the control paints itself the widget layer's way.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/color.h"
#include "platform/geometry.h"
#include "skin/paint/section_painting.h"
#include "skin/paint/skinned_text.h"
#include "skin/protocol/component_watch.h"
#include "skin/protocol/skin_command.h"
#include "widget/controls.h"
#include "widget/forms.h"
#include "widget/graphics.h"

namespace skin {

class TsSkinManager;
class TacSkinCommonData;
struct TsGeneralData;

// The kinds of control the skin engine tells apart; a control class names its own.
enum TacControlKind : int {
  ckMemo = 7,
  ckPushButton = 93,
  ckFrameProvider = 224,
  ckAdapterGraphic = 230,  // a non-windowed control skinned through a form's control adapter
  ckAdapterEdit = 231,     // a native edit box skinned through a form's control adapter
};

// Kinds that never take the hot state from the mouse.
bool IsNoHoverKind(int kind);
// Edit kinds that are hot under the mouse only while the engine-wide hot-edits switch is on (it never is here).
bool IsHoverEditKind(int kind);
// Kinds whose background never needs their own cache for a state change.
bool IsStaticKind(int kind);
// Edit kinds whose colour and font follow the skin and whose focus changes show.
bool IsFocusEditKind(int kind);
// Kinds whose non-client frame the platform recalculates after a skin is applied.
bool IsFrameKind(int kind);
// The section a control of `kind` uses when it names none: a fixed name, "SLIDER_OFF" or else "PANEL_LOW" for a
// slider (whichever the skin has), the owner's class name in upper case for kinds without a default of their own,
// or empty for the kinds that ask their control (SKC_GET_DEFAULT_SECTION).
std::string DefaultSectionOf(int kind, const std::string& ownerClassName, const TacSkinCommonData* skin);

// What a frame provider, which owns skin data without being a control, tells its skin data about itself.
class FrameOwner {
 public:
  virtual ~FrameOwner() = default;
  // The provider as a component: whether it is loading or being destroyed.
  virtual wg::TComponent& Provider() = 0;
  // The form whose frame it paints; null while it has none.
  virtual wg::TCustomForm* Form() const = 0;
};

class TacThreadedTimer;

// Bits of CtrlSkinState.
enum TacSkinStateBits : std::uint16_t {
  kStateTransparent = 0x1,  // the background is the parent's
  kStateNotComputed = 0x2,
  kStatePrinting = 0x200,
  kStateMenuPending = 0x400,  // a frame provider's menu changed inside an update block
  kStateInUpdate = 0x800,
};

// Bits of BGType: how the normal background depends on the control's size.
enum TacBGTypeBits : std::uint16_t { kBGWidth = 1, kBGHeight = 2, kBGTexture = 4 };

enum class TacOuterVisibility { ovNone, ovAlways };

class TsCommonData;

// Whether the control shows an outer effect (a shadow or outline around it, drawn into its parent's image).
class TacControlOuterEffects {
 public:
  explicit TacControlOuterEffects(TsCommonData& owner) : owner_(owner) {}
  TacOuterVisibility Visibility() const { return visibility_; }
  // A change makes the parent, which carries the effect, paint again.
  void SetVisibility(TacOuterVisibility visibility);

 private:
  TsCommonData& owner_;
  TacOuterVisibility visibility_ = TacOuterVisibility::ovNone;
};

class TsCommonData {
 public:
  // The skin data of a control, with its cache made at once when asked.
  TsCommonData(wg::TControl& owner, int kind, bool createCache);
  // The skin data of a frame provider; its section is "FORM".
  TsCommonData(FrameOwner& owner, int kind);
  virtual ~TsCommonData();
  TsCommonData(const TsCommonData&) = delete;
  TsCommonData& operator=(const TsCommonData&) = delete;

  // --- Published settings ---
  // The section name, kept in upper case; empty means the default section of the control's kind.
  const std::string& SkinSection() const { return FSkinSection; }
  void SetSkinSection(const std::string& section);
  // The manager serving the control: its own, else the application's default one; may be null.
  TsSkinManager* SkinManager() const;
  // The manager set for this control alone; null when it follows the default manager.
  TsSkinManager* OwnSkinManager() const { return FSkinManager; }
  void SetSkinManager(TsSkinManager* manager);
  bool CustomColor() const { return FCustomColor; }
  void SetCustomColor(bool on);
  bool CustomFont() const { return FCustomFont; }
  void SetCustomFont(bool on);
  int HUEOffset() const { return FHUEOffset; }
  void SetHUEOffset(int degrees);
  int Saturation() const { return FSaturation; }
  void SetSaturation(int percent);
  pf::Color ColorTone() const { return FColorTone; }
  void SetColorTone(pf::Color tone);
  TacControlOuterEffects& OuterEffects() { return FOuterEffects; }

  // --- The owner ---
  wg::TComponent* OwnerObject() const { return FOwnerObject; }
  wg::TControl* OwnerControl() const { return FOwnerControl; }
  // The owner as a windowed control, null otherwise.
  wg::TWinControl* OwnerWindowed() const;
  bool IsFrameProvider() const { return frameOwner_ != nullptr; }
  // The frame provider's form; null for a control's skin data.
  wg::TCustomForm* ProviderForm() const { return frameOwner_ ? frameOwner_->Form() : nullptr; }
  // The control's window if it has one, else FSWHandle.
  pf::Hwnd OwnerHandle() const;

  // --- Life ---
  // Ends loading: picks the default section, resolves it, tells the form of a loaded windowed control and
  // recolours the control.
  void Loaded();
  // Resolves the section (with `updateMain`) and its border and texture masks.
  void UpdateIndexes(bool updateMain = true);
  // A manager that is not going, a valid section in its skin, an owner that is not going; with `checkSkinActive`
  // the skin must also be announced. Never raises.
  bool Skinned(bool checkSkinActive = false) const;
  // Marks the cache stale and has the control painted again (at once with `updateNow`).
  void Invalidate(bool updateNow = false);
  // Whether the control must be painted again after it moved.
  bool RepaintIfMoved();
  void BeginUpdate();
  void EndUpdate(bool repaint);
  // Painting is held back: the control or one of its parents is being updated.
  bool Updating();
  // The control's colour and font colour from its section (edit kinds only), then, with `repaint`, a repaint.
  void Recolor(bool repaint);
  // The control's tone, hue offset and saturation over a painted image, key pixels left alone.
  void ApplyImageAdjustment(pf::Bitmap& image) const;
  // Whether the control shows the hot state: focused, or the mouse over it where its kind allows.
  bool HotState() const;
  // Draws the outer effects of the children of `ownerCtrl` into this object's cache, whose control area starts at
  // `offset`.
  void PaintOuterEffects(wg::TWinControl& ownerCtrl, pf::Point offset);

  // --- What painting reads ---
  // The loaded skin of the serving manager; null without one.
  const TacSkinCommonData* Skin() const;
  // The section record, null when the index names none.
  const TsGeneralData* Section() const;
  // The section's look and the control's recolouring, as the painting routines take them.
  ControlSkinView View() const;
  ControlTextView TextView() const;
  // The colour of the section in a state: its own colour, the parent's or a mix of both by its transparency.
  pf::Color StateColor(int state);
  // The cache bitmap; made when missing.
  wg::TBitmap& Cache();
  bool HasCache() const { return FCacheBmp != nullptr; }
  bool CacheEmpty() const { return !FCacheBmp || FCacheBmp->Empty(); }
  // The cache keeps its object but no pixels.
  void EmptyCache();
  // The cache brought to the control's size.
  void SizeCacheToOwner();

  // The result of the background transparency test: 0 opaque, 1 the parent's background, 2 not known yet.
  int BackgroundTransparency();
  // CtrlSkinState computed again; with `children`, the children are asked to do the same.
  void UpdateSkinState(bool children);

  // --- The handlers. Each answers whether the message was consumed. ---
  bool CommandHandler(wg::TMessage& m);
  bool WindowMessageHandler(wg::TMessage& m);
  bool CommonWndProc(wg::TMessage& m) { return m.Msg == SKM_COMMAND ? CommandHandler(m) : WindowMessageHandler(m); }

  // --- State fades and glow ---
  bool AnimationRunning() const;
  // Ends a running fade where it is; the control shows its new look when it paints next.
  void StopAnimation();
  // Closes the control's glow window, if it has one.
  void StopGlow();

  // --- State ---
  bool FCustomFont = false;
  bool FCustomColor = false;
  std::unique_ptr<wg::TBitmap> FOuterCache;
  std::string FSkinSection;
  int FUpdateCount = 0;
  TacControlOuterEffects FOuterEffects{*this};
  bool FFocused = false;
  bool FUpdating = false;
  bool FMouseAbove = false;
  bool HalfVisible = true;
  bool Loading = true;
  int COC = 0;
  int GlowID = -1;
  int Texture = -1;
  int SkinIndex = -1;
  int FHUEOffset = 0;
  int FSaturation = 0;
  int BorderIndex = -1;
  int HotTexture = -1;
  pf::Dc* PrintDC = nullptr;
  std::unique_ptr<wg::TBitmap> FCacheBmp;
  pf::Color FColorTone = pf::CLR_NONE;
  pf::Hwnd FSWHandle = 0;
  TsSkinManager* FSkinManager = nullptr;
  // The control's state fade, made with its first fade and let go when a fade back to normal ends.
  std::unique_ptr<TacThreadedTimer> AnimTimer;
  std::uint16_t BGType = 0;
  std::uint16_t CtrlSkinState = kStateNotComputed;
  pf::Rect InvalidRectH, InvalidRectV;
  bool BGChanged = true;

 private:
  // Forgets the own manager when it is freed.
  class ManagerWatch : public ComponentWatch {
   public:
    explicit ManagerWatch(TsCommonData& data) : data_(data) {}

   protected:
    void Freed(wg::TComponent* component) override;

   private:
    TsCommonData& data_;
  };

  wg::TComponent* FOwnerObject = nullptr;
  wg::TControl* FOwnerControl = nullptr;
  FrameOwner* frameOwner_ = nullptr;
  std::unique_ptr<ManagerWatch> managerWatch_;

  bool OwnerGoing() const;
  bool OwnerLoading() const;
  wg::TWinControl* ParentControl() const;
  // The owner's colour in RGB (a frame provider's: its form's).
  pf::Color OwnColor() const;
  // The colour behind the control: its parent's answer when the parent is skinned, else the parent's own colour.
  pf::Color ParentColor() const;
  int PaintState() const;
  int DefaultSectionIndex();
  pf::LResult SendToOwner(SkinCommand command, pf::LParam lParam, std::uint16_t argument = 0);

  // The sub-commands with more to them than a line.
  void SkinRemoved(const wg::TMessage& m);
  void EndParentUpdate();
  pf::LResult IsUpdatingAnswer();
  pf::LResult ColorForChild();
  void RepaintIfMovedCommand(unsigned argument);
  void ClearCacheCommand();
  void AnswerBackground(BackgroundInfo& info);
  void CopyFromCache(BackgroundInfo& info);
  void PaintOuterEffect(BackgroundInfo& info);
  pf::LResult FontSection(FontSectionQuery& query);
  void FrameChanged();
  void OuterEffectMoved();
  void MouseEnter(const wg::TMessage& m);
  void MouseLeave();
};

}  // namespace skin
