#pragma once
// The roughness calculation: h = F x F / (Re x 8) x 1000, in micrometres.
#include <string>
#include <string_view>

namespace app {

// Computes h in 80-bit precision from the two field texts, read with the given decimal separator, and answers it
// as shown: the general format with 15 significant digits followed by " µm". Raises wg::EConvertError for a text
// that is not a number, wg::EZeroDivide, wg::EInvalidOp or wg::EOverflow for the arithmetic.
std::string CalculateRoughness(std::string_view feedText, std::string_view radiusText,
                               std::string_view decimalSeparator);

}  // namespace app
