#pragma once
// The skinned controls' classes and their published properties, for the layout reader.

namespace skin {

// Registers the labels and the web label; safe to call more than once.
void RegisterSkinControlClasses();

}  // namespace skin
