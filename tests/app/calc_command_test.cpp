// `tornavel calc`: its results against the main window's and values worked by hand, its tables in each format,
// and every argument it refuses with its message and status.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/calc_command.h"
#include "app/calculation.h"
#include "json_reader.h"

namespace app {
namespace {

using Arguments = std::vector<std::string>;
using test::JsonReader;
using test::JsonValue;

// Only usage errors end with this line, after the message; the calculation failures of status 1
// leave it out.
const std::string kTry = "Try 'tornavel calc --help' for its usage.\n";

// Builds the argument list shown when a case fails: each argument after a space, so {"--feed",
// "0.07"} gives " --feed 0.07", and an empty list gives "".
std::string Join(const Arguments& arguments) {
  std::string out;
  for (const std::string& a : arguments) out += " " + a;
  return out;
}

// Each case goes through RunCalc and through CalculateRoughness, the main window's own
// calculation, with the same separator; a single result must be exactly that text plus a newline,
// with status 0 and nothing on the standard error. The cases reach a zero feed, a comma separator,
// a radius of 1E-12 and a feed of 1E300.
TEST(CalcCommand, PrintsTheMainWindowsResultLineByteForByte) {
  struct Case {
    const char* feed;
    const char* radius;
    const char* separator;
  };
  for (Case c :
       {Case{"0.070", "0.20", "."}, Case{"0.100", "0.40", "."}, Case{"0.200", "0.40", "."}, Case{"0.050", "0.80", "."},
        Case{"0.000", "0.40", "."}, Case{"0.001", "99.99", "."}, Case{"0,070", "0,20", ","}, Case{"3", "1E-12", "."},
        Case{"1E300", "1", "."}, Case{"0.0001", "0.9", "."}}) {
    const CalcOutcome outcome = RunCalc({"--feed", c.feed, "--radius", c.radius}, c.separator);
    EXPECT_EQ(outcome.out, CalculateRoughness(c.feed, c.radius, c.separator) + "\n") << c.feed << " " << c.radius;
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
  }
  // The texts themselves, with both forms of the general format.
  EXPECT_EQ(RunCalc({"--feed", "0.07", "--radius", "0.2"}, ".").out, "3.0625 \u00B5m\n");
  // Small results switch to the exponent form: 0.001² / (8 x 99.99) is about 1.2501e-9 mm, which
  // is 1.25012501250125E-6 µm once multiplied by 1000.
  EXPECT_EQ(RunCalc({"--feed", "0.001", "--radius", "99.99"}, ".").out, "1.25012501250125E-6 \u00B5m\n");
  // 3² / (8 x 1E-12) is 1.125e12 mm, so 1.125E15 µm; no digits past the fourth are shown because
  // there are none.
  EXPECT_EQ(RunCalc({"--feed", "3", "--radius", "1E-12"}, ".").out, "1.125E15 \u00B5m\n");
  EXPECT_EQ(RunCalc({"--feed", "0.0001", "--radius", "0.9"}, ".").out, "1.38888888888889E-6 \u00B5m\n");
}

TEST(CalcCommand, AnswersEachRequestAsWorkedByHand) {
  struct Case {
    Arguments arguments;
    const char* separator;
    const char* out;
  };
  for (const Case& c : std::vector<Case>{
           // "." always reads, and so does the desktop's own separator.
           {{"--feed", "0.07", "--radius", "0.2"}, ",", "3,0625 \u00B5m\n"},
           {{"--feed=0,07", "--radius=0.2"}, ",", "3,0625 \u00B5m\n"},
           {{"--radius", " 0.2 ", "--feed", "+7e-2"}, ".", "3.0625 \u00B5m\n"},
           {{"--feed", "0.2", "--radius", "0.2", "--ra", "--exact"},
            ".",
            "Rt: 25 \u00B5m\nRa: 6.41500299099584 \u00B5m\nRt exact: 26.7949192431123 \u00B5m\n"
            "Rt off: -6.69872981077807 %\n"},
           {{"--feed", "0.07", "--radius", "0.2", "--ra"}, ",", "Rt: 3,0625 \u00B5m\nRa: 0,785837866396991 \u00B5m\n"},
           {{"--feed", "0.4", "--radius", "0.2", "--exact"},
            ".",
            "Rt: 100 \u00B5m\nRt exact: 200 \u00B5m\nRt off: -50 %\n"},
           {{"--feed", "0", "--radius", "0.2", "--exact"}, ".", "Rt: 0 \u00B5m\nRt exact: 0 \u00B5m\nRt off: 0 %\n"},
           {{"--target-rt", "3.0625", "--radius", "0.2"}, ".", "0.07 mm/rev\n"},
           {{"--target-rt", "0.8", "--radius", "0.4"}, ",", "0,0505964425626941 mm/rev\n"},
           {{"--target-ra", "0.8", "--radius", "0.4"}, ".", "0.0998829948069076 mm/rev\n"},
           {{"--target-rt", "0", "--radius", "0.4"}, ".", "0 mm/rev\n"},
           // 0.003 in/rev on a 1/32 in nose: 0.000009 / 0.2504 in, in micro-inches.
           {{"--feed", "0.003", "--radius", "0.0313", "--inch"}, ".", "35.9424920127796 \u00B5in\n"},
           {{"--feed", "0.003", "--radius", "0.0313", "--inch", "--ra"},
            ".",
            "Rt: 35.9424920127796 \u00B5in\nRa: 9.222847750633 \u00B5in\n"},
           {{"--target-rt", "32", "--radius", "0.0313", "--inch"}, ".", "0.00283068896207266 in/rev\n"}}) {
    // Join names the failing case, since the loop otherwise gives no sign of which one broke.
    const CalcOutcome outcome = RunCalc(c.arguments, c.separator);
    EXPECT_EQ(outcome.out, c.out) << Join(c.arguments);
    EXPECT_EQ(outcome.err, "") << Join(c.arguments);
    EXPECT_EQ(outcome.status, 0) << Join(c.arguments);
  }
}

// Round trip through the printed text: the feed printed for a target, read back as a --feed
// argument, must give the target within a relative 1e-14, so the printed digits carry enough of
// the value.
TEST(CalcCommand, TheFeedForATargetGivesTheTargetBack) {
  for (const char* target : {"0.4", "0.8", "1.6", "3.2", "6.3", "12.5"}) {
    for (const char* radius : {"0.2", "0.4", "0.8", "1.2"}) {
      CalcOutcome feed = RunCalc({"--target-rt", target, "--radius", radius}, ".");
      ASSERT_EQ(feed.status, 0) << feed.err;
      // The feed is the text before the first space, which drops the unit " mm/rev" and the
      // newline.
      const std::string feedText = feed.out.substr(0, feed.out.find(' '));
      const std::string back = RunCalc({"--feed", feedText, "--radius", radius}, ".").out;
      EXPECT_NEAR(std::stod(back), std::stod(target), std::stod(target) * 1e-14) << target << " on " << radius;

      feed = RunCalc({"--target-ra", target, "--radius", radius}, ".");
      const std::string raBack =
          RunCalc({"--feed", feed.out.substr(0, feed.out.find(' ')), "--radius", radius, "--ra"}, ".").out;
      // std::stod reads the number after "Ra: " and stops at the space before the unit.
      EXPECT_NEAR(std::stod(raBack.substr(raBack.find("Ra: ") + 4)), std::stod(target), std::stod(target) * 1e-14);
    }
  }
}

TEST(CalcCommand, ATextTableIsAlignedForATerminal) {
  const CalcOutcome outcome = RunCalc({"--feed", "0.05:0.15:0.05", "--radius", "0.4,0.8"}, ".");
  EXPECT_EQ(outcome.out,
            "Rt in \u00B5m; rows: feed in mm/rev, columns: radius in mm\n"
            "feed \\ radius      0.4       0.8\n"
            "         0.05  0.78125  0.390625\n"
            "          0.1    3.125    1.5625\n"
            "         0.15  7.03125  3.515625\n");
  // In the comma table the exact height and the offset show "-" for the feed 0.5, above twice the
  // radius 0.2.
  EXPECT_EQ(outcome.status, 0);
  // A block per result, with the desktop's separator; under a comma, lists are separated by ";".
  EXPECT_EQ(RunCalc({"--feed", "0,2;0,5", "--radius", "0,2", "--exact"}, ",").out,
            "Rt in \u00B5m; rows: feed in mm/rev, columns: radius in mm\n"
            "feed \\ radius     0,2\n"
            "          0,2      25\n"
            "          0,5  156,25\n"
            "\n"
            "Rt exact in \u00B5m; rows: feed in mm/rev, columns: radius in mm\n"
            "feed \\ radius               0,2\n"
            "          0,2  26,7949192431123\n"
            "          0,5                 -\n"
            "\n"
            "Rt off in %; rows: feed in mm/rev, columns: radius in mm\n"
            "feed \\ radius                0,2\n"
            "          0,2  -6,69872981077807\n"
            "          0,5                  -\n");
}

// The CSV header holds the quantity, the corner label and the radii; each row holds the quantity,
// the feed and one cell per radius. Each cell must match the single-result text without its unit.
TEST(CalcCommand, ARangeEndsOnItsEndAndItsRowsAreTheSingleResults) {
  const CalcOutcome table = RunCalc({"--feed", "0.05:0.30:0.05", "--radius", "0.2,0.4,0.8", "--csv"}, ".");
  ASSERT_EQ(table.status, 0) << table.err;
  std::vector<std::vector<std::string>> lines;
  std::size_t start = 0;
  // Splits the output at each newline; text after the last newline would be dropped, and the
  // output always ends with one.
  for (std::size_t end; (end = table.out.find('\n', start)) != std::string::npos; start = end + 1) {
    std::vector<std::string> cells;
    // The appended comma ends the last field like the others, so "a,b" splits into {"a", "b"}.
    std::string line = table.out.substr(start, end - start) + ",";
    for (std::size_t c = 0, comma; (comma = line.find(',', c)) != std::string::npos; c = comma + 1) {
      cells.push_back(line.substr(c, comma - c));
    }
    lines.push_back(cells);
  }
  // The range reaches its end despite steps in floating point: 0.05, 0.1, 0.15, 0.2, 0.25 and 0.3.
  ASSERT_EQ(lines.size(), 7u);  // the header and six feeds: 0.05 to 0.3
  EXPECT_EQ(lines[0], (std::vector<std::string>{"quantity", "feed (mm/rev) \\ radius (mm)", "0.2", "0.4", "0.8"}));
  std::vector<std::string> feeds;
  for (std::size_t row = 1; row < lines.size(); ++row) {
    ASSERT_EQ(lines[row].size(), 5u);
    EXPECT_EQ(lines[row][0], "Rt (\u00B5m)");
    feeds.push_back(lines[row][1]);
    for (std::size_t column = 2; column < 5; ++column) {
      const std::string single = RunCalc({"--feed", lines[row][1], "--radius", lines[0][column]}, ".").out;
      EXPECT_EQ(lines[row][column] + " \u00B5m\n", single) << lines[row][1] << " " << lines[0][column];
    }
  }
  EXPECT_EQ(feeds, (std::vector<std::string>{"0.05", "0.1", "0.15", "0.2", "0.25", "0.3"}));
  EXPECT_EQ(lines[6][2], "56.25");  // 0.09 / 1.6 x 1000
  // An end between two steps is not reached; a list may join ranges and values.
  EXPECT_EQ(
      RunCalc({"--feed", "0.1:0.35:0.1", "--radius", "1", "--csv"}, ".").out,
      "quantity,feed (mm/rev) \\ radius (mm),1\nRt (\u00B5m),0.1,1.25\nRt (\u00B5m),0.2,5\nRt (\u00B5m),0.3,11.25\n");
  // A range whose start equals its end gives one value, joined here with 2: 0.1² / 3.2 x 1000 =
  // 3.125 and 0.01 / 16 x 1000 = 0.625.
  EXPECT_EQ(RunCalc({"--feed", "0.1", "--radius", "0.4:0.4:0.1,2", "--csv"}, ".").out,
            "quantity,feed (mm/rev) \\ radius (mm),0.4,2\nRt (\u00B5m),0.1,3.125,0.625\n");
}

// Under the "," separator the lists are split by ";". The JSON holds a "rows" and a "columns"
// object with name, unit and values, then one table per quantity in the order Rt, Ra, Rt exact, Rt
// off. Each table has one array per feed with one entry per radius.
TEST(CalcCommand, TheJsonTableReadsBack) {
  const CalcOutcome outcome = RunCalc({"--feed", "0.001;0.2;0.5", "--radius", "0.2;99.99", "--ra", "--exact", "--json"},
                                      ",");
  ASSERT_EQ(outcome.status, 0);
  std::optional<JsonValue> json = JsonReader::Read(outcome.out);
  ASSERT_TRUE(json) << outcome.out;
  const JsonValue& rows = (*json)["rows"];
  EXPECT_EQ(rows["name"].text, "feed");
  EXPECT_EQ(rows["unit"].text, "mm/rev");
  EXPECT_EQ(rows["values"].items.size(), 3u);
  EXPECT_EQ(rows["values"][2].number, 0.5);
  EXPECT_EQ((*json)["columns"]["name"].text, "radius");
  EXPECT_EQ((*json)["columns"]["values"][1].number, 99.99);
  const JsonValue& tables = (*json)["tables"];
  ASSERT_EQ(tables.items.size(), 4u);
  const char* quantities[] = {"Rt", "Ra", "Rt exact", "Rt off"};
  const char* units[] = {"\u00B5m", "\u00B5m", "\u00B5m", "%"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(tables[i]["quantity"].text, quantities[i]);
    EXPECT_EQ(tables[i]["unit"].text, units[i]);
    ASSERT_EQ(tables[i]["values"].items.size(), 3u);
    for (const JsonValue& row : tables[i]["values"].items) EXPECT_EQ(row.items.size(), 2u);
  }
  // Numbers always with "." and in the general format; null where the arc does not form the profile.
  EXPECT_EQ(tables[0]["values"][0][1].text, "1.25012501250125E-6");
  EXPECT_EQ(tables[0]["values"][2][0].text, "156.25");
  EXPECT_EQ(tables[1]["values"][1][0].text, "6.41500299099584");
  // Feed 0.5 on radius 0.2 passes twice the radius, so Ra and the exact height are null, while on
  // 99.99 the offset is still a number.
  EXPECT_EQ(tables[1]["values"][2][0].kind, JsonValue::Kind::Null);
  EXPECT_EQ(tables[2]["values"][2][0].kind, JsonValue::Kind::Null);
  // For the small feed the exact arc differs from Rt only from the twelfth significant digit on.
  EXPECT_EQ(tables[2]["values"][0][1].text, "1.25012501250906E-6");
  EXPECT_EQ(tables[3]["values"][1][0].text, "-6.69872981077807");
  EXPECT_EQ(tables[3]["values"][2][1].kind, JsonValue::Kind::Number);
  // The empty cells are told about on the standard error.
  EXPECT_EQ(outcome.err,
            "tornavel calc: cells are left empty where the feed is above twice the radius: the nose radius alone no "
            "longer forms the profile there.\n");
  // The reverse as a table: rows are the targets, cells the feeds.
  json = JsonReader::Read(RunCalc({"--target-rt", "0.8,3.2,400", "--radius", "0.4", "--inch", "--json"}, ".").out);
  ASSERT_TRUE(json);
  EXPECT_EQ((*json)["rows"]["name"].text, "target Rt");
  EXPECT_EQ((*json)["rows"]["unit"].text, "\u00B5in");
  EXPECT_EQ((*json)["tables"][0]["quantity"].text, "feed");
  EXPECT_EQ((*json)["tables"][0]["unit"].text, "in/rev");
  // A reverse in inches takes the target in micro-inches: √(8 x 0.4 x 3.2 / 1e6) = 0.0032 in/rev,
  // and for 400 µin the root of 0.00128 gives 0.0357770876399966.
  EXPECT_NEAR((*json)["tables"][0]["values"][1][0].number, std::sqrt(8 * 0.4 * 3.2 / 1e6), 1e-16);
  EXPECT_EQ((*json)["tables"][0]["values"][2][0].text, "0.0357770876399966");
}

// The reader refuses a trailing comma, a missing colon, INF and NAN, a bare dot, a leading zero,
// trailing text, an exponent without digits and a repeated key. So a successful read in the JSON
// test shows the command printed strict JSON.
TEST(CalcCommand, TheTestsJsonReaderTakesOnlyJson) {
  EXPECT_TRUE(JsonReader::Read(R"({"a": [1E-6, -0.5, 0, null, true, "x\"y"]})"));
  for (const char* bad :
       {"", "[1,]", "{\"a\" 1}", "[INF]", "[NAN]", "[1.]", "[.5]", "[01]", "{\"a\":1}x", "[1E]", "{\"a\":1,\"a\":2}"}) {
    EXPECT_FALSE(JsonReader::Read(bad)) << bad;
  }
}

// Each refusal gives status 2, nothing on the standard output, and "tornavel calc: " with the
// message, a full stop and kTry. Under "," the text "0.2,0.4" is one value, not a list. A value
// starting with "--" counts as missing. A list is refused above 10000 values and a table above
// 100000 cells, before any result is worked. For example, 0:1:0.0001 gives 10001 values, and the
// two joined halves give 5001 + 5001.
TEST(CalcCommand, RefusesEachBadArgumentWithItsMessage) {
  struct Case {
    Arguments arguments;
    const char* separator;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {{}, ".", "give the feed (--feed) or a finish to keep (--target-rt or --target-ra)"},
           {{"--feed", "0.07"}, ".", "--radius is missing: give the tool's corner radius"},
           {{"--feed", "abc", "--radius", "0.2"}, ".", "--feed: 'abc' is not a valid floating point value"},
           {{"--feed", "0.07", "--radius", "0.2,"}, ".", "--radius: '' is not a valid floating point value"},
           {{"--feed", "0.07", "--radius", "0.2,0.4"}, ",", "--radius: '0.2,0.4' is not a valid floating point value"},
           {{"--feed", "", "--radius", "0.2"}, ".", "--feed: '' is not a valid floating point value"},
           {{"--feed", "inf", "--radius", "0.2"}, ".", "--feed: 'inf' is not a valid floating point value"},
           {{"--feed", "nan", "--radius", "0.2"}, ".", "--feed: 'nan' is not a valid floating point value"},
           {{"--feed", "1e5000", "--radius", "0.2"}, ".", "--feed: '1e5000' is not a valid floating point value"},
           {{"--feed", "0.07", "--radius", "-0.2"}, ".", "--radius: '-0.2' is below 0"},
           {{"--target-rt", "-1", "--radius", "0.2"}, ".", "--target-rt: '-1' is below 0"},
           {{"--feed"}, ".", "--feed: needs a value"},
           {{"--feed", "--radius", "0.2"}, ".", "--feed: needs a value"},
           {{"--feed", "0.07", "--feed", "0.1", "--radius", "0.2"}, ".", "--feed: is given twice"},
           {{"--feed", "0.07", "--radius", "0.2", "--frob"}, ".", "unknown argument '--frob'"},
           {{"0.07", "0.2"}, ".", "unknown argument '0.07'"},
           {{"--feed", "0.07", "--radius", "0.2", "--inch=yes"}, ".", "--inch: takes no value"},
           {{"--feed", "0.07", "--radius", "0.2", "--csv", "--json"}, ".", "--csv and --json: choose one"},
           {{"--feed", "0.07", "--target-rt", "1", "--radius", "0.2"},
            ".",
            "--feed, --target-rt and --target-ra: give only one"},
           {{"--target-ra", "1", "--radius", "0.2", "--exact"},
            ".",
            "--ra and --exact go with --feed, not with --target-ra"},
           {{"--feed", "0.05:0.30", "--radius", "0.2"}, ".", "--feed: a range is START:END:STEP, not '0.05:0.30'"},
           {{"--feed", "0.05:0.3:0.05:1", "--radius", "0.2"},
            ".",
            "--feed: a range is START:END:STEP, not '0.05:0.3:0.05:1'"},
           {{"--feed", "0.05:0.30:0", "--radius", "0.2"}, ".", "--feed: the range '0.05:0.30:0' needs a step above 0"},
           {{"--feed", "0.3:0.05:0.05", "--radius", "0.2"},
            ".",
            "--feed: the range '0.3:0.05:0.05' ends below its start"},
           {{"--feed", "0.05:x:0.05", "--radius", "0.2"}, ".", "--feed: 'x' is not a valid floating point value"},
           // Absurd ranges are counted, not run.
           {{"--feed", "0:1:1e-300", "--radius", "0.2"}, ".", "--feed: gives more than 10000 values"},
           {{"--feed", "0:1e4000:1e-4000", "--radius", "0.2"}, ".", "--feed: gives more than 10000 values"},
           {{"--feed", "0:1:0.0001", "--radius", "0.2"}, ".", "--feed: gives more than 10000 values"},
           {{"--feed", "0:0.5:0.0001,0.5:1:0.0001", "--radius", "0.2"}, ".", "--feed: gives more than 10000 values"},
           {{"--feed", "0:0.9999:0.0001", "--radius", "0.1:1.1:0.1"},
            ".",
            "--feed and --radius: a table of 10000 x 11 results is more than 100000"},
           {{"--feed", "1:1.00000000000000001:1e-18", "--radius", "0.2"},
            ".",
            "--feed: the steps of '1:1.00000000000000001:1e-18' are too small to tell apart in 15 significant "
            "digits"}}) {
    // Every case runs under its own separator, since the lists and the messages depend on it.
    const CalcOutcome outcome = RunCalc(c.arguments, c.separator);
    EXPECT_EQ(outcome.status, 2) << Join(c.arguments);
    EXPECT_EQ(outcome.out, "") << Join(c.arguments);
    EXPECT_EQ(outcome.err, "tornavel calc: " + std::string(c.message) + ".\n" + kTry) << Join(c.arguments);
  }
}

