#pragma once
// The widget layer's classes and their published properties, for the layout reader and for "does this class
// publish a property" questions.
#include <string>

#include "widget/classes.h"
#include "widget/controls.h"
#include "widget/sysutils.h"

namespace wg {

// Registers the widget layer's own classes; safe to call more than once.
void RegisterWidgetClasses();

// Reads an enumeration value written by its name, raising EReadError for an unknown name.
template <class E, std::size_t N>
E EnumFromName(const PropertyValue& v, std::string_view property, const std::pair<const char*, E> (&names)[N]) {
  const std::string name = AsIdentifier(v, property);
  for (const auto& [n, e] : names) {
    if (name == n) return e;
  }
  throw EReadError("Invalid property value " + name + " for " + std::string(property));
}

// A colour property: a colour name or a number.
TColor AsColor(const PropertyValue& v, std::string_view property);
// A font style: a set of fsBold, fsItalic, fsUnderline and fsStrikeOut.
unsigned AsFontStyle(const PropertyValue& v, std::string_view property);
// A text alignment by its name: taLeftJustify, taRightJustify or taCenter.
TAlignment AsAlignment(const PropertyValue& v, std::string_view property);
// An event property names a method of the form being read.
TNotifyEvent AsEvent(TComponent& component, const PropertyValue& v, std::string_view property);

// Registers the properties every control publishes (bounds, caption, font, colour...) on a class info.
void AddControlProperties(ClassInfo& info);

}  // namespace wg
