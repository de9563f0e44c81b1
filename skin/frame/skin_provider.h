#pragma once
// The skinned window frame. A TsSkinProvider on a form paints the form's title bar, caption, title buttons and
// borders, and the form's client background, from the loaded skin. The form keeps the platform's own frame: the
// caption height and border widths stay the platform's, and so does its hit testing. The provider paints the whole
// window image into the cache of its skin data, copies the frame strips into the window's frame and the client part
// into the client area, answers the form's skinned children with that image as their background, and cuts the
// key-coloured corners of the skin's border out of the window's shape.
//
// It takes over the form's window procedure and keeps the one it found: every message it does not handle, and every
// message while the form is not skinned, goes on to that procedure.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/region.h"
#include "skin/frame/border_form.h"
#include "skin/frame/control_adapter.h"
#include "skin/frame/frame_layout.h"
#include "skin/frame/title_button_fade.h"
#include "skin/manage/control_skin_data.h"
#include "skin/manage/skin_options.h"
#include "skin/manage/window_animation.h"
#include "skin/paint/skinned_text.h"
#include "widget/classes.h"
#include "widget/controls.h"
#include "widget/forms.h"
#include "widget/graphics.h"

namespace skin {

// Text shown after the caption, in a font of its own.
struct TacAddedTitle {
  bool ShowMainCaption = true;
  std::string Text;
  wg::TFont Font;
  TacAddedTitle() { Font.SetColor(wg::clNone); }
};

// The icon at the title's left.
struct TsTitleIcon {
  int Width = 0, Height = 0;  // 0: from the caption height
  bool Visible = true;
};

// A header band below the caption.
struct TacFormHeader {
  int AdditionalHeight = 0;
};

// A title button of the application's own, right of the caption and left of the system buttons.
class TsTitleButton : public wg::TCollectionItem {
 public:
  explicit TsTitleButton(wg::TCollection* collection) : wg::TCollectionItem(collection) {}
  std::string ClassName() const override { return "TsTitleButton"; }
  std::string Name;
  std::string Hint;
  bool Enabled = true;
  bool Visible = true;
  bool UseSkinData = true;  // drawn with the skin's "TITLEBUTTON" mask
  TsCaptionButton Data;
  // Pressed on the button, and released on it after a press there (its click).
  std::function<void(TsTitleButton&)> OnMouseDown, OnMouseUp;
};

class TsTitleButtons : public wg::TCollection {
 public:
  explicit TsTitleButtons(wg::TPersistent* owner)
      : wg::TCollection(owner, [](wg::TCollection* c) { return new TsTitleButton(c); }) {}
  std::string ClassName() const override { return "TsTitleButtons"; }
  TsTitleButton* Item(int index) const { return static_cast<TsTitleButton*>(Items(index)); }
};

// Bits of a provider's FormState.
enum TsFormStateBits : std::uint32_t {
  fsShowAnimation = 0x80,           // a show animation runs: the frame is not painted
  fsMinimizing = 0x100,             // a minimize animation runs
  fsHideAnimation = 0x200,          // a hide animation runs: the frame is not painted
  fsRestoring = 0x400,              // a restore animation runs
  fsStretchedHeight = 0x2000,       // a double click on a sizing band stretched the form across the work area's height
  fsStretchedWidth = 0x4000,        // ... and across its width
  fsGlueMoving = 0x40000,           // the form is moved with its master form
  fsRestoreFromMaximize = 0x80000,  // the restore comes from a maximize command
};

class TsSystemMenu;
class TacMinTimer;

class TsSkinProvider : public wg::TComponent, private FrameOwner {
 public:
  // The owner must be a form: any other owner raises a silent abort. On a form that a provider made at run time
  // serves already, a new provider takes its place (the old one is freed); on a form whose provider came with
  // its layout, a new one stays inert and changes nothing.
  explicit TsSkinProvider(wg::TComponent* owner);
  ~TsSkinProvider() override;
  std::string ClassName() const override { return "TsSkinProvider"; }
  void Loaded() override;

  TsCommonData& SkinData() { return *FCommonData; }
  const TsCommonData& SkinData() const { return *FCommonData; }
  wg::TCustomForm* Form() const override { return form_; }
  // Serves no form: another provider had it first.
  bool Inert() const { return inert_; }
  // Made at run time (by the program or the skin manager's hook), not read from a layout.
  bool CreatedAtRunTime() const { return createdAtRunTime_; }

