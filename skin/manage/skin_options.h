#pragma once
// The application-wide settings the skin manager carries for the skinned controls: effects, animations, button,
// label and scroll-bar options, and the class lists of other libraries' controls to skin. A change that alters
// what is on screen makes the manager repaint; the others are read when next needed.
#include <array>
#include <cstdint>
#include <string>

#include "widget/strings.h"

namespace skin {

class TsSkinManager;

class TacSkinEffects {
 public:
  explicit TacSkinEffects(TsSkinManager& manager) : manager_(manager) {}
  bool AllowGlowing = true;
  bool AllowAnimation = true;  // the master switch of every animation
  bool AllowAeroBluring = true;
  bool DiscoloredGlyphs() const { return discoloredGlyphs_; }
  // Repaints every form, their old look kept for the change, unless the manager loads or an update block is open.
  void SetDiscoloredGlyphs(bool on);
  bool AllowOuterEffects() const { return allowOuterEffects_; }
  // Repaints every form unless the manager loads or an update block is open.
  void SetAllowOuterEffects(bool on);

 private:
  TsSkinManager& manager_;
  bool discoloredGlyphs_ = false;
  bool allowOuterEffects_ = false;
};

enum class TacAnimType { atFading, atAero };

// One animation: whether it plays, how long (ms) and how.
struct TacFormAnimation {
  bool Active = true;
  std::uint16_t Time = 0;
  TacAnimType Mode = TacAnimType::atAero;
};

struct TacBlendOnMoving : TacFormAnimation {
  int BlendValue = 170;
};

enum TacBtnEvent : unsigned { beMouseEnter = 1, beMouseLeave = 2, beMouseDown = 4, beMouseUp = 8 };

// Which button events animate by default.
struct TacBtnEffects {
  unsigned Events = beMouseEnter | beMouseLeave | beMouseDown | beMouseUp;
};

struct TacAnimEffects {
  TacFormAnimation FormShow;
  TacFormAnimation FormHide;
  TacFormAnimation DialogShow;
  TacFormAnimation DialogHide;
  TacFormAnimation Minimizing{true, 120, TacAnimType::atAero};
  TacFormAnimation PageChange;
  TacFormAnimation SkinChanging{true, 100, TacAnimType::atFading};
  TacBlendOnMoving BlendOnMoving{{false, 1000, TacAnimType::atAero}, 170};
  TacBtnEffects Buttons;
};

struct TacButtonsSupport {
  bool ShowFocusRect = true;
  bool ShiftContentOnClick = true;
};

struct TacLabelsSupport {
  bool TransparentAlways = true;
};

enum class TacOptimizingPriority { opSpeed, opMemory };

class TacOptions {
 public:
  explicit TacOptions(TsSkinManager& manager) : manager_(manager) {}
  bool CheckEmptyAlpha = false;
  bool NoMouseHover = false;
  bool NativeBordersMaximized = false;
  bool StdGlyphsOrder = false;
  TacOptimizingPriority OptimizingPriority = TacOptimizingPriority::opSpeed;
  bool ChangeSysColors() const { return changeSysColors_; }
  // On the default manager, switches the system-colour redirection at once.
  void SetChangeSysColors(bool on);

 private:
  TsSkinManager& manager_;
  bool changeSysColors_ = false;
};

class TacScrollBarsSupport {
 public:
  explicit TacScrollBarsSupport(TsSkinManager& manager) : manager_(manager) {}
  int ScrollSize() const { return scrollSize_; }
  // Every form recalculates its controls' frames, unless the manager loads.
  void SetScrollSize(int size);
  int ButtonsSize() const { return buttonsSize_; }
  // Repaints every form, unless the manager loads.
  void SetButtonsSize(int size);
  // The width the skinned scroll bars take: ScrollSize, or the platform's when that is below 0.
  int ScrollWidth() const;

 private:
  TsSkinManager& manager_;
  int scrollSize_ = -1;
  int buttonsSize_ = -1;
};

// Class names of other libraries' controls that are skinned like the engine's own kinds, one text per kind.
struct ThirdPartyList {
  static constexpr int kCount = 23;
  static const std::array<const char*, kCount> kNames;  // "ThirdEdits", "ThirdButtons", ...
  std::array<std::string, kCount> lists;
  // Entries left empty take their defaults: "TButton" for the buttons, a single blank for the rest.
  void FillDefaults();
};

// The same lists one class name to a line, case-sensitive, as the control adapter reads them.
using ThirdLists = std::array<wg::TStringList, ThirdPartyList::kCount>;
void MirrorThirdParty(const ThirdPartyList& texts, ThirdLists& lists);
void WriteBackThirdParty(const ThirdLists& lists, ThirdPartyList& texts);

}  // namespace skin
