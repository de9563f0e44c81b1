/*
 * Computes the calc command's results into a CalcTable and writes that table out. ComputeCalcTable
 * sets the names, units, rows and columns first, chooses the result kinds through ResultsAsked,
 * and fills each kind's cells row by row, then column by column. A cell's index is therefore row ×
 * number of columns + column, the layout that CalcTable::Cell and FindValueBeyondDoubles read.
 * ComputeFinish appends one cell to every kind per feed and radius, while ComputeFeed gives the
 * single feed kind one cell. The writers then turn the filled table into aligned text, CSV or
 * JSON; the last two always use ".".
 */
#include "app/calc_table.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/calculation.h"
#include "widget/sysutils.h"

namespace app {
namespace {

// toMicro converts a length in the unit's own length to the height unit, and is passed to every
// calculation.
struct Units {
  const char* feed;
  const char* length;
  const char* height;
  long double toMicro;
};

constexpr Units kMetric{"mm/rev", "mm", "\u00B5m", kMicrometresPerMillimetre};
constexpr Units kInch{"in/rev", "in", "\u00B5in", kMicroinchesPerInch};

std::vector<CalcResults> ResultsAsked(const CalcRequest& request, const Units& units) {
  // Solving for the feed gives a single kind, "feed", in the feed unit.
  if (request.solve != CalcSolve::Finish) return {{"feed", units.feed, {}}};
  // The order Rt, Ra, Rt exact, Rt off must match ComputeFinish's appends, which walk this vector
  // by position.
  std::vector<CalcResults> results{{"Rt", units.height, {}}};
  if (request.meanRoughness) results.push_back({"Ra", units.height, {}});
  if (request.exactArc) {
    results.push_back({"Rt exact", units.height, {}});
    results.push_back({"Rt off", "%", {}});
  }
  return results;
}

// Appends the results of one feed and radius to each of the table's results, in their order.
void ComputeFinish(const CalcRequest& request, long double feed, long double radius, long double toMicro,
                   std::vector<CalcResults>& results) {
  const long double rt = PeakToValleyHeight(feed, radius, toMicro);
  // Rt is always computed, even when the feed is above twice the radius. Ra and both exact results
  // are left empty there. With feed 0.5 and radius 0.2, 0.5 exceeds 0.4, so only the Rt cell is
  // filled.
  const bool arc = FormsArcProfile(feed, radius);
  // Each enabled result advances next once, so this function and ResultsAsked must test the same
  // flags in the same order.
  auto next = results.begin();
  (next++)->cells.push_back(rt);
  if (request.meanRoughness) {
    (next++)->cells.push_back(arc ? std::optional(MeanRoughness(feed, radius, toMicro)) : std::nullopt);
  }
  if (request.exactArc) {
    std::optional<long double> exact, off;
    if (arc) {
      exact = ExactArcHeight(feed, radius, toMicro);
      off = ArcApproximationOff(feed, radius);
    }
    (next++)->cells.push_back(exact);
    (next++)->cells.push_back(off);
  }
}

std::optional<long double> ComputeFeed(const CalcRequest& request, long double target, long double radius,
                                       long double toMicro) {
  const long double feed = request.solve == CalcSolve::FeedForPeakToValley
                               ? FeedForPeakToValley(target, radius, toMicro)
                               : FeedForMeanRoughness(target, radius, toMicro);
  // The feed is computed first and then dropped when it would exceed twice the radius, leaving the
  // cell empty.
  if (!FormsArcProfile(feed, radius)) return std::nullopt;
  return feed;
}

// An empty cell becomes empty text, which CSV writes as an empty field.
std::string Number(const std::optional<long double>& value, std::string_view separator) {
  return value ? wg::FloatToStr(*value, separator) : std::string();
}

// Terminal columns: one per code point, which is what the micro sign and the digits need.
std::size_t Columns(std::string_view text) {
  // Counts the bytes that are not UTF-8 continuation bytes (top bits 10), so the two-byte micro
  // sign counts as one column.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Named(std::string_view name, std::string_view unit) {
  return std::string(name) + " (" + std::string(unit) + ")";
}

// Only '"' and '\\' get a backslash; every other byte, the micro sign's included, is copied as is.
std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Always "." so the numbers read as JSON whatever the desktop's separator.
std::string JsonNumbers(const std::vector<long double>& values) {
  std::string out = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) out += ", ";
    out += wg::FloatToStr(values[i], ".");
  }
  return out + "]";
}

}  // namespace

