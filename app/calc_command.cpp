/*
 * Runs the calc command from its words to an exit status. RunCalc reads the arguments, answers
 * help, and otherwise hands the request to Run, which computes the table and chooses a writer. The
 * standard output and error are gathered as strings in a CalcOutcome instead of printed along the
 * way, so a failed computation or an unreadable value leaves the standard output empty.
 * RunCalcCommand then prints both and turns a failed write into status 1. Status 0 means done, 1
 * no result, and 2 arguments that do not read.
 */
#include "app/calc_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/calc_arguments.h"
#include "app/calc_table.h"
#include "widget/sysutils.h"

namespace app {
namespace {

constexpr int kDone = 0;
constexpr int kNoResult = 1;
constexpr int kBadArguments = 2;

// Adds a full stop only if missing, so "x" becomes "tornavel calc: x.\n" and "x." is not doubled.
std::string Message(std::string text) {
  if (text.empty() || text.back() != '.') text += ".";
  return "tornavel calc: " + text + "\n";
}

// Messages use the desktop's separator, like the text output.
std::string ValueWithUnit(long double value, const std::string& unit, std::string_view separator) {
  return wg::FloatToStr(value, separator) + " " + unit;
}

// "feed 0.05 mm/rev, radius 0 mm": the cell a message is about.
std::string CellName(const CalcTable& table, std::size_t row, std::size_t column, std::string_view separator) {
  // Works even after a failed computation, because ComputeCalcTable sets the names, rows and
  // columns before the first cell.
  return table.rowName + " " + ValueWithUnit(table.rows[row], table.rowUnit, separator) + ", " + table.columnName +
         " " + ValueWithUnit(table.columns[column], table.columnUnit, separator);
}

// Only reached for a single result, so the first row and column are the values in question. The
// wording differs because with a target the feed itself is computed.
std::string OutsideProfile(const CalcRequest& request, const CalcTable& table, std::string_view separator) {
  const std::string radius = ValueWithUnit(table.columns.front(), table.columnUnit, separator);
  const std::string row = ValueWithUnit(table.rows.front(), table.rowUnit, separator);
  if (request.solve == CalcSolve::Finish) {
    return "a feed of " + row + " is above twice the radius " + radius +
           ": the nose radius alone no longer forms the profile, so it has no Ra or exact arc height";
  }
  return "a " + table.rowName + " of " + row + " needs a feed above twice the radius " + radius +
         ": the nose radius alone no longer forms the profile";
}

CalcOutcome Run(const CalcRequest& request, std::string_view separator) {
  CalcTable table;
  try {
    // On CalcCellError, the table already holds its labels and the cells before the failing one.
    ComputeCalcTable(request, table);
  } catch (const CalcCellError& e) {
    // Nothing goes to the standard output: a half-written table would read as a whole one.
    if (!request.IsTable()) return {kNoResult, "", Message(e.what())};
    // In a table, the message names the failing cell by its row and column values, such as "feed
    // 0.05 mm/rev, radius 0 mm: ...".
    return {kNoResult, "", Message(CellName(table, e.Row(), e.Column(), separator) + ": " + e.what())};
  }
  if (!request.IsTable()) {
    // For a single result an empty cell is an error with status 1. In a table it only adds a
    // warning below.
    if (table.HasEmptyCells()) return {kNoResult, "", Message(OutsideProfile(request, table, separator))};
    return {kDone, WriteCalcSingle(table, separator), ""};
  }
  CalcOutcome outcome;
  if (request.format == CalcFormat::Text) {
    outcome.out = WriteCalcText(table, separator);
  } else {
    // Only CSV and JSON are checked against the double range. Terminal text prints long double
    // values as they are.
    if (auto beyond = FindValueBeyondDoubles(table)) return {kNoResult, "", Message(*beyond)};
    outcome.out = request.format == CalcFormat::Csv ? WriteCalcCsv(table) : WriteCalcJson(table);
  }
  // A table with empty cells still ends with status 0. Its output shows them as "-", empty fields
  // or null, and the standard error says why.
  if (table.HasEmptyCells()) {
    outcome.err = Message(std::string("cells are left empty where ") +
                          (request.solve == CalcSolve::Finish ? "the feed is" : "the feed would be") +
                          " above twice the radius: the nose radius alone no longer forms the profile there");
  }
  return outcome;
}

}  // namespace

CalcOutcome RunCalc(const std::vector<std::string>& arguments, std::string_view decimalSeparator) {
  CalcRequest request;
  try {
    request = ReadCalcArguments(arguments, decimalSeparator);
  } catch (const CalcArgumentError& e) {
    // Argument errors also point to the help, and status 2 sets them apart from calculation
    // failures.
    return {kBadArguments, "", Message(e.what()) + "Try 'tornavel calc --help' for its usage.\n"};
  }
  // Help is answered before anything is computed.
  if (request.help) return {kDone, CalcUsage(), ""};
  return Run(request, decimalSeparator);
}

// The limits and the range tolerance are written here as text rather than taken from
// kMaxOptionValues, kMaxTableCells and kRangeEndTolerance, so changing those constants means
// changing this text too.
std::string CalcUsage() {
  return "Usage: tornavel calc --feed F --radius R [--ra] [--exact] [--inch] [--csv | --json]\n"
         "       tornavel calc --target-rt H --radius R [--inch] [--csv | --json]\n"
         "       tornavel calc --target-ra H --radius R [--inch] [--csv | --json]\n"
         "\n"
         "The theoretical roughness of a turned surface from the feed per revolution F and the tool's corner radius "
         "R,\n"
         "computed as the main window computes it: Rt = F x F / (R x 8) x 1000 in \u00B5m.\n"
         "\n"
         "  --feed F          the feed per revolution, in mm/rev\n"
         "  --radius R        the tool's corner radius, in mm\n"
         "  --ra              also the arithmetic mean roughness of the same profile, Ra = F\u00B2 / (18\u221A3 x R) x "
         "1000\n"
         "  --exact           also the exact arc height R - \u221A(R\u00B2 - F\u00B2/4), and how far Rt is off from it "
         "in per\n"
         "                    cent of it (negative: Rt is below); both need F at most 2 x R\n"
         "  --target-rt H     instead: the largest feed that keeps Rt at H \u00B5m or below, \u221A(8 R H / 1000)\n"
         "  --target-ra H     instead: the largest feed that keeps Ra at H \u00B5m or below, \u221A(18\u221A3 R H / "
         "1000)\n"
         "  --inch            feeds in in/rev, radii in inches, heights in \u00B5in\n"
         "  --csv, --json     print a table for other programs, numbers always with \".\"\n"
         "  --help            print this help\n"
         "\n"
         "A value is a number, read with \".\" or the desktop's decimal separator; a list of values separated by "
         "\",\"\n"
         "(by \";\" where the desktop's decimal separator is the comma); or a range START:END:STEP, which ends on END\n"
         "when END lies on a step, give or take a billionth of the step. Several feeds or radii print a table: a row\n"
         "per feed (or target), a column per radius; at most 10000 values an option and 100000 results a table.\n"
         "\n"
         "Exit status: 0 done; 1 no result (a calculation error, a feed above twice the radius, a value beyond what\n"
         "other programs read, output that could not be written); 2 arguments that do not read.\n"
         "\n"
         "Examples:\n"
         "  tornavel calc --feed 0.07 --radius 0.2                         prints 3.0625 \u00B5m\n"
         "  tornavel calc --feed 0.05:0.30:0.05 --radius 0.4,0.8 --csv     a table of Rt for a spreadsheet\n"
         "  tornavel calc --target-ra 0.8 --radius 0.4                     the feed for Ra 0.8 \u00B5m\n";
}

int RunCalcCommand(const std::vector<std::string>& arguments) {
  CalcOutcome outcome = RunCalc(arguments, wg::CurrentFormatSettings().decimalSeparator);
  // The standard output goes first so a failed write can still be added to the error text, which
  // is written last.
  std::fwrite(outcome.out.data(), 1, outcome.out.size(), stdout);
  // A full disk or a closed pipe must not pass for a table written.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    // strerror(errno) reports the error number as the output calls left it.
    outcome.err += Message(std::string("the results could not be written: ") + std::strerror(errno));
    outcome.status = kNoResult;
  }
  // The standard error carries both the run's own message and any failure to write the results.
  std::fwrite(outcome.err.data(), 1, outcome.err.size(), stderr);
  return outcome.status;
}

}  // namespace app
