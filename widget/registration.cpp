/*
 * Describes the widget classes for layout reading: each class is registered by name together with
 * its base class name, the concrete ones with a factory that creates them under an owner, and each
 * stored property with a setter that converts the parsed value and calls the matching method. The
 * As... helpers and the name tables turn a PropertyValue into a colour, style bits, an enumeration
 * or an event handler, and raise EReadError naming the property when the value does not fit.
 * Properties that name another component go through ResolveReference, so the target may appear
 * later in the layout. RegisterWidgetClasses performs the whole registration once per process.
 */
#include "widget/registration.h"

#include "widget/forms.h"
#include "widget/layout_reader.h"
#include "widget/stdctrls.h"
#include "widget/sysutils.h"

namespace wg {

// An integer is taken as the colour value itself; any other value must be an identifier that
// IdentToColor knows, such as clBtnFace, or EReadError names the property.
TColor AsColor(const PropertyValue& v, std::string_view property) {
  if (const auto* i = std::get_if<long long>(&v)) return static_cast<TColor>(*i);
  TColor color;
  if (IdentToColor(AsIdentifier(v, property), &color)) return color;
  throw EReadError("Invalid colour value for " + std::string(property));
}

// Combines the members of a set into style bits: [fsBold, fsItalic] gives fsBold | fsItalic, an
// empty set gives 0, and a repeated member changes nothing. A value that is not a set, or an
// unknown member, raises EReadError.
unsigned AsFontStyle(const PropertyValue& v, std::string_view property) {
  const auto* set = std::get_if<SetValue>(&v);
  if (!set) throw EReadError("Invalid property value for " + std::string(property));
  unsigned style = 0;
  for (const std::string& m : set->members) {
    if (m == "fsBold") style |= fsBold;
    else if (m == "fsItalic") style |= fsItalic;
    else if (m == "fsUnderline") style |= fsUnderline;
    else if (m == "fsStrikeOut") style |= fsStrikeOut;
    else throw EReadError("Invalid property value " + m + " for " + std::string(property));
  }
  return style;
}

// Maps a stored name to the enumeration through EnumFromName, so taCenter gives
// TAlignment::taCenter.
TAlignment AsAlignment(const PropertyValue& v, std::string_view property) {
  static const std::pair<const char*, TAlignment> kAlignments[] = {{"taLeftJustify", TAlignment::taLeftJustify},
                                                                   {"taRightJustify", TAlignment::taRightJustify},
                                                                   {"taCenter", TAlignment::taCenter}};
  return EnumFromName(v, property, kAlignments);
}

TNotifyEvent AsEvent(TComponent& component, const PropertyValue& v, std::string_view property) {
  const std::string method = AsIdentifier(v, property);
  // Looks the handler up on the nearest form at or above the component in the owner chain, or on
  // the topmost owner when none is a form: a button owned by Form1 searches Form1, and a form
  // searches itself.
  TComponent* root = &component;
  while (root->Owner() && !dynamic_cast<TCustomForm*>(root)) root = root->Owner();
  TNotifyEvent handler = root->FindMethod(method);
  // An empty result from FindMethod fails the read rather than leaving the event unset.
  if (!handler) throw EReadError("Method " + method + " not found for " + std::string(property));
  return handler;
}

namespace {

// Stored BiDiMode names paired with the values they select, read through EnumFromName.
const std::pair<const char*, TBiDiMode> kBiDiModes[] = {
    {"bdLeftToRight", TBiDiMode::bdLeftToRight},
    {"bdRightToLeft", TBiDiMode::bdRightToLeft},
    {"bdRightToLeftNoAlign", TBiDiMode::bdRightToLeftNoAlign},
    {"bdRightToLeftReadingOnly", TBiDiMode::bdRightToLeftReadingOnly}};

}  // namespace

// Properties shared by every control: the stored name Caption sets the control's text, and the
// Font.* names set fields of the control's font object one by one in stored order.
void AddControlProperties(ClassInfo& info) {
  using P = const PropertyValue&;
  // Each setter converts with the helper of its kind, passes the property name for the error text,
  // and narrows integers to int.
  info.Prop<TControl>("Left", [](TControl& c, P v) { c.SetLeft(static_cast<int>(AsInteger(v, "Left"))); })
      .Prop<TControl>("Top", [](TControl& c, P v) { c.SetTop(static_cast<int>(AsInteger(v, "Top"))); })
      .Prop<TControl>("Width", [](TControl& c, P v) { c.SetWidth(static_cast<int>(AsInteger(v, "Width"))); })
      .Prop<TControl>("Height", [](TControl& c, P v) { c.SetHeight(static_cast<int>(AsInteger(v, "Height"))); })
      .Prop<TControl>("Caption", [](TControl& c, P v) { c.SetText(AsString(v, "Caption")); })
      .Prop<TControl>("Visible", [](TControl& c, P v) { c.SetVisible(AsBoolean(v, "Visible")); })
      .Prop<TControl>("Enabled", [](TControl& c, P v) { c.SetEnabled(AsBoolean(v, "Enabled")); })
      .Prop<TControl>("Color", [](TControl& c, P v) { c.SetColor(AsColor(v, "Color")); })
      .Prop<TControl>("ParentColor", [](TControl& c, P v) { c.SetParentColor(AsBoolean(v, "ParentColor")); })
      .Prop<TControl>("ParentFont", [](TControl& c, P v) { c.SetParentFont(AsBoolean(v, "ParentFont")); })
      .Prop<TControl>("Font.Name", [](TControl& c, P v) { c.Font().SetName(AsString(v, "Font.Name")); })
      .Prop<TControl>("Font.Height",
                      [](TControl& c, P v) { c.Font().SetHeight(static_cast<int>(AsInteger(v, "Font.Height"))); })
      .Prop<TControl>("Font.Color", [](TControl& c, P v) { c.Font().SetColor(AsColor(v, "Font.Color")); })
      .Prop<TControl>("Font.Charset",
                      [](TControl& c, P v) {
                        // Only an integer value is applied; any other kind leaves the charset as
                        // it was and raises nothing.
                        if (const auto* i = std::get_if<long long>(&v)) c.Font().SetCharset(static_cast<int>(*i));
                      })
      .Prop<TControl>("Font.Style", [](TControl& c, P v) { c.Font().SetStyle(AsFontStyle(v, "Font.Style")); })
      .Prop<TControl>("Tag", [](TControl& c, P v) { c.SetTag(static_cast<std::intptr_t>(AsInteger(v, "Tag"))); })
      .Prop<TControl>("Hint", [](TControl& c, P v) { c.SetHint(AsString(v, "Hint")); })
      .Prop<TControl>("BiDiMode", [](TControl& c, P v) { c.SetBiDiMode(EnumFromName(v, "BiDiMode", kBiDiModes)); })
      .Prop<TControl>("OnClick", [](TControl& c, P v) { c.OnClick = AsEvent(c, v, "OnClick"); });
}

namespace {

template <class T>
ClassInfo::Factory FactoryOf() {
  // Wraps Make<T> so a registered class can be created under a given owner; only the concrete
  // classes below are given one.
  return [](TComponent* owner) -> TComponent* { return Make<T>(owner); };
}

// Name tables for the enumerated properties of labels, forms and memos, each pairing a stored
// identifier with its value.
const std::pair<const char*, TTextLayout> kLayouts[] = {
    {"tlTop", TTextLayout::tlTop}, {"tlCenter", TTextLayout::tlCenter}, {"tlBottom", TTextLayout::tlBottom}};
const std::pair<const char*, TFormBorderStyle> kBorderStyles[] = {{"bsNone", TFormBorderStyle::bsNone},
                                                                  {"bsSingle", TFormBorderStyle::bsSingle},
                                                                  {"bsSizeable", TFormBorderStyle::bsSizeable},
                                                                  {"bsDialog", TFormBorderStyle::bsDialog},
                                                                  {"bsToolWindow", TFormBorderStyle::bsToolWindow},
                                                                  {"bsSizeToolWin", TFormBorderStyle::bsSizeToolWin}};
const std::pair<const char*, TPosition> kPositions[] = {{"poDesigned", TPosition::poDesigned},
                                                        {"poDefault", TPosition::poDefault},
                                                        {"poScreenCenter", TPosition::poScreenCenter},
                                                        {"poDesktopCenter", TPosition::poDesktopCenter},
                                                        {"poMainFormCenter", TPosition::poMainFormCenter},
                                                        {"poOwnerFormCenter", TPosition::poOwnerFormCenter}};
const std::pair<const char*, TScrollStyle> kScrollStyles[] = {{"ssNone", TScrollStyle::ssNone},
                                                              {"ssHorizontal", TScrollStyle::ssHorizontal},
                                                              {"ssVertical", TScrollStyle::ssVertical},
                                                              {"ssBoth", TScrollStyle::ssBoth}};

// Properties of windowed controls, attached to TWinControl only.
void AddWinControlProperties(ClassInfo& info) {
  using P = const PropertyValue&;
  info.Prop<TWinControl>("TabOrder",
                         [](TWinControl& c, P v) { c.SetTabOrder(static_cast<int>(AsInteger(v, "TabOrder"))); })
      .Prop<TWinControl>("TabStop", [](TWinControl& c, P v) { c.SetTabStop(AsBoolean(v, "TabStop")); })
      .Prop<TWinControl>("DoubleBuffered",
                         [](TWinControl& c, P v) { c.SetDoubleBuffered(AsBoolean(v, "DoubleBuffered")); })
      .Prop<TWinControl>("BorderWidth",
                         [](TWinControl& c, P v) { c.SetBorderWidth(static_cast<int>(AsInteger(v, "BorderWidth"))); });
}

}  // namespace

void RegisterWidgetClasses() {
  // The static flag makes every later call return at once, so each class is registered a single
  // time.
  static bool done = false;
  if (done) return;
  done = true;
  using P = const PropertyValue&;
  // Each class is registered after the class it names as its base, from TPersistent down to TForm.
  RegisterClass("TPersistent", "");
  RegisterClass("TComponent", "TPersistent").Prop<TComponent>("Tag", [](TComponent& c, P v) {
    c.SetTag(static_cast<std::intptr_t>(AsInteger(v, "Tag")));
  });
  AddControlProperties(RegisterClass("TControl", "TComponent"));
  RegisterClass("TGraphicControl", "TControl");
  AddWinControlProperties(RegisterClass("TWinControl", "TControl"));
  RegisterClass("TCustomControl", "TWinControl");

  RegisterClass("TCustomLabel", "TGraphicControl")
      .Prop<TCustomLabel>("Alignment", [](TCustomLabel& c, P v) { c.SetAlignment(AsAlignment(v, "Alignment")); })
      .Prop<TCustomLabel>("Layout", [](TCustomLabel& c, P v) { c.SetLayout(EnumFromName(v, "Layout", kLayouts)); })
      .Prop<TCustomLabel>("AutoSize", [](TCustomLabel& c, P v) { c.SetAutoSize(AsBoolean(v, "AutoSize")); })
      .Prop<TCustomLabel>("WordWrap", [](TCustomLabel& c, P v) { c.SetWordWrap(AsBoolean(v, "WordWrap")); })
      .Prop<TCustomLabel>("Transparent", [](TCustomLabel& c, P v) { c.SetTransparent(AsBoolean(v, "Transparent")); })
      .Prop<TCustomLabel>("ShowAccelChar",
                          [](TCustomLabel& c, P v) { c.SetShowAccelChar(AsBoolean(v, "ShowAccelChar")); })
      .Prop<TCustomLabel>("FocusControl", [](TCustomLabel& c, P v) {
        // The target may be stored after the label, so ResolveReference can delay the assignment
        // until the layout is complete; a target that is not a TWinControl becomes null through
        // the dynamic_cast.
        ResolveReference(c, AsIdentifier(v, "FocusControl"),
                         [&c](TComponent* t) { c.SetFocusControl(dynamic_cast<TWinControl*>(t)); });
      });
  // TLabel only adds a factory to what TCustomLabel registers.
  RegisterClass("TLabel", "TCustomLabel", FactoryOf<TLabel>());

  RegisterClass("TButton", "TWinControl", FactoryOf<TButton>())
      .Prop<TButton>("ModalResult",
                     [](TButton& c, P v) { c.SetModalResult(static_cast<int>(AsInteger(v, "ModalResult"))); })
      .Prop<TButton>("Default", [](TButton& c, P v) { c.SetDefault(AsBoolean(v, "Default")); })
      .Prop<TButton>("Cancel", [](TButton& c, P v) { c.SetCancel(AsBoolean(v, "Cancel")); })
      .Prop<TButton>("WordWrap", [](TButton& c, P v) { c.SetWordWrap(AsBoolean(v, "WordWrap")); });

  RegisterClass("TCustomEdit", "TWinControl")
      .Prop<TCustomEdit>("Text", [](TCustomEdit& c, P v) { c.SetText(AsString(v, "Text")); })
      .Prop<TCustomEdit>("MaxLength",
                         [](TCustomEdit& c, P v) { c.SetMaxLength(static_cast<int>(AsInteger(v, "MaxLength"))); })
      .Prop<TCustomEdit>("ReadOnly", [](TCustomEdit& c, P v) { c.SetReadOnly(AsBoolean(v, "ReadOnly")); })
      .Prop<TCustomEdit>("AutoSelect", [](TCustomEdit& c, P v) { c.SetAutoSelect(AsBoolean(v, "AutoSelect")); });
  RegisterClass("TEdit", "TCustomEdit", FactoryOf<TEdit>());
  RegisterClass("TCustomMemo", "TCustomEdit")
      .Prop<TCustomMemo>("Lines.Strings",
                         [](TCustomMemo& c, P v) {
                           // Lines.Strings holds a string list such as ('a' 'b'); any other kind
                           // of value raises EReadError.
                           const auto* list = std::get_if<StringList>(&v);
                           if (!list) throw EReadError("Invalid property value for Lines.Strings");
                           c.SetLines(list->lines);
                         })
      .Prop<TCustomMemo>("ScrollBars",
                         [](TCustomMemo& c, P v) { c.SetScrollBars(EnumFromName(v, "ScrollBars", kScrollStyles)); })
      .Prop<TCustomMemo>("WordWrap", [](TCustomMemo& c, P v) { c.SetWordWrap(AsBoolean(v, "WordWrap")); })
      .Prop<TCustomMemo>("WantReturns", [](TCustomMemo& c, P v) { c.SetWantReturns(AsBoolean(v, "WantReturns")); })
      .Prop<TCustomMemo>("WantTabs", [](TCustomMemo& c, P v) { c.SetWantTabs(AsBoolean(v, "WantTabs")); });
  RegisterClass("TMemo", "TCustomMemo", FactoryOf<TMemo>());

  // Each client dimension keeps the other one as it is at that moment, so stored ClientWidth = 300
  // followed by ClientHeight = 200 calls SetClientSize(300, h) and then SetClientSize(300, 200).
  RegisterClass("TCustomForm", "TWinControl")
      .Prop<TCustomForm>(
          "ClientWidth",
          [](TCustomForm& f, P v) { f.SetClientSize(static_cast<int>(AsInteger(v, "ClientWidth")), f.ClientHeight()); })
      .Prop<TCustomForm>(
          "ClientHeight",
          [](TCustomForm& f, P v) { f.SetClientSize(f.ClientWidth(), static_cast<int>(AsInteger(v, "ClientHeight"))); })
      .Prop<TCustomForm>("BorderStyle",
                         [](TCustomForm& f, P v) { f.SetBorderStyle(EnumFromName(v, "BorderStyle", kBorderStyles)); })
      .Prop<TCustomForm>("BorderIcons",
                         [](TCustomForm& f, P v) {
                           // Built like AsFontStyle: [biSystemMenu, biMinimize] sets both bits, an
                           // empty set gives 0, and an unknown member raises EReadError naming it.
                           const auto* set = std::get_if<SetValue>(&v);
                           if (!set) throw EReadError("Invalid property value for BorderIcons");
                           unsigned icons = 0;
                           for (const std::string& m : set->members) {
                             if (m == "biSystemMenu") icons |= biSystemMenu;
                             else if (m == "biMinimize") icons |= biMinimize;
                             else if (m == "biMaximize") icons |= biMaximize;
                             else if (m == "biHelp") icons |= biHelp;
                             else throw EReadError("Invalid property value " + m + " for BorderIcons");
                           }
                           f.SetBorderIcons(icons);
                         })
      .Prop<TCustomForm>("Position",
                         [](TCustomForm& f, P v) { f.SetPosition(EnumFromName(v, "Position", kPositions)); })
      .Prop<TCustomForm>("AlphaBlend", [](TCustomForm& f, P v) { f.SetAlphaBlend(AsBoolean(v, "AlphaBlend")); })
      .Prop<TCustomForm>(
          "AlphaBlendValue",
          [](TCustomForm& f, P v) { f.SetAlphaBlendValue(static_cast<int>(AsInteger(v, "AlphaBlendValue"))); })
      .Prop<TCustomForm>("ActiveControl", [](TCustomForm& f, P v) {
        // ActiveControl may name a control stored later in the layout; the assignment waits on
        // ResolveReference, and a target that is not windowed gives null.
        ResolveReference(f, AsIdentifier(v, "ActiveControl"),
                         [&f](TComponent* t) { f.SetActiveControl(dynamic_cast<TWinControl*>(t)); });
      });
  // TForm only adds a factory to what TCustomForm registers.
  RegisterClass("TForm", "TCustomForm", FactoryOf<TForm>());
}

}  // namespace wg