// True if any kind has any empty cell. Run uses it to refuse a single result or to warn under a
// table.
bool CalcTable::HasEmptyCells() const {
  return std::any_of(results.begin(), results.end(), [](const CalcResults& r) {
    return std::any_of(r.cells.begin(), r.cells.end(), [](const auto& cell) { return !cell; });
  });
}

void ComputeCalcTable(const CalcRequest& request, CalcTable& table) {
  const Units& units = request.inch ? kInch : kMetric;
  if (request.solve == CalcSolve::Finish) {
    table.rowName = "feed";
    table.rowUnit = units.feed;
  } else {
    table.rowName = request.solve == CalcSolve::FeedForPeakToValley ? "target Rt" : "target Ra";
    table.rowUnit = units.height;
  }
  table.columnName = "radius";
  table.columnUnit = units.length;
  table.rows = request.rowValues;
  table.columns = request.radii;
  table.results = ResultsAsked(request, units);
  // Each kind gets exactly rows × columns cells from the loops below. In feed mode there is only
  // one kind.
  for (CalcResults& r : table.results) r.cells.reserve(table.rows.size() * table.columns.size());
  for (std::size_t row = 0; row < table.rows.size(); ++row) {
    for (std::size_t column = 0; column < table.columns.size(); ++column) {
      // A math error from any cell stops the whole table. It is rethrown as CalcCellError carrying
      // the cell's indices and the original message.
      try {
        if (request.solve == CalcSolve::Finish) {
          ComputeFinish(request, table.rows[row], table.columns[column], units.toMicro, table.results);
        } else {
          // Only the front kind is filled, since feed mode has just one.
          table.results.front().cells.push_back(
              ComputeFeed(request, table.rows[row], table.columns[column], units.toMicro));
        }
      } catch (const wg::EMathError& e) {
        throw CalcCellError(row, column, e.what());
      }
    }
  }
}

std::string WriteCalcSingle(const CalcTable& table, std::string_view decimalSeparator) {
  // With only Rt, the output is the bare "3.0625 µm" form. Run calls this only when no cell is
  // empty.
  if (table.results.size() == 1) {
    const CalcResults& only = table.results.front();
    return Number(only.cells.front(), decimalSeparator) + " " + only.unit + "\n";
  }
  std::string out;
  for (const CalcResults& r : table.results) {
    out += r.quantity + ": " + Number(r.cells.front(), decimalSeparator) + " " + r.unit + "\n";
  }
  return out;
}

std::string WriteCalcText(const CalcTable& table, std::string_view decimalSeparator) {
  std::string out;
  for (const CalcResults& r : table.results) {
    if (!out.empty()) out += "\n";
    out += r.quantity + " in " + r.unit + "; rows: " + table.rowName + " in " + table.rowUnit +
           ", columns: " + table.columnName + " in " + table.columnUnit + "\n";
    // The grid of texts first, header row and row labels included, then each column padded to its widest.
    const std::size_t width = table.columns.size() + 1;
    std::vector<std::string> grid;
    grid.reserve((table.rows.size() + 1) * width);
    grid.push_back(table.rowName + " \\ " + table.columnName);
    for (long double column : table.columns) grid.push_back(wg::FloatToStr(column, decimalSeparator));
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
      grid.push_back(wg::FloatToStr(table.rows[row], decimalSeparator));
      for (std::size_t column = 0; column < table.columns.size(); ++column) {
        const auto& cell = table.Cell(r, row, column);
        grid.push_back(cell ? wg::FloatToStr(*cell, decimalSeparator) : "-");
      }
    }
    std::vector<std::size_t> widths(width, 0);
    // Each column's width is its widest text, found with i % width across the header and all rows.
    for (std::size_t i = 0; i < grid.size(); ++i) widths[i % width] = std::max(widths[i % width], Columns(grid[i]));
    for (std::size_t i = 0; i < grid.size(); ++i) {
      const std::size_t column = i % width;
      if (column > 0) out += "  ";
      // Right-aligns each text. The width is at least the text's own column count, so the padding
      // never goes below zero. For example, "0.4" in a column 4 wide gets one space.
      out.append(widths[column] - Columns(grid[i]), ' ');
      out += grid[i];
      if (column + 1 == width) out += "\n";
    }
  }
  return out;
}

