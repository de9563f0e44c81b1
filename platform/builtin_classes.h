#pragma once
// The platform's own window classes: "Button", "Static", "Edit", the pop-up menu "#32768" and the dialog
// "#32770". CreateWindowEx registers them on first use, so callers never need to.

namespace pf {

// Registers every built-in class that is not registered yet. Cheap to call again.
void EnsureBuiltInClasses();

}  // namespace pf
