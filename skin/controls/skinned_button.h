#pragma once
// The push button in the skin's looks. It behaves as the platform's push button does (a click on release, Space
// and Enter while focused, a modal result closes a modal window) and paints itself: from the skin's button
// section into its cache bitmap (normal, hot, pressed and default states, a dotted focus frame around the caption,
// dimmed when disabled), or, without a skin, in the classic raised look. The platform never paints it: its window
// is owner-drawn.
#include <optional>
#include <string>

#include "platform/button.h"
#include "platform/region.h"
#include "skin/manage/control_skin_data.h"
#include "widget/stdctrls.h"

namespace skin {

// Which of the button's state changes may fade; aeGlobalDef follows the manager's settings for buttons.
enum TacAnimatEvent : unsigned {
  aeMouseEnter = 1,
  aeMouseLeave = 2,
  aeMouseDown = 4,
  aeMouseUp = 8,
  aeGlobalDef = 16,
};

enum class TsButtonStyle { bsPushButton, bsCommandLink, bsSplitButton };

// The disabled look: faded into the parent's background, greyed, or both.
enum TsDisabledKind : unsigned { dkBlended = 1, dkGrayed = 2 };

class TsButton : public wg::TButton {
 public:
  explicit TsButton(wg::TComponent* owner);
  ~TsButton() override;
  std::string ClassName() const override { return "TsButton"; }

  TsCommonData& SkinData() { return *FCommonData; }
  const TsCommonData& SkinData() const { return *FCommonData; }

  unsigned AnimatEvents() const { return FAnimatEvents; }
  void SetAnimatEvents(unsigned events) { FAnimatEvents = events; }
  bool ShowFocus() const { return FShowFocus; }
  void SetShowFocus(bool on);
  unsigned DisabledKind() const { return FDisabledKind; }
  void SetDisabledKind(unsigned kind);
  // Shows the pressed state for good.
  bool Down() const { return FDown; }
  void SetDown(bool on);
  // How far the focus frame keeps from the caption.
  int FocusMargin() const { return FFocusMargin; }
  void SetFocusMargin(int margin) { FFocusMargin = margin; }
  TsButtonStyle Style() const { return FStyle; }
  void SetStyle(TsButtonStyle style);
  // The inner margin the caption keeps from the sides.
  int ContentMargin() const { return FContentMargin; }
  void SetContentMargin(int margin);
  bool Reflected() const { return FReflected; }
  void SetReflected(bool on);

  // The state to show: 2 pressed, 1 hot (a focused button is hot), 3 the form's default button, 0 normal.
  int ButtonState();
  // The state painted: ButtonState, the default state only for sections that have one, within the section's
  // states.
  int PaintedState();
  // Paints the whole button into the cache; false when the parent cannot give its background yet.
  bool PrepareButtonCache();
  // Where the caption goes, one pixel right and down while pressed.
  pf::Rect CaptionRect();
  // The button is the one Enter presses on its form.
  bool IsFocused = false;
  bool DroppedDown = false;

  void Loaded() override;
  void WndProc(wg::TMessage& message) override;
  // The widget layer tells the button when it becomes or stops being the active one; it paints that itself.
  void SetButtonStyle(bool active) override;

 protected:
  void CreateParams(wg::TCreateParams& params) override;

 private:
  bool Skinned() const { return FCommonData && FCommonData->Skinned(); }
  bool Animated(unsigned event) const;
  TsSkinManager* Manager() const { return FCommonData->SkinManager(); }
  // A repaint of the window from the cache, at once.
  void RepaintNow();
  // The skinned painting of the window (or of a device context it is printed into).
  void PaintSkinned(pf::Dc& dc);
  void EraseSkinned(wg::TMessage& m);
  void DrawCaption(wg::TCanvas& canvas, bool skinned);
  void DrawFocusFrame(pf::Bitmap& cache);
  // The classic look, for the owner-draw request of a button without a skin.
  void DrawClassic(const pf::DrawItemStruct& item);
  void ApplyRegion(bool printing);
  void DropRegion();
  bool SkinCommand(wg::TMessage& m);
  void MouseEnter(wg::TMessage& m);
  void MouseLeave(wg::TMessage& m);
  void MouseDown(wg::TMessage& m);
  void MouseUp(wg::TMessage& m);
  void FocusChange(wg::TMessage& m, bool gained);

  bool FDown = false;
  bool FShowFocus = true;
  bool FMouseClicked = false;
  bool RegionChanged = true;
  bool FReflected = false;
  int FFocusMargin = 1;
  int FContentMargin = 6;
  pf::Rect LastRect;
  TsButtonStyle FStyle = TsButtonStyle::bsPushButton;
  unsigned FDisabledKind = dkBlended;
  unsigned FAnimatEvents = aeGlobalDef;
  std::unique_ptr<TsCommonData> FCommonData;
  // The window region the last painting of a shaped button made; none before the first.
  std::optional<pf::Region> FRegion;
  bool regionEverApplied_ = false;
  bool forcedPress_ = false;
};

}  // namespace skin
