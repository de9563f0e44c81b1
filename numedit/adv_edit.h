#pragma once
// TAdvEdit: a one-line edit field on the platform's edit control that, as a float field, holds an unsigned
// decimal number with a fixed count of decimals. It filters what is typed and pasted so that the text stays a
// number, and writes the text with exactly Precision decimals whenever it is assigned and whenever the field
// loses the focus. The other edit kinds behave as a plain edit box.
#include <cstdint>
#include <string>

#include "widget/stdctrls.h"

namespace numedit {

enum class TAdvEditType : std::uint8_t {
  etString,
  etNumeric,
  etFloat,
  etUppercase,
  etMixedCase,
  etLowerCase,
  etPassword,
  etMoney,
  etRange,
  etHex,
  etAlphaNumeric,
  etValidChars
};
enum class TEditAlign : std::uint8_t { eaLeft, eaRight, eaDefault, eaCenter };

inline constexpr const char* kAdvEditVersion = "3.1.1.1";

class TAdvEdit : public wg::TCustomEdit {
 public:
  explicit TAdvEdit(wg::TComponent* owner);
  std::string ClassName() const override { return "TAdvEdit"; }

  TAdvEditType EditType() const { return editType_; }
  void SetEditType(TAdvEditType type);
  std::int16_t Precision() const { return precision_; }
  void SetPrecision(std::int16_t precision);
  TEditAlign EditAlign() const { return editAlign_; }
  void SetEditAlign(TEditAlign align);
  bool Signed() const { return signed_; }
  void SetSigned(bool on) { signed_ = on; }
  bool AllowNumericNullValue() const { return allowNumericNullValue_; }
  void SetAllowNumericNullValue(bool on) { allowNumericNullValue_ = on; }
  bool DefaultHandling() const { return defaultHandling_; }
  void SetDefaultHandling(bool on) { defaultHandling_ = on; }
  bool ExcelStyleDecimalSeparator() const { return excelStyleDecimalSeparator_; }
  void SetExcelStyleDecimalSeparator(bool on) { excelStyleDecimalSeparator_ = on; }
  bool AutoThousandSeparator() const { return autoThousandSeparator_; }
  void SetAutoThousandSeparator(bool on) { autoThousandSeparator_ = on; }
  const std::string& Prefix() const { return prefix_; }
  void SetPrefix(const std::string& prefix);
  const std::string& Suffix() const { return suffix_; }
  void SetSuffix(const std::string& suffix);
  wg::TColor FocusFontColor() const { return focusFontColor_; }
  void SetFocusFontColor(wg::TColor color) { focusFontColor_ = color; }
  std::string Version() const { return kAdvEditVersion; }
  void SetVersion(const std::string&) {}  // the version is the component's own: assignments change nothing

  // The text without Prefix and Suffix.
  std::string GetText() const override;
  // A float field turns an empty text into 0 (unless AllowNumericNullValue) and, with Precision above 0, writes
  // the value with Precision decimals; the shown text gets Prefix and Suffix around it. Clears Modified.
  void SetText(const std::string& text) override;
  // 0 for an empty text and for "-", else the value the text reads as (0 when it reads as none).
  long double FloatValue() const;
  // The value with Precision decimals becomes the text; sets Modified.
  void SetFloatValue(long double value);

  // Whether the user changed the value. Changes are ignored while the layout is read and for a read-only field.
  bool Modified() const { return wg::TCustomEdit::Modified(); }
  void SetModified(bool on);
  // The text the field had when it last gained the focus.
  const std::string& OldString() const { return oldString_; }

  // Selects from the end of the prefix to the start of the suffix.
  void SelectAll();
  // The caret just after (before) the first decimal separator, or after the prefix when there is none.
  void SelectAfterDecimal();
  void SelectBeforeDecimal();

  void WndProc(wg::TMessage& message) override;

 protected:
  void CreateParams(wg::TCreateParams& params) override;
  void CreateHandleDone() override;
  void DestroyWnd() override;
  void KeyPress(char32_t& key) override;

 private:
  bool IsFloat() const { return editType_ == TAdvEditType::etFloat; }
  std::u32string WindowChars() const;
  void Selection(std::size_t* start, std::size_t* end) const;
  void Select(std::size_t start, std::size_t end);
  // Puts a text into the window as it is, without formatting.
  void ShowText(const std::string& shown);
  void FilterFloatChar(char32_t& key);
  void PasteNumber();
  void FocusGained();
  void FocusLost();
  bool PressInsideSelection(pf::Point client) const;
  void SetFormatRectToClient();

  TAdvEditType editType_ = TAdvEditType::etString;
  std::int16_t precision_ = 0;
  TEditAlign editAlign_ = TEditAlign::eaLeft;
  bool signed_ = false;
  bool allowNumericNullValue_ = false;
  bool defaultHandling_ = true;
  bool excelStyleDecimalSeparator_ = false;
  bool autoThousandSeparator_ = true;
  std::string prefix_;
  std::string suffix_;
  wg::TColor focusFontColor_ = wg::clWindowText;
  std::string oldString_;
  // The font colour the field shows without the focus, remembered as it gains the focus, and the one it shows
  // with it.
  wg::TColor normalFontColor_ = wg::clWindowText;
  wg::TColor shownFocusFontColor_ = wg::clWindowText;
  bool hasFocusColors_ = false;
  // A left press that landed inside the selection of the focused field: the platform edit never saw it.
  bool pressInSelection_ = false;
};

}  // namespace numedit
