// The widget layer's number conversions come with the string lists the reader uses, and they ask the platform
// for the user's number format. The fuzzer drives no number formatting and carries no window system, so this
// answers the plain format in the window system's place.
#include "platform/system.h"

namespace pf {
NumberFormat GetNumberFormat() { return NumberFormat{}; }
}  // namespace pf