std::string WriteCalcCsv(const CalcTable& table) {
  std::string out = "quantity,";
  out += Named(table.rowName, table.rowUnit) + " \\ " + Named(table.columnName, table.columnUnit);
  for (long double column : table.columns) {
    out += ",";
    out += wg::FloatToStr(column, ".");
  }
  out += "\n";
  for (const CalcResults& r : table.results) {
    const std::string quantity = Named(r.quantity, r.unit);
    // Kinds are stacked one below the other: with Rt and Ra over 6 feeds there are 12 data lines,
    // each starting with the kind's name.
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
      out += quantity;
      out += ",";
      out += wg::FloatToStr(table.rows[row], ".");
      for (std::size_t column = 0; column < table.columns.size(); ++column) {
        out += ",";
        out += Number(table.Cell(r, row, column), ".");
      }
      out += "\n";
    }
  }
  return out;
}

std::string WriteCalcJson(const CalcTable& table) {
  std::string out = "{\n";
  out += "  \"rows\": {\"name\": " + JsonString(table.rowName) + ", \"unit\": " + JsonString(table.rowUnit) +
         ", \"values\": " + JsonNumbers(table.rows) + "},\n";
  out += "  \"columns\": {\"name\": " + JsonString(table.columnName) + ", \"unit\": " + JsonString(table.columnUnit) +
         ", \"values\": " + JsonNumbers(table.columns) + "},\n";
  out += "  \"tables\": [";
  for (std::size_t i = 0; i < table.results.size(); ++i) {
    const CalcResults& r = table.results[i];
    // Separators go before every entry but the first, so neither the tables nor the rows end with
    // a trailing comma.
    out += i ? ",\n" : "\n";
    out += "    {\"quantity\": " + JsonString(r.quantity) + ", \"unit\": " + JsonString(r.unit) + ", \"values\": [";
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
      out += row ? ",\n      [" : "\n      [";
      for (std::size_t column = 0; column < table.columns.size(); ++column) {
        if (column) out += ", ";
        const auto& cell = table.Cell(r, row, column);
        // An empty cell is written as JSON null.
        out += cell ? wg::FloatToStr(*cell, ".") : "null";
      }
      out += "]";
    }
    out += "\n    ]}";
  }
  out += "\n  ]\n}\n";
  return out;
}

std::optional<std::string> FindValueBeyondDoubles(const CalcTable& table) {
  // A long double can exceed DBL_MAX, as can an infinity; either would not read back as a finite
  // double.
  auto beyond = [](long double value) { return std::fabs(value) > DBL_MAX; };
  auto named = [](const std::string& name, long double value, const std::string& unit) {
    return name + " " + wg::FloatToStr(value, ".") + " " + unit;
  };
  const std::string why = " is beyond the numbers other programs read (at most " + wg::FloatToStr(DBL_MAX, ".") + ")";
  for (long double row : table.rows) {
    // Rows are checked first, then columns, then cells; the first value found is the one reported.
    if (beyond(row)) return named(table.rowName, row, table.rowUnit) + why;
  }
  for (long double column : table.columns) {
    if (beyond(column)) return named(table.columnName, column, table.columnUnit) + why;
  }
  // i / width gives the row and i % width the column, the same layout Cell uses.
  const std::size_t width = table.columns.size();
  for (const CalcResults& r : table.results) {
    for (std::size_t i = 0; i < r.cells.size(); ++i) {
      if (r.cells[i] && beyond(*r.cells[i])) {
        return named(r.quantity, *r.cells[i], r.unit) + " at " +
               named(table.rowName, table.rows[i / width], table.rowUnit) + ", " +
               named(table.columnName, table.columns[i % width], table.columnUnit) + why;
      }
    }
  }
  return std::nullopt;
}

}  // namespace app