  // --- Published settings ---
  bool UseGlobalColor() const { return FUseGlobalColor; }
  void SetUseGlobalColor(bool on);
  bool ShowAppIcon() const { return FShowAppIcon; }
  void SetShowAppIcon(bool on);
  bool DrawNonClientArea() const { return FDrawNonClientArea; }
  void SetDrawNonClientArea(bool on);
  bool DrawClientArea() const { return FDrawClientArea; }
  void SetDrawClientArea(bool on);
  wg::TAlignment CaptionAlignment() const { return FCaptionAlignment; }
  void SetCaptionAlignment(wg::TAlignment alignment);
  const std::string& TitleSkin() const { return FTitleSkin; }
  void SetTitleSkin(const std::string& section);
  TacAddedTitle& AddedTitle() { return FAddedTitle; }
  TsTitleIcon& TitleIcon() { return FTitleIcon; }
  TacFormHeader& FormHeader() { return FFormHeader; }
  TsTitleButtons& TitleButtons() { return FTitleButtons; }
  bool AllowAnimation = true;
  bool AllowExtBorders = true;
  bool AllowBlendOnMoving = true;
  // May answer the border window's hit test first (a point in the border window's coordinates); 0 leaves it to
  // the frame.
  std::function<pf::LResult(TsSkinProvider&, pf::Point)> OnExtHitTest;
  // Raised after a show animation (0) and after a hide animation (1).
  std::function<void(TsSkinProvider&, int)> OnAfterAnimation;
  // What the window animations need of the form.
  AnimatedForm AnimationTarget();

  // --- State ---
  // The frame shows the active look.
  bool FormActive = false;
  // The window's shape is built again before the frame is next painted.
  bool RgnChanged = true;
  std::uint32_t FormState = 0;  // TsFormStateBits
  int CurrentHT = 0;

  // The skin's frame is painted: a skin, a form with a frame, and frame painting not turned off.
  bool FrameDrawn() const;
  bool Skinned() const;
  // The title layout of the last full repaint.
  const FrameLayout& Layout() const { return layout_; }
  // The title layout as it is now, for the window's current size and styles.
  FrameLayout CurrentLayout() const;
  // The saved background of the title buttons' area, and where it lies in the window image.
  const wg::TBitmap& TempBmp() const { return tempBmp_; }
  pf::Rect TempBmpRect() const { return tempBmpRect_; }
  // Where the client area starts in the window image.
  pf::Point ClientOffset() const;
  // Paints the whole window image into the cache now: background, title band, caption, buttons.
  void RepaintImage();
  // How often the whole window image was painted so far.
  int ImagePaints() const { return imagePaints_; }
  // Copies the frame strips from the cache into the window's frame (repainting the image first when it is stale).
  void PaintFrame();
  // The title sections and button masks resolved again for the current skin; gives the form the skin's colour.
  void PrepareForm();

  // --- Extended borders (border_form.cpp, frame_border.cpp) ---
  // The border window that shows the skin's frame and shadow behind the form; null while the form has none.
  TacBorderForm* BorderForm() const { return FBorderForm.get(); }
  // Whether the form is to have a border window now: the skin manager's extended borders are on (and layered
  // windows are shown as such), the provider allows them, the skin draws the frame of a top-level form, and the
  // form is not maximized while the manager keeps native borders for maximized forms.
  bool ExtendedBordersWanted() const;
  // Makes the border window when it is wanted and the form is visible, frees it when not, and places it.
  void UpdateBorderForm();
  // The geometry of the border window for the form as it is now.
  ExBorderGeometry BorderGeometry() const;
  // The size of the window image: the form's window, or with a border window the skin's frame around the client.
  pf::Size ImageSize() const;
  // Where the window image's top-left corner lies on the screen.
  pf::Point ImageOriginOnScreen() const;
  // The see-through runs of the skin's border corners for a frame of that size (see frame_region.h).
  std::vector<pf::Rect> FrameCornerRuns(pf::Size size) const;
  // The image is out of date (its size, or the background changed).
  bool CacheStale() const;

  // --- The minimize and restore animation (min_animation.cpp) ---
  // The picture of the form starts shrinking towards the panel (the form is made transparent meanwhile), or
  // growing back from it; the caller then minimizes or restores the form's window.
  void StartMinimizeAnimation();
  void StartRestoreAnimation();
  // The animation's timer, kept between a minimize and its restore; null before the first minimize.
  TacMinTimer* MinTimer() const { return FormTimer.get(); }
  // A minimize or restore animation runs.
  bool fAnimating = false;

  // --- The control adapter (control_adapter.cpp) ---
  // Brings the form's plain controls under the skin while the form is skinned; none otherwise.
  TacCtrlAdapter* Adapter() const { return FAdapter.get(); }
  bool AllowSkin3rdParty = true;
  // The provider's own class lists, used in place of the skin manager's when any of them is set.
  ThirdPartyList& ThirdParty() { return FThirdParty; }
  const skin::ThirdLists& ThirdLists() const { return FThirdLists; }
  bool OwnThirdLists() const { return FOwnThirdLists; }
  // Mirrors ThirdParty into ThirdLists again (done after construction and after loading).
  void MirrorOwnThirdLists();
  TAddItemEvent OnSkinItem;
  TAddItemExEvent OnSkinItemEx;
  // A plain label takes the skin's label colour (skinned), keeping its own colour and ParentFont flag to be given
  // back (not skinned).
  void InitLabel(wg::TControl* control, bool skinned);
  const std::vector<TacLabelColor>& SavedLabelColors() const { return FSavedLabelColors; }
  void Notification(wg::TComponent* component, wg::TOperation operation) override;