// Calculation failures give status 1, with no usage line and no output at all. In a table the
// message names the cell's feed and radius. Target Rt 300 µm on 0.2 mm needs √(8 x 0.2 x 0.3),
// about 0.69 mm/rev, above 0.4. CSV and JSON refuse values past the double limit: 1E300² / 8 x
// 1000 = 1.25E602 µm.
TEST(CalcCommand, GivesNoResultForTheMainWindowsErrorsAndOutsideTheProfile) {
  struct Case {
    Arguments arguments;
    const char* message;
  };
  for (const Case& c : std::vector<Case>{
           {{"--feed", "0.07", "--radius", "0"}, "Floating point division by zero"},
           {{"--feed", "0", "--radius", "0"}, "Invalid floating point operation"},
           {{"--feed", "1e4000", "--radius", "1e-4000"}, "Floating point overflow"},
           {{"--feed", "0.07", "--radius", "0", "--ra"}, "Floating point division by zero"},
           {{"--target-rt", "1e4000", "--radius", "1e4000"}, "Floating point overflow"},
           {{"--feed", "0.05,0.1", "--radius", "0.4,0", "--csv"},
            "feed 0.05 mm/rev, radius 0 mm: Floating point division by zero"},
           {{"--feed", "0:0.1:0.05", "--radius", "0", "--inch"},
            "feed 0 in/rev, radius 0 in: Invalid floating point operation"},
           {{"--feed", "0.5", "--radius", "0.2", "--ra"},
            "a feed of 0.5 mm/rev is above twice the radius 0.2 mm: the nose radius alone no longer forms the "
            "profile, so it has no Ra or exact arc height"},
           {{"--target-rt", "300", "--radius", "0.2"},
            "a target Rt of 300 \u00B5m needs a feed above twice the radius 0.2 mm: the nose radius alone no longer "
            "forms the profile"},
           // Other programs read doubles: a larger number would reach them as infinity.
           {{"--feed", "1e300,1", "--radius", "1", "--csv"},
            "Rt 1.25E602 \u00B5m at feed 1E300 mm/rev, radius 1 mm is beyond the numbers other programs read (at "
            "most 1.79769313486232E308)"},
           {{"--feed", "1", "--radius", "1e400", "--json"},
            "radius 1E400 mm is beyond the numbers other programs read (at most 1.79769313486232E308)"}}) {
    // These cases all use the "." separator; only the radius and feed values differ.
    const CalcOutcome outcome = RunCalc(c.arguments, ".");
    EXPECT_EQ(outcome.status, 1) << Join(c.arguments);
    EXPECT_EQ(outcome.out, "") << Join(c.arguments);
    EXPECT_EQ(outcome.err, "tornavel calc: " + std::string(c.message) + ".\n") << Join(c.arguments);
  }
  // Past twice the radius, the main window's own result still stands.
  EXPECT_EQ(RunCalc({"--feed", "0.5", "--radius", "0.2"}, ".").out, "156.25 \u00B5m\n");
  // And a text table takes any size a long double holds.
  EXPECT_EQ(RunCalc({"--feed", "1e300,1", "--radius", "1"}, ".").status, 0);
}

// --help and -h print the usage with status 0 wherever they stand, even after a value that would
// be refused.
TEST(CalcCommand, HelpPrintsTheUsage) {
  for (const Arguments& arguments : {Arguments{"--help"}, Arguments{"--feed", "x", "-h"}}) {
    const CalcOutcome outcome = RunCalc(arguments, ".");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, CalcUsage());
    EXPECT_EQ(outcome.err, "");
  }
  // rfind with position 0 matches only at the start, so this checks that the usage begins with the
  // line shown.
  EXPECT_EQ(CalcUsage().rfind("Usage: tornavel calc --feed F --radius R", 0), 0u);
  EXPECT_NE(CalcUsage().find("tornavel calc --feed 0.07 --radius 0.2 "), std::string::npos);
}

}  // namespace
}  // namespace app
