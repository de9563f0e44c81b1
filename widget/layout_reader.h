#pragma once
// Stored layouts: one text per form, embedded at build time.
//
//   object Form1: TForm1
//     Caption = 'Tornavel'
//     Font.Height = -11
//     object sButton1: TsButton
//       Left = 49
//     end
//   end
//
// Values: integers (decimal or $hex), numbers with a fraction, 'strings' ('' for a quote; UTF-8 inside, #nnn for a
// character by code), identifiers (True, clBtnFace, taCenter, a component's name), sets [a, b], string lists
// ('a' 'b'), binary data {0A1B} or {@name} for data embedded at build time, and collections
// <item Prop = v end item ... end>.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "widget/classes.h"

namespace wg {

// Data embedded in the executable at build time, by name ("Form1.layout", "aluminium.asz").
void RegisterEmbeddedData(std::string_view name, const std::uint8_t* data, std::size_t size);
// Null when there is no such data.
const std::vector<std::uint8_t>* FindEmbeddedData(std::string_view name);

// Reads a layout into root (which must be of the layout's top class or derive from it): the components are
// created owned by root, in stored order; each property is set through its setter in stored order; once the
// whole layout is read, Loaded is called on every component read and last on root. Raises EReadError with the
// line number on a malformed layout, an unknown class or an unknown property.
void ReadLayout(TComponent& root, std::string_view text);
// Reads the embedded layout "<name>.layout".
void ReadEmbeddedLayout(TComponent& root, std::string_view name);

// For property setters that name another component: assigns it now when it exists, or once the layout being read
// is complete. Outside a layout read the component must exist already (else nothing is assigned).
void ResolveReference(TComponent& from, const std::string& name, std::function<void(TComponent*)> assign);

}  // namespace wg
