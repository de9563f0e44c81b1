/*
 * Makes TAdvEdit known to the widget layer's class registry, so a stored layout can create it and
 * set its properties by name. Each published property is bound to a lambda that reads the stored
 * value with the matching wg conversion and calls the field's setter. Enumerations go through name
 * tables, and Precision goes through a range check. Registration runs once per program, after the
 * widget layer's own classes.
 */
#include "numedit/registration.h"

#include <limits>

#include "numedit/adv_edit.h"
#include "widget/registration.h"

namespace numedit {
namespace {

// Stored names for each EditType value, looked up by wg::EnumFromName when the EditType property
// is read.
const std::pair<const char*, TAdvEditType> kEditTypes[] = {{"etString", TAdvEditType::etString},
                                                           {"etNumeric", TAdvEditType::etNumeric},
                                                           {"etFloat", TAdvEditType::etFloat},
                                                           {"etUppercase", TAdvEditType::etUppercase},
                                                           {"etMixedCase", TAdvEditType::etMixedCase},
                                                           {"etLowerCase", TAdvEditType::etLowerCase},
                                                           {"etPassword", TAdvEditType::etPassword},
                                                           {"etMoney", TAdvEditType::etMoney},
                                                           {"etRange", TAdvEditType::etRange},
                                                           {"etHex", TAdvEditType::etHex},
                                                           {"etAlphaNumeric", TAdvEditType::etAlphaNumeric},
                                                           {"etValidChars", TAdvEditType::etValidChars}};
const std::pair<const char*, TEditAlign> kEditAligns[] = {{"eaLeft", TEditAlign::eaLeft},
                                                          {"eaRight", TEditAlign::eaRight},
                                                          {"eaDefault", TEditAlign::eaDefault},
                                                          {"eaCenter", TEditAlign::eaCenter}};

// Reads Precision as an integer and raises wg::EReadError for anything outside the 16-bit range,
// so 40000 gives "Invalid property value 40000 for Precision" and the cast below never cuts a
// value short.
std::int16_t AsPrecision(const wg::PropertyValue& v) {
  const long long value = wg::AsInteger(v, "Precision");
  if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max()) {
    throw wg::EReadError("Invalid property value " + std::to_string(value) + " for Precision");
  }
  return static_cast<std::int16_t>(value);
}

}  // namespace

void RegisterNumEditClasses() {
  // The flag is set before any registering, so a second call returns at once and nothing is
  // registered twice.
  static bool done = false;
  if (done) return;
  done = true;
  // The widget classes go first, so TCustomEdit, which is named below as TAdvEdit's parent, is
  // already registered.
  wg::RegisterWidgetClasses();
  using P = const wg::PropertyValue&;
  using wg::AsBoolean;
  using wg::AsString;
  // Each property name maps to a setter. Version's setter ignores its value, so a stored Version
  // is read as a string but changes nothing.
  wg::RegisterClass("TAdvEdit", "TCustomEdit", [](wg::TComponent* owner) { return wg::Make<TAdvEdit>(owner); })
      .Prop<TAdvEdit>("EditType", [](TAdvEdit& c, P v) { c.SetEditType(wg::EnumFromName(v, "EditType", kEditTypes)); })
      .Prop<TAdvEdit>("Precision", [](TAdvEdit& c, P v) { c.SetPrecision(AsPrecision(v)); })
      .Prop<TAdvEdit>("EditAlign",
                      [](TAdvEdit& c, P v) { c.SetEditAlign(wg::EnumFromName(v, "EditAlign", kEditAligns)); })
      .Prop<TAdvEdit>("Signed", [](TAdvEdit& c, P v) { c.SetSigned(AsBoolean(v, "Signed")); })
      .Prop<TAdvEdit>("AllowNumericNullValue",
                      [](TAdvEdit& c, P v) { c.SetAllowNumericNullValue(AsBoolean(v, "AllowNumericNullValue")); })
      .Prop<TAdvEdit>("DefaultHandling",
                      [](TAdvEdit& c, P v) { c.SetDefaultHandling(AsBoolean(v, "DefaultHandling")); })
      .Prop<TAdvEdit>(
          "ExcelStyleDecimalSeparator",
          [](TAdvEdit& c, P v) { c.SetExcelStyleDecimalSeparator(AsBoolean(v, "ExcelStyleDecimalSeparator")); })
      .Prop<TAdvEdit>("AutoThousandSeparator",
                      [](TAdvEdit& c, P v) { c.SetAutoThousandSeparator(AsBoolean(v, "AutoThousandSeparator")); })
      .Prop<TAdvEdit>("Prefix", [](TAdvEdit& c, P v) { c.SetPrefix(AsString(v, "Prefix")); })
      .Prop<TAdvEdit>("Suffix", [](TAdvEdit& c, P v) { c.SetSuffix(AsString(v, "Suffix")); })
      .Prop<TAdvEdit>("FocusFontColor", [](TAdvEdit& c, P v) { c.SetFocusFontColor(wg::AsColor(v, "FocusFontColor")); })
      .Prop<TAdvEdit>("Version", [](TAdvEdit& c, P v) { c.SetVersion(AsString(v, "Version")); });
}

}  // namespace numedit
