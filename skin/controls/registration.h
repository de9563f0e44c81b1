#pragma once
// The skinned controls' classes and their published properties, for the layout reader.

namespace skin {

// Registers the labels, the web label, the push button and the memo; safe to call more than once.
void RegisterSkinControlClasses();

}  // namespace skin
