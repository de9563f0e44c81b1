#pragma once
// The control adapter of a skinned form: it brings the form's controls that are not the skin engine's own under
// the skin. A plain label of the widget layer takes the skin's label colour (the frame provider keeps its own
// colour to give back when the skin goes); a windowed control whose class name stands in one of the class lists
// (the provider's own, or the skin manager's ThirdLists) gets the window handler of that list's kind in front of
// its window. Kinds without a handler of ours leave their controls as they are.
//
// A control whose Tag has bit 0x100 set is never touched. The widget layer has no speed buttons and no frames, and
// cannot place a form inside another: the adapter keeps no items for graphic controls and makes no frame adapters
// or providers for inner forms.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "skin/manage/skin_options.h"
#include "widget/controls.h"
#include "widget/graphics.h"

namespace skin {

class TsSkinProvider;
class TacMainWnd;

// The Tag bit that keeps a control out of the adapter's hands.
inline constexpr std::intptr_t kAdapterOptOutTag = 0x100;

// The kinds of the class lists that have a window handler here (by list index): edits, and windowed controls
// named in the speed-button list, both get the edit handler.
inline constexpr int kThirdEdits = 0, kThirdSpeedButton = 17;

// How a control is skinned: handed to the provider's item events, and to a new window handler.
struct TacSkinParams {
  wg::TControl* Control = nullptr;
  std::string SkinSection;  // empty: the handler's default section
  bool CanBeAdded = true;
  bool UseSkinColor = true;      // the skin gives the background colour
  bool UseSkinFontColor = true;  // the skin gives the text colour
  int VertScrollSize = -1, HorzScrollSize = -1, VertScrollBtnSize = -1, HorzScrollBtnSize = -1;  // -1: the skin's
};

// The provider's item events: they may keep a control out, or change its section or its whole parameters.
using TAddItemEvent = std::function<void(wg::TComponent* item, bool& canBeAdded, std::string& skinSection)>;
using TAddItemExEvent = std::function<void(wg::TComponent* item, bool& canBeAdded, TacSkinParams* skinParams)>;

// A plain label's own text colour and ParentFont flag, kept while the skin colours it.
struct TacLabelColor {
  wg::TColor Color = 0;
  wg::TControl* Control = nullptr;
  bool ParentFont = false;
  // The label as a component, to know it by once it is being destroyed and only that part of it is left.
  const wg::TComponent* Component = nullptr;
};

// The index of the first list with a line that is exactly the class name (letter case included); -1 for none.
int FindThirdList(const ThirdLists& lists, const std::string& className);

class TacCtrlAdapter;

// One windowed control the adapter hooked, and its window handler.
class TacAdapterItem {
 public:
  explicit TacAdapterItem(TacCtrlAdapter& adapter) : Adapter(&adapter) {}
  // Frees the handler, which gives the control its own window method back.
  ~TacAdapterItem();
  TacAdapterItem(const TacAdapterItem&) = delete;
  TacAdapterItem& operator=(const TacAdapterItem&) = delete;

  // Puts the handler of the control's kind in front of its window; leaves ScrollWnd empty for a control the
  // adapter has no handler for.
  void DoHook(wg::TWinControl* control, const TacSkinParams& params);
  // The handler is there and still serves the window.
  bool HandlerAlive() const;
  // The control is going: the handler is let go without touching it.
  void ForgetControl();

  int COC = 0;
  wg::TWinControl* WinCtrl = nullptr;
  // The control as a component, to know it by once it is being destroyed and only that part of it is left.
  const wg::TComponent* Component = nullptr;
  TacCtrlAdapter* Adapter;
  std::shared_ptr<TacMainWnd> ScrollWnd;
};

class TacCtrlAdapter {
 public:
  explicit TacCtrlAdapter(TsSkinProvider& provider);
  ~TacCtrlAdapter();
  TacCtrlAdapter(const TacCtrlAdapter&) = delete;
  TacCtrlAdapter& operator=(const TacCtrlAdapter&) = delete;

  // Offers every control below ownerCtrl (the form when null), owned ones first, then the children, each level
  // down: windowed controls to AddNewItem, plain labels to the provider's InitLabel.
  void AddAllItems(wg::TWinControl* ownerCtrl = nullptr);
  // Hooks one windowed control with the section given (DefaultSection when none is given); a control hooked
  // already keeps its item, one whose handler was lost is hooked again.
  void AddNewItem(wg::TWinControl* control);
  void AddNewItem(wg::TWinControl* control, const std::string& section);
  bool IsControlSupported(wg::TComponent* component) const;

  // Drops the items whose handler is missing or no longer serves its window, keeping the others' order.
  void CleanItems();
  // Frees every item, last first. A removal started while one of this adapter's runs returns at once; another
  // adapter's removal inside it runs in full.
  void RemoveAllItems();
  // Frees the item; the last item takes its place.
  void RemoveItem(int index);
  int IndexOf(const wg::TControl* control) const;
  int Count() const { return static_cast<int>(Items.size()); }
  TacAdapterItem* GetItem(int index) const;
  // Sends the message to the window of every control whose handler still serves it.
  void WndProc(wg::TMessage& m);
  // The component is being destroyed: the item of a control that it was goes too, without touching it.
  void ControlGone(const wg::TComponent* component);

  bool bFlag = false;  // a walk is under way: a nested one returns at once
  std::string DefaultSection;
  TsSkinProvider& Provider;

 private:
  // The class lists in effect: the provider's own when it has them, else the manager's; null without either.
  const ThirdLists* Lists() const;
  // The provider's item events on the parameters; answers whether the control may be added.
  bool AskItemEvents(wg::TComponent* item, TacSkinParams& params) const;
  // Offers the controls owner owns, then its children, and walks on into each windowed one.
  void WalkBelow(wg::TWinControl& owner);
  void OfferControl(wg::TComponent* component);

  std::vector<std::unique_ptr<TacAdapterItem>> Items;
  bool removingItems_ = false;

  friend class TacAdapterItem;
};

}  // namespace skin
