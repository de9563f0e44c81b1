#pragma once
// The arguments of `tornavel calc`, read into what the command is asked to compute.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A range gives at most this many values, and so does a whole option; a table holds at most kMaxTableCells
// results of each kind. Beyond, the command refuses instead of working for minutes or exhausting memory.
inline constexpr std::size_t kMaxOptionValues = 10000;
inline constexpr std::size_t kMaxTableCells = 100000;

// A range's end counts as reached when it lies within this part of a step past the last whole step, so that
// 0.05:0.30:0.05 ends on 0.30 although neither 0.05 nor 0.30 is exact in binary.
inline constexpr long double kRangeEndTolerance = 1e-9L;

enum class CalcSolve { Finish, FeedForPeakToValley, FeedForMeanRoughness };
enum class CalcFormat { Text, Csv, Json };

struct CalcRequest {
  bool help = false;
  CalcSolve solve = CalcSolve::Finish;
  // The feeds, or the targets when solving for the feed; the table's rows.
  std::vector<long double> rowValues;
  // The corner radii; the table's columns.
  std::vector<long double> radii;
  bool meanRoughness = false;  // --ra
  bool exactArc = false;       // --exact
  bool inch = false;
  CalcFormat format = CalcFormat::Text;
  // More than one value anywhere, or a format for other programs: the results are a table.
  bool IsTable() const { return rowValues.size() > 1 || radii.size() > 1 || format != CalcFormat::Text; }
};

// Arguments that do not make a request. The message names the argument and says what is wrong with it.
class CalcArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the arguments after "calc". Numbers are read with "." or with the desktop's decimal separator. Raises
// CalcArgumentError.
CalcRequest ReadCalcArguments(const std::vector<std::string>& arguments, std::string_view decimalSeparator);

// One option's values: a number, a list of numbers and ranges separated by "," (by ";" only, where the desktop's
// decimal separator is the comma), a range START:END:STEP. No value is negative. Raises CalcArgumentError with
// the option's name.
std::vector<long double> ReadCalcValues(std::string_view option, std::string_view text,
                                        std::string_view decimalSeparator);

}  // namespace app
