#pragma once
// The skin data of a control with scroll bars: the common skin data, and for each of its two bars the thickness
// and arrow length it asks for. A frame provider keeps one too, for the scroll bars of its form.
#include "skin/manage/control_skin_data.h"

namespace skin {

// One bar's sizes; -1 leaves them to the manager's scroll-bar options and the platform.
class TacScrollData {
 public:
  explicit TacScrollData(TsCommonData& owner) : FOwner(owner) {}
  int ScrollWidth() const { return FScrollWidth; }
  // A change lays the owner's frame out again and repaints it.
  void SetScrollWidth(int width);
  int ButtonsSize() const { return FButtonsSize; }
  void SetButtonsSize(int size);

 private:
  void Changed();

  TsCommonData& FOwner;
  int FScrollWidth = -1;
  int FButtonsSize = -1;
};

class TsScrollWndData : public TsCommonData {
 public:
  TsScrollWndData(wg::TControl& owner, int kind, bool createCache)
      : TsCommonData(owner, kind, createCache), FHorzScrollData(*this), FVertScrollData(*this) {}
  TsScrollWndData(FrameOwner& owner, int kind)
      : TsCommonData(owner, kind), FHorzScrollData(*this), FVertScrollData(*this) {}

  TacScrollData& HorzScrollData() { return FHorzScrollData; }
  const TacScrollData& HorzScrollData() const { return FHorzScrollData; }
  TacScrollData& VertScrollData() { return FVertScrollData; }
  const TacScrollData& VertScrollData() const { return FVertScrollData; }

 private:
  TacScrollData FHorzScrollData;
  TacScrollData FVertScrollData;
};

}  // namespace skin
