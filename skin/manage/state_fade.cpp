#include "skin/manage/state_fade.h"

namespace skin {

void StartStateFade(TsCommonData& data, int newState, bool withGlow, bool fast, bool allowed) {
  if (!data.Skinned()) return;
  data.Invalidate(true);
}

}  // namespace skin
