#pragma once
// The numeric edit field's class and its published properties, for stored layouts.

namespace numedit {

// Registers TAdvEdit (and the widget layer's classes it derives from); safe to call more than once.
void RegisterNumEditClasses();

}  // namespace numedit
