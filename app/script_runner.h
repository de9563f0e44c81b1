#pragma once
// Runs the program on the headless desktop from a script, one step per line (see RunScript for the steps).
#include <iosfwd>
#include <string>

namespace app {

class Program;

// Runs the steps of a script against the running program; answers the exit code: 0 when every step passed,
// 1 at the first failed expectation or unknown step (reported on err with its line number).
int RunScript(Program& program, const std::string& script, std::ostream& out, std::ostream& err);
int RunScriptFile(Program& program, const std::string& path);

}  // namespace app
