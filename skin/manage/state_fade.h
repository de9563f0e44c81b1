#pragma once
// How a skinned control shows a change of its state (normal, hot, pressed, default).
#include "skin/manage/control_skin_data.h"

namespace skin {

// Shows the control's change to `newState`. A control that is not skinned paints itself and is left alone; a
// skinned one is painted again at once in its new state. The cross-fade from the old look to the new one (with
// `fast` fewer frames, and with `withGlow` a glow around a control whose section has one) is to take this place
// where `allowed`; the call sites already say which changes may fade.
void StartStateFade(TsCommonData& data, int newState, bool withGlow, bool fast, bool allowed);

}  // namespace skin
