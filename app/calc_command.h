#pragma once
// `tornavel calc`: the window's calculation on the command line, for spreadsheets, post-processors and shop-floor
// scripts. It needs no display and starts no skin: the program hands over to it before anything else is made.
#include <string>
#include <string_view>
#include <vector>

namespace app {

// What the command printed and how it ended: 0 done, 1 no result (a calculation error, a feed above twice the
// radius, results other programs cannot read, output that could not be written), 2 arguments that do not read.
struct CalcOutcome {
  int status = 0;
  std::string out;  // the standard output
  std::string err;  // the standard error
};

// Runs the command on the arguments after "calc", with the desktop's decimal separator.
CalcOutcome RunCalc(const std::vector<std::string>& arguments, std::string_view decimalSeparator);

// The command's usage, as `tornavel calc --help` prints it.
std::string CalcUsage();

// The command as the program runs it: the desktop's separator, the standard output and error. Answers the exit
// status.
int RunCalcCommand(const std::vector<std::string>& arguments);

}  // namespace app
