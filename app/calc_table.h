#pragma once
// The results `tornavel calc` computes, as a table of rows (feeds or target finishes) by columns (corner radii),
// and that table written for a terminal, as CSV and as JSON.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/calc_arguments.h"

namespace app {

// One kind of result over the whole table: "Rt", "Ra", "Rt exact", "Rt off" or "feed".
struct CalcResults {
  std::string quantity;
  std::string unit;  // "µm", "µin", "%", "mm/rev" or "in/rev"
  // Row by row. Empty where the feed is above twice the radius and the arc no longer forms the profile.
  std::vector<std::optional<long double>> cells;
};

struct CalcTable {
  std::string rowName, rowUnit;        // "feed" in "mm/rev", or "target Rt" in "µm"
  std::string columnName, columnUnit;  // "radius" in "mm"
  std::vector<long double> rows, columns;
  std::vector<CalcResults> results;

  const std::optional<long double>& Cell(const CalcResults& r, std::size_t row, std::size_t column) const {
    return r.cells[row * columns.size() + column];
  }
  bool HasEmptyCells() const;
};

// The first cell whose arithmetic failed: its row and column, and the calculation's own message
// ("Floating point division by zero", ...).
class CalcCellError : public std::runtime_error {
 public:
  CalcCellError(std::size_t row, std::size_t column, const std::string& message)
      : std::runtime_error(message), row_(row), column_(column) {}
  std::size_t Row() const { return row_; }
  std::size_t Column() const { return column_; }

 private:
  std::size_t row_, column_;
};

// Computes every result the request asks for into `table`. Its names, rows and columns are in place before the
// first cell is computed, so that CalcCellError, raised at the first cell that fails, can be told by them.
void ComputeCalcTable(const CalcRequest& request, CalcTable& table);

// A single result: the line the main window shows ("3.0625 µm") when only Rt is asked for, otherwise one
// "name: value unit" line per result. The table must have one row and one column.
std::string WriteCalcSingle(const CalcTable& table, std::string_view decimalSeparator);

// One block per result: a title line, then the columns' header and a row per row value, aligned for a
// terminal; an empty cell shows "-".
std::string WriteCalcText(const CalcTable& table, std::string_view decimalSeparator);

// Header "quantity,<rows> \ <columns>,<column values...>", then a line per result and row; empty cells stay
// empty. Numbers always with ".".
std::string WriteCalcCsv(const CalcTable& table);

// {"rows": {"name", "unit", "values"}, "columns": {...}, "tables": [{"quantity", "unit", "values": [[...]]}]},
// rows of cells in the order of the row values; an empty cell is null.
std::string WriteCalcJson(const CalcTable& table);

// A number in the table that programs reading doubles would take for infinity: "<what> is ..." or nothing.
std::optional<std::string> FindValueBeyondDoubles(const CalcTable& table);

}  // namespace app