  // --- Interaction (frame_interaction.cpp) ---
  // The frame's hit code at a screen point, from the title layout: a title button (disabled ones answer as the
  // caption), the icon, the caption, the borders of a sizeable window, the client area.
  pf::LResult FrameHitTest(pf::Point screen);
  // The title button under the mouse (code above 0), none (0) or none after the mouse left (-1).
  void SetHotButton(int code, bool repaint);
  void PressButton(int code);
  // Shows a title button's look again: faded in or out in a window of its own in front of the frame when the skin
  // manager allows glowing, else painted in place.
  void RepaintTitleButton(int code);
  // The system menu at a screen point, when the form is the active window.
  void DropSysMenu(pf::Point screen);
  TsSystemMenu& SystemMenu();
  // The title button of a hit code as last laid out, or null.
  TsCaptionButton* ButtonOf(int code);
  // The fade of a title button's look, null when it never had one.
  const TitleButtonFade* ButtonFade(int code) const {
    const auto it = fades_.find(code);
    return it == fades_.end() ? nullptr : it->second.get();
  }

 private:
  // The window procedure the provider puts in front of the form's, kept apart from the provider so that it can
  // stay in the chain (passing everything on) when a later procedure was put in front of it and the provider goes.
  struct Hook;
  friend struct ProviderProcedure;
  friend class TacMinTimer;

  wg::TComponent& Provider() override { return *this; }
  void WndProc(wg::TMessage& m);
  void CallOld(wg::TMessage& m);
  bool HandleSkinCommand(wg::TMessage& m);
  bool HandleAlwaysCommand(wg::TMessage& m);
  bool HandleUnskinnedCommand(wg::TMessage& m);
  void SkinLoaded(wg::TMessage& m);
  void SkinRemoved(wg::TMessage& m);
  void ApplySkin(wg::TMessage& m);
  void AnswerBackground(BackgroundInfo& info);
  pf::LResult BackgroundDependsOnPosition() const;
  void LoadInit();
  bool Unhook();

  // The show and hide animations (form_animation.cpp): whether a setting plays for this form now, and the
  // messages at which they start; answers whether the message was handled.
  bool AnimationAllowed(const TacFormAnimation& setting) const;
  bool AnimationWindowMessage(wg::TMessage& m);
  bool showAnimationPending_ = false;
  bool skipAnimations_ = false;

  // The minimize animation's part in the system commands (min_animation.cpp): the command is passed on, with the
  // animation started around it when it minimizes or restores the form.
  void PassSystemCommand(wg::TMessage& m);
  // The form came back from minimized by some other way than its restore command.
  void FormCameBack();
  // A minimize that has not been restored yet, or an animation under way.
  bool MinimizePending() const;
  // Ends the animation where it is and gives the form its own look back (skin removed, provider going).
  void EndMinimizeState();
  std::unique_ptr<TacMinTimer> FormTimer;

  // The adapter's part in the provider's messages (control_adapter.cpp).
  void CreateAdapter();
  void FreeAdapter();
  void RestoreLabels();
  void AdapterSkinLoaded(bool wasSkinned);
  void AdapterApplySkin(wg::TMessage& m);
  void AdapterSkinRemoved(wg::TMessage& m);
  void AdapterControlsAdded(wg::TMessage& m);
  // A control coming or going, or the form becoming visible; answers whether the message was handled.
  bool AdapterWindowMessage(wg::TMessage& m);

  void NcPaint(wg::TMessage& m);
  void EraseBackground(wg::TMessage& m);
  void Paint(wg::TMessage& m);
  void Print(wg::TMessage& m);
  void Size(wg::TMessage& m);
  void NcActivate(wg::TMessage& m);
  void SetText(wg::TMessage& m);
  void RedrawWithFrame();
  // The frame's look changes with activation: the section has a hot look, or the border a picture per state.
  bool LooksDifferentWhenInactive() const;
  // Paints the window image again when it is stale, and the frame with it.
  void RefreshImage();
  // The client area's background from the window image (or the form's colour when the image has none).
  void PaintClient(pf::Dc& dc);

  // Whether `provider` still serves its form after a call that may have freed it (a close, a command): the token
  // is its hook, taken before the call.
  static bool StillServes(const std::shared_ptr<Hook>& token, const TsSkinProvider* provider);

