#include "skin/controls/registration.h"

#include "skin/controls/skinned_labels.h"
#include "widget/layout_reader.h"
#include "widget/registration.h"

namespace skin {
namespace {

using P = const wg::PropertyValue&;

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

unsigned FontStyleOf(P v, std::string_view property) {
  const auto* set = std::get_if<wg::SetValue>(&v);
  if (!set) throw wg::EReadError("Invalid property value for " + std::string(property));
  unsigned style = 0;
  for (const std::string& m : set->members) {
    if (m == "fsBold") style |= wg::fsBold;
    else if (m == "fsItalic") style |= wg::fsItalic;
    else if (m == "fsUnderline") style |= wg::fsUnderline;
    else if (m == "fsStrikeOut") style |= wg::fsStrikeOut;
    else throw wg::EReadError("Invalid property value " + m + " for " + std::string(property));
  }
  return style;
}

}  // namespace

void RegisterSkinControlClasses() {
  wg::RegisterWidgetClasses();
  auto& custom = wg::RegisterClass("TsCustomLabel", "TCustomLabel");
  if (custom.FindProperty("SkinSection")) return;  // registered already
  custom
      .Prop<TsCustomLabel>("SkinSection",
                           [](TsCustomLabel& l, P v) { l.SetSkinSection(wg::AsString(v, "SkinSection")); })
      .Prop<TsCustomLabel>("SkinManager", [](TsCustomLabel& l, P v) {
        wg::ResolveReference(l, wg::AsIdentifier(v, "SkinManager"),
                             [&l](wg::TComponent* t) { l.SetSkinManager(dynamic_cast<TsSkinManager*>(t)); });
      });
  wg::RegisterClass("TsLabel", "TsCustomLabel", [](wg::TComponent* owner) {
    return wg::Make<TsLabel>(owner);
  }).Prop<TsLabel>("UseSkinColor", [](TsLabel& l, P v) { l.SetUseSkinColor(wg::AsBoolean(v, "UseSkinColor")); });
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
                        [](TsWebLabel& l, P v) { l.HoverFont().SetStyle(FontStyleOf(v, "HoverFont.Style")); });
}

}  // namespace skin
