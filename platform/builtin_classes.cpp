// The registration list of the built-in window classes. Each class's own source file defines its registration
// function; a class added to the platform adds one line here.
#include "platform/builtin_classes.h"

namespace pf {
namespace detail {
void RegisterPopupMenuClass();
void RegisterButtonClass();
void RegisterStaticClass();
void RegisterMessageBoxClass();
void RegisterEditClass();
}  // namespace detail

void EnsureBuiltInClasses() {
  // RegisterClass refuses a name that is already taken, so repeating a registration changes nothing.
  static constexpr void (*kRegistrations[])() = {
      &detail::RegisterPopupMenuClass,  &detail::RegisterButtonClass, &detail::RegisterStaticClass,
      &detail::RegisterMessageBoxClass, &detail::RegisterEditClass,
  };
  for (auto registration : kRegistrations) registration();
}

}  // namespace pf
