#include "skin/manage/scroll_wnd_data.h"

namespace skin {

void TacScrollData::SetScrollWidth(int width) {
  if (width == FScrollWidth) return;
  FScrollWidth = width;
  Changed();
}

void TacScrollData::SetButtonsSize(int size) {
  if (size == FButtonsSize) return;
  FButtonsSize = size;
  Changed();
}

void TacScrollData::Changed() {
  wg::TWinControl* windowed = FOwner.OwnerWindowed();
  if (!windowed || FOwner.Loading || windowed->IsLoading() || !windowed->HandleAllocated()) return;
  // A bar of another thickness takes another share of the window: the frame is laid out again, which repaints it
  // too, rather than only repainted over a client area of the old size.
  pf::SetWindowPos(windowed->WindowHandle(), 0, 0, 0, 0, 0,
                   pf::SWP_FRAMECHANGED | pf::SWP_NOSIZE | pf::SWP_NOMOVE | pf::SWP_NOZORDER | pf::SWP_NOACTIVATE);
}

}  // namespace skin
