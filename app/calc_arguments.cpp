/*
 * Turns the words after the command into a CalcRequest. ReadCalcArguments first looks for a help
 * word, then matches each argument against boolean flags and value options, checks how they
 * combine, and hands the texts of the row option and --radius to ReadCalcValues. ReadCalcValues
 * splits one option's text into items. Plain numbers go through ReadNumber, and START:END:STEP
 * items go through AppendRange, which counts a range before building it and snaps each value to
 * how it prints. Every refusal goes through Refuse or throws directly, so each problem becomes a
 * CalcArgumentError naming the option or argument.
 */
#include "app/calc_arguments.h"

#include <cmath>
#include <optional>

#include "widget/sysutils.h"

namespace app {
namespace {

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  quoted.append(text);
  return quoted += "'";
}

// Never returns. Callers go on using a value right after a failed check, as ReadNumber does after
// each test, relying on that.
[[noreturn]] void Refuse(std::string_view option, const std::string& why) {
  throw CalcArgumentError(std::string(option) + ": " + why);
}

// "." always reads; the desktop's own separator too, so that numbers copied from its other programs read.
long double ReadNumber(std::string_view option, std::string_view text, std::string_view decimalSeparator) {
  long double value = 0;
  // "." is tried first. The desktop's separator gets a second read only when the first fails and
  // the separator differs, so with "," both forms of the same number are accepted.
  const bool read = wg::TextToFloat(text, &value, ".") ||
                    (decimalSeparator != "." && wg::TextToFloat(text, &value, decimalSeparator));
  if (!read) Refuse(option, Quoted(text) + " is not a valid floating point value");
  // Zero passes. Every number of every option is at least 0, because range starts, ends and steps
  // are read here too.
  if (value < 0) Refuse(option, Quoted(text) + " is below 0");
  return value;
}

// A value as it reads back from its general format: a range's values are the numbers their labels show, so a
// table's row gives exactly what the single result gives for the number on it.
long double AsWritten(long double value) {
  long double written = value;
  // TextToFloat's result is ignored, and written starts as the value itself. A value computed as
  // start + i × step that differs from a typed number only beyond the printed digits comes back as
  // what that printed text reads to.
  wg::TextToFloat(wg::FloatToStr(value, "."), &written, ".");
  return written;
}

// Shared by the range checks and the single-item check, so exceeding kMaxOptionValues in any way
// gives the same message.
void TooMany(std::string_view option) {
  Refuse(option, "gives more than " + std::to_string(kMaxOptionValues) + " values");
}

void AppendRange(std::string_view option, std::string_view range, std::string_view decimalSeparator,
                 std::vector<long double>& values) {
  // The caller sends only items holding a colon. The test below refuses fewer or more than two
  // colons, as in "1:2" or "1:2:3:4".
  const std::size_t first = range.find(':');
  const std::size_t second = range.find(':', first + 1);
  if (second == std::string_view::npos || range.find(':', second + 1) != std::string_view::npos) {
    Refuse(option, "a range is START:END:STEP, not " + Quoted(range));
  }
  const long double start = ReadNumber(option, range.substr(0, first), decimalSeparator);
  const long double end = ReadNumber(option, range.substr(first + 1, second - first - 1), decimalSeparator);
  const long double step = ReadNumber(option, range.substr(second + 1), decimalSeparator);
  // ReadNumber has already refused negatives, so after this test the step is above 0 and the
  // division below is defined.
  if (step == 0) Refuse(option, "the range " + Quoted(range) + " needs a step above 0");
  // A start equal to the end gives the single value end, since steps is 0 and endsOnStep holds.
  if (end < start) Refuse(option, "the range " + Quoted(range) + " ends below its start");
  // Counted before anything is made: a step of 1E-300 must not start a loop of 1E300 turns.
  const long double steps = (end - start) / step;
  // Written as a negated less-than, so any quotient that does not compare below the limit is
  // refused, not only a large finite one.
  if (!(steps < kMaxOptionValues)) TooMany(option);
  // For 0.05:0.30:0.05, steps may come out just under 5 in binary. Adding the tolerance before
  // floor still gives 5, so count is 6.
  const long double wholeSteps = std::floor(steps + kRangeEndTolerance);
  const std::size_t count = static_cast<std::size_t>(wholeSteps) + 1;
  // The cap covers the whole option, not just this range: a range of 6001 values after 6000
  // earlier ones is refused.
  if (values.size() + count > kMaxOptionValues) TooMany(option);
  // With 0:1:0.3, steps is about 3.33, so endsOnStep is false and the values are 0, 0.3, 0.6 and
  // 0.9. When it is true, the last value is end itself.
  const bool endsOnStep = steps - wholeSteps <= kRangeEndTolerance;
  for (std::size_t i = 0; i < count; ++i) {
    const bool last = i + 1 == count;
    // Each value is start + i × step rather than a running sum, so rounding does not accumulate
    // over thousands of steps.
    const long double value = AsWritten(last && endsOnStep ? end : start + static_cast<long double>(i) * step);
    // After snapping, neighbours a tiny step apart can come back equal or out of order; such a
    // range is refused instead of listing repeats. Only values within this range are compared.
    if (i > 0 && value <= values.back()) {
      Refuse(option, "the steps of " + Quoted(range) + " are too small to tell apart in 15 significant digits");
    }
    values.push_back(value);
  }
}

}  // namespace