  // Interaction (frame_interaction.cpp).
  bool HandleInteraction(wg::TMessage& m);
  void NcHitTest(wg::TMessage& m);
  void NcMouseMove(wg::TMessage& m);
  void NcLButtonDown(wg::TMessage& m);
  void NcLButtonUp(wg::TMessage& m);
  void NcLButtonDblClk(wg::TMessage& m);
  void NcRButtonUp(wg::TMessage& m);
  void CapturedMouseMove(wg::TMessage& m);
  void CapturedButtonUp(wg::TMessage& m);
  void MouseLeft(wg::TMessage& m);
  void SysCommand(wg::TMessage& m);
  void ButtonAction(int code);
  void ResetHotButton();
  // The press of a title button ends: the pressed flag and the mouse capture go.
  void EndPress();
  // The press ends without acting: the button shows its normal look again.
  void DropPress();
  void CloseFades();
  // The fades' windows go, and the frame shows the buttons' looks in their place.
  void DropFades();
  bool ButtonEnabled(int code) const;
  TsTitleButton* TitleButtonOf(int code) const;
  bool TitleButtonsFade() const;
  void TitleButtonFadedIn(int code);
  void PaintButtonInPlace(const TsCaptionButton& button);
  // The look a button is drawn with in the window image.
  int ImageStateOf(const TsCaptionButton& button) const;

  // The border window goes, and the form gets its own frame back.
  void FreeBorderForm();
  // After a message that moved, showed, hid, activated or restacked the form: the border window follows.
  void BorderFollows(const wg::TMessage& m);

  // Painting (frame_painting.cpp).
  void PaintTitleBand(pf::Bitmap& image, int state);
  void PaintCaption(wg::TBitmap& cache, int state);
  void PaintIcon(pf::Bitmap& image);
  void SaveButtonArea(const wg::TBitmap& cache);
  void RestoreButtonArea(pf::Bitmap& image);
  void PaintButtons(pf::Bitmap& image);
  void CopyFrameStrips(pf::Dc& dc);
  void CopyClient(pf::Dc& dc);
  void UpdateRegion();
  pf::Color FormColor() const;
  int PaintedState() const;
  wg::TFont CaptionFont() const;

  std::unique_ptr<TsCommonData> FCommonData;
  wg::TCustomForm* form_ = nullptr;
  std::shared_ptr<Hook> hook_;
  bool inert_ = false;
  bool createdAtRunTime_ = false;
  bool initialised_ = false;
  bool painting_ = false;  // the window image is being painted: children asking for it get it as it is
  int imagePaints_ = 0;

  bool FShowAppIcon = true;
  bool FUseGlobalColor = true;
  bool FDrawClientArea = true;
  bool FDrawNonClientArea = true;
  std::string FTitleSkin;
  wg::TAlignment FCaptionAlignment = wg::TAlignment::taLeftJustify;
  TsTitleIcon FTitleIcon;
  TacAddedTitle FAddedTitle;
  TacFormHeader FFormHeader;
  TsTitleButtons FTitleButtons{this};
  int FHeaderIndex = -1, FTitleSkinIndex = -1, FCaptionSkinIndex = -1;
  // The caption's glow for the active and the inactive look, kept until the caption or the size changes.
  std::unique_ptr<GlowMask> FGlow1, FGlow2;

  std::unique_ptr<TacBorderForm> FBorderForm;
  std::unique_ptr<TacCtrlAdapter> FAdapter;
  std::vector<TacLabelColor> FSavedLabelColors;
  ThirdPartyList FThirdParty;
  skin::ThirdLists FThirdLists;
  bool FOwnThirdLists = false;

  FrameLayout layout_;
  wg::TBitmap tempBmp_;
  pf::Rect tempBmpRect_;
  pf::Rect lastClientRect_;

  // Interaction.
  TsSystemMenu* systemMenu_ = nullptr;  // owned by the provider as a component
  std::map<int, std::unique_ptr<TitleButtonFade>> fades_;
  bool pressCapture_ = false;  // a title button is held and the form has the mouse for it
};

// A title button of some form is held down.
bool TitleButtonPressed();

// Gives a form that has none a frame provider made at run time, as the skin manager's window hook gives one to a
// form without a provider: it does not take the skin manager's global colour, and it prepares itself when its form
// is first painted. Answers the provider that serves the form.
TsSkinProvider* AttachFrameProvider(wg::TCustomForm& form);

// Registers the provider's class and its published settings for the layout reader, and lets the skin manager's
// window hook give forms without a frame a provider; safe to call more than once.
void RegisterSkinFrameClasses();
// Lets the window animations find a form's provider and answers the skin manager's freeze and release of forms.
void RegisterFormAnimations();

}  // namespace skin
