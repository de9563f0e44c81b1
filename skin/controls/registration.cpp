/*
 * Registers the skinned label, button, memo and web-label classes with the widget layout reader,
 * each with setters that turn a value stored in a layout into a call on the control.
 * RegisterSkinControlClasses first registers the base widget classes, then the skinned ones, each
 * naming its parent class, and stops early when TsCustomLabel already has its properties.
 * Enumerations and sets are read by name through the name tables and SetOf, where an unlisted name
 * throws wg::EReadError. References to other components, such as a skin manager, reach the control
 * through the callback wg::ResolveReference runs with the found component.
 */
#include "skin/controls/registration.h"

#include <algorithm>

#include "skin/controls/skinned_button.h"
#include "skin/controls/skinned_labels.h"
#include "skin/controls/skinned_memo.h"
#include "widget/layout_reader.h"
#include "widget/registration.h"

namespace skin {
namespace {

using P = const wg::PropertyValue&;

// Names a layout may use for ShowMode, each paired with its TsWindowShowMode value, for
// wg::EnumFromName to look up.
const std::pair<const char*, TsWindowShowMode> kShowModes[] = {
    {"soHide", TsWindowShowMode::soHide},
    {"soNormal", TsWindowShowMode::soNormal},
    {"soShowMinimized", TsWindowShowMode::soShowMinimized},
    {"soMaximize", TsWindowShowMode::soMaximize},
    {"soShowNoActivate", TsWindowShowMode::soShowNoActivate},
    {"soShow", TsWindowShowMode::soShow},
    {"soMinimize", TsWindowShowMode::soMinimize},
    {"soShowMinNoActive", TsWindowShowMode::soShowMinNoActive},
    {"soShowNA", TsWindowShowMode::soShowNA},
    {"soRestore", TsWindowShowMode::soRestore},
    {"soDefault", TsWindowShowMode::soDefault}};

// Names a layout may use for a button's Style, looked up by wg::EnumFromName like kShowModes.
const std::pair<const char*, TsButtonStyle> kButtonStyles[] = {{"bsPushButton", TsButtonStyle::bsPushButton},
                                                               {"bsCommandLink", TsButtonStyle::bsCommandLink},
                                                               {"bsSplitButton", TsButtonStyle::bsSplitButton}};

// The members of a set property, each named in `names` with its bit.
unsigned SetOf(P v, std::string_view property, std::initializer_list<std::pair<const char*, unsigned>> names) {
  // A value that is not a set, such as an identifier or an integer, throws instead of being read
  // as an empty set.
  const auto* set = std::get_if<wg::SetValue>(&v);
  if (!set) throw wg::EReadError("Invalid property value for " + std::string(property));
  unsigned bits = 0;
  // Each member adds its bit: {dkBlended, dkGrayed} gives dkBlended | dkGrayed, an empty set gives
  // 0, and a repeated member sets the same bit again with no further effect.
  for (const std::string& m : set->members) {
    const auto* it = std::find_if(names.begin(), names.end(), [&](const auto& n) { return m == n.first; });
    // One unknown member rejects the whole property, so no partial set reaches the control.
    if (it == names.end()) throw wg::EReadError("Invalid property value " + m + " for " + std::string(property));
    bits |= it->second;
  }
  return bits;
}

// The setters take int, so wg::AsInteger's result is narrowed here; the property name only labels
// the error.
int IntegerOf(P v, std::string_view property) { return static_cast<int>(wg::AsInteger(v, property)); }

// The settings of a control's skin data, as a layout stores them under SkinData.
template <class Control>
void AddSkinDataProperties(wg::ClassInfo& info) {
  // Each setter is keyed by the dotted path the layout stores under SkinData, so one flat property
  // name reaches a nested setting.
  info.template Prop<Control>(
          "SkinData.SkinSection",
          [](Control& c, P v) { c.SkinData().SetSkinSection(wg::AsString(v, "SkinData.SkinSection")); })
      .template Prop<Control>("SkinData.SkinManager",
                              [](Control& c, P v) {
                                // The manager is set from the callback, with the component
                                // ResolveReference found; one that is not a TsSkinManager arrives
                                // as null through dynamic_cast.
                                wg::ResolveReference(c, wg::AsIdentifier(v, "SkinData.SkinManager"),
                                                     [&c](wg::TComponent* t) {
                                                       c.SkinData().SetSkinManager(dynamic_cast<TsSkinManager*>(t));
                                                     });
                              })
      .template Prop<Control>(
          "SkinData.CustomColor",
          [](Control& c, P v) { c.SkinData().SetCustomColor(wg::AsBoolean(v, "SkinData.CustomColor")); })
      .template Prop<Control>(
          "SkinData.CustomFont",
          [](Control& c, P v) { c.SkinData().SetCustomFont(wg::AsBoolean(v, "SkinData.CustomFont")); })
      .template Prop<Control>("SkinData.HUEOffset",
                              [](Control& c, P v) { c.SkinData().SetHUEOffset(IntegerOf(v, "SkinData.HUEOffset")); })
      .template Prop<Control>("SkinData.Saturation",
                              [](Control& c, P v) { c.SkinData().SetSaturation(IntegerOf(v, "SkinData.Saturation")); })
      .template Prop<Control>("SkinData.ColorTone", [](Control& c, P v) {
        // wg::AsColor's result is cast to pf::Color, the type SetColorTone takes.
        c.SkinData().SetColorTone(static_cast<pf::Color>(wg::AsColor(v, "SkinData.ColorTone")));
      });
}

}  // namespace

void RegisterSkinControlClasses() {
  // Runs first so the parent classes named below (TCustomLabel, TButton, TMemo) are registered
  // before their skinned children.
  wg::RegisterWidgetClasses();
  // TsCustomLabel gets no factory, so it only carries the properties TsLabel and TsWebLabel
  // inherit through it.
  auto& custom = wg::RegisterClass("TsCustomLabel", "TCustomLabel");
  if (custom.FindProperty("SkinSection")) return;  // registered already
  custom
      .Prop<TsCustomLabel>("SkinSection",
                           [](TsCustomLabel& l, P v) { l.SetSkinSection(wg::AsString(v, "SkinSection")); })
      .Prop<TsCustomLabel>("SkinManager", [](TsCustomLabel& l, P v) {
        wg::ResolveReference(l, wg::AsIdentifier(v, "SkinManager"),
                             [&l](wg::TComponent* t) { l.SetSkinManager(dynamic_cast<TsSkinManager*>(t)); });
      });
  // Registered under TsCustomLabel, so a TsLabel in a layout also takes SkinSection and
  // SkinManager.
  wg::RegisterClass("TsLabel", "TsCustomLabel", [](wg::TComponent* owner) {
    return wg::Make<TsLabel>(owner);
  }).Prop<TsLabel>("UseSkinColor", [](TsLabel& l, P v) { l.SetUseSkinColor(wg::AsBoolean(v, "UseSkinColor")); });
  auto& button = wg::RegisterClass("TsButton", "TButton",
                                   [](wg::TComponent* owner) { return wg::Make<TsButton>(owner); });
  // Button and memo share the SkinData properties through the template; their own properties are
  // chained after them.
  AddSkinDataProperties<TsButton>(button);
  button
      .Prop<TsButton>("AnimatEvents",
                      [](TsButton& b, P v) {
                        // Each animation event name maps to its bit; the combined mask is handed
                        // to the button in one call.
                        b.SetAnimatEvents(SetOf(v, "AnimatEvents",
                                                {{"aeMouseEnter", aeMouseEnter},
                                                 {"aeMouseLeave", aeMouseLeave},
                                                 {"aeMouseDown", aeMouseDown},
                                                 {"aeMouseUp", aeMouseUp},
                                                 {"aeGlobalDef", aeGlobalDef}}));
                      })
      .Prop<TsButton>("ShowFocus", [](TsButton& b, P v) { b.SetShowFocus(wg::AsBoolean(v, "ShowFocus")); })
      .Prop<TsButton>("DisabledKind",
                      [](TsButton& b, P v) {
                        // DisabledKind is read as a set, so a layout may give both dkBlended and
                        // dkGrayed together.
                        b.SetDisabledKind(SetOf(v, "DisabledKind", {{"dkBlended", dkBlended}, {"dkGrayed", dkGrayed}}));
                      })
      .Prop<TsButton>("Down", [](TsButton& b, P v) { b.SetDown(wg::AsBoolean(v, "Down")); })
      .Prop<TsButton>("FocusMargin", [](TsButton& b, P v) { b.SetFocusMargin(IntegerOf(v, "FocusMargin")); })
      .Prop<TsButton>("Style", [](TsButton& b, P v) { b.SetStyle(wg::EnumFromName(v, "Style", kButtonStyles)); })
      .Prop<TsButton>("ContentMargin", [](TsButton& b, P v) { b.SetContentMargin(IntegerOf(v, "ContentMargin")); })
      .Prop<TsButton>("Reflected", [](TsButton& b, P v) { b.SetReflected(wg::AsBoolean(v, "Reflected")); });
  // TsMemo builds on TMemo, keeping the memo properties and adding the skin and scroll settings
  // below.
  auto& memo = wg::RegisterClass("TsMemo", "TMemo", [](wg::TComponent* owner) { return wg::Make<TsMemo>(owner); });
  AddSkinDataProperties<TsMemo>(memo);
  // Vertical and horizontal scroll data each take their own width and button size, reached through
  // the memo's SkinData.
  memo.Prop<TsMemo>("SkinData.VertScrollData.ScrollWidth",
                    [](TsMemo& m, P v) {
                      m.SkinData().VertScrollData().SetScrollWidth(IntegerOf(v, "SkinData.VertScrollData.ScrollWidth"));
                    })
      .Prop<TsMemo>("SkinData.VertScrollData.ButtonsSize",
                    [](TsMemo& m, P v) {
                      m.SkinData().VertScrollData().SetButtonsSize(IntegerOf(v, "SkinData.VertScrollData.ButtonsSize"));
                    })
      .Prop<TsMemo>("SkinData.HorzScrollData.ScrollWidth",
                    [](TsMemo& m, P v) {
                      m.SkinData().HorzScrollData().SetScrollWidth(IntegerOf(v, "SkinData.HorzScrollData.ScrollWidth"));
                    })
      .Prop<TsMemo>("SkinData.HorzScrollData.ButtonsSize",
                    [](TsMemo& m, P v) {
                      m.SkinData().HorzScrollData().SetButtonsSize(IntegerOf(v, "SkinData.HorzScrollData.ButtonsSize"));
                    })
      .Prop<TsMemo>("DisabledKind", [](TsMemo& m, P v) {
        // Same two-member set as the button's DisabledKind, read with the same names.
        m.SetDisabledKind(SetOf(v, "DisabledKind", {{"dkBlended", dkBlended}, {"dkGrayed", dkGrayed}}));
      });
  // Registered under TsLabel, so a web label also takes UseSkinColor and the label skin properties
  // before its own.
  wg::RegisterClass("TsWebLabel", "TsLabel", [](wg::TComponent* owner) { return wg::Make<TsWebLabel>(owner); })
      .Prop<TsWebLabel>("URL", [](TsWebLabel& l, P v) { l.SetURL(wg::AsString(v, "URL")); })
      .Prop<TsWebLabel>("ShowMode",
                        [](TsWebLabel& l, P v) { l.SetShowMode(wg::EnumFromName(v, "ShowMode", kShowModes)); })
      .Prop<TsWebLabel>("HoverFont.Name",
                        [](TsWebLabel& l, P v) { l.HoverFont().SetName(wg::AsString(v, "HoverFont.Name")); })
      .Prop<TsWebLabel>(
          "HoverFont.Height",
          [](TsWebLabel& l, P v) { l.HoverFont().SetHeight(static_cast<int>(wg::AsInteger(v, "HoverFont.Height"))); })
      .Prop<TsWebLabel>("HoverFont.Color",
                        [](TsWebLabel& l, P v) { l.HoverFont().SetColor(wg::AsColor(v, "HoverFont.Color")); })
      .Prop<TsWebLabel>(
          "HoverFont.Charset",
          [](TsWebLabel& l, P v) { l.HoverFont().SetCharset(static_cast<int>(wg::AsInteger(v, "HoverFont.Charset"))); })
      .Prop<TsWebLabel>("HoverFont.Style",
                        [](TsWebLabel& l, P v) { l.HoverFont().SetStyle(wg::AsFontStyle(v, "HoverFont.Style")); });
}

}  // namespace skin