std::vector<long double> ReadCalcValues(std::string_view option, std::string_view text,
                                        std::string_view decimalSeparator) {
  // Where the comma is the decimal separator, lists are separated by ";" as in the desktop's spreadsheets.
  const std::string_view listSeparators = decimalSeparator == "," ? ";" : ";,";
  std::vector<long double> values;
  std::size_t begin = 0;
  while (true) {
    // With a "," separator, "0,1;0,2" splits only at ";" into two items. With ".", "0.1,0.2"
    // splits at ",".
    const std::size_t end = text.find_first_of(listSeparators, begin);
    const std::string_view item = text.substr(begin, end == std::string_view::npos ? text.npos : end - begin);
    // Any colon makes the item a range, so a stray colon is refused by AppendRange's shape check.
    if (item.find(':') != std::string_view::npos) {
      AppendRange(option, item, decimalSeparator, values);
    } else {
      // Checked before each single value is added, so the cap holds across mixed numbers and
      // ranges.
      if (values.size() >= kMaxOptionValues) TooMany(option);
      values.push_back(ReadNumber(option, item, decimalSeparator));
    }
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
  return values;
}

namespace {

// text stays empty until the option appears; that is how a repeat and a missing option are told
// apart.
struct ValueOption {
  const char* name;
  std::optional<std::string> text;
};

bool IsHelp(const std::string& argument) { return argument == "--help" || argument == "-h"; }

}  // namespace

CalcRequest ReadCalcArguments(const std::vector<std::string>& arguments, std::string_view decimalSeparator) {
  CalcRequest request;
  // Help wins over everything: all arguments are scanned for it before any is read, so an unknown
  // argument beside --help still prints the usage.
  for (const std::string& argument : arguments) {
    if (IsHelp(argument)) {
      request.help = true;
      return request;
    }
  }
  ValueOption feed{"--feed", {}}, radius{"--radius", {}}, targetRt{"--target-rt", {}}, targetRa{"--target-ra", {}};
  ValueOption* valueOptions[] = {&feed, &radius, &targetRt, &targetRa};
  bool csv = false, json = false;
  struct Flag {
    const char* name;
    bool* on;
  };
  const Flag flags[] = {{"--ra", &request.meanRoughness},
                        {"--exact", &request.exactArc},
                        {"--inch", &request.inch},
                        {"--csv", &csv},
                        {"--json", &json}};
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> attached;  // --feed=0.07
    // Only "--" arguments split at the first "=". The value is everything after it, further "="
    // signs included.
    if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
      attached = name.substr(equals + 1);
      name.resize(equals);
    }
    bool known = false;
    for (const Flag& flag : flags) {
      if (name != flag.name) continue;
      // A flag written with "=", such as --csv=1, is refused.
      if (attached) Refuse(name, "takes no value");
      *flag.on = true;
      known = true;
    }
    for (ValueOption* option : valueOptions) {
      if (name != option->name) continue;
      if (option->text) Refuse(name, "is given twice");
      if (attached) {
        option->text = *attached;
      } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("--")) {
        option->text = arguments[++i];
      } else {
        Refuse(name, "needs a value");
      }
      known = true;
    }
    // Anything left unmatched is refused as typed, "=" part included. This covers a stray number
    // after a flag, as in "--inch 5".
    if (!known) throw CalcArgumentError("unknown argument " + Quoted(arguments[i]));
  }

  if (csv && json) throw CalcArgumentError("--csv and --json: choose one");
  request.format = csv ? CalcFormat::Csv : json ? CalcFormat::Json : CalcFormat::Text;
  // The bools count as 0 or 1, so asked is how many of the three row options were given.
  const int asked = feed.text.has_value() + targetRt.text.has_value() + targetRa.text.has_value();
  if (asked == 0) throw CalcArgumentError("give the feed (--feed) or a finish to keep (--target-rt or --target-ra)");
  if (asked > 1) throw CalcArgumentError("--feed, --target-rt and --target-ra: give only one");
  if (!radius.text) throw CalcArgumentError("--radius is missing: give the tool's corner radius");
  const ValueOption& rows = feed.text ? feed : targetRt.text ? targetRt : targetRa;
  // --ra and --exact only add results to the finish table, so they are refused when solving for
  // the feed.
  if (!feed.text && (request.meanRoughness || request.exactArc)) {
    throw CalcArgumentError("--ra and --exact go with --feed, not with " + std::string(rows.name));
  }
  request.solve = feed.text       ? CalcSolve::Finish
                  : targetRt.text ? CalcSolve::FeedForPeakToValley
                                  : CalcSolve::FeedForMeanRoughness;
  // The row option is read before --radius, so its errors are reported first.
  request.rowValues = ReadCalcValues(rows.name, *rows.text, decimalSeparator);
  request.radii = ReadCalcValues(radius.name, *radius.text, decimalSeparator);
  // Each side is at most 10000 values, so the product cannot overflow. For example, 1000 rows by
  // 101 radii is 101000 cells and is refused.
  if (request.rowValues.size() * request.radii.size() > kMaxTableCells) {
    throw CalcArgumentError(std::string(rows.name) + " and --radius: a table of " +
                            std::to_string(request.rowValues.size()) + " x " + std::to_string(request.radii.size()) +
                            " results is more than " + std::to_string(kMaxTableCells));
  }
  return request;
}

}  // namespace app
