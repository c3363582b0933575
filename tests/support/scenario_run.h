// Runs a scenario text in-process and keeps what it printed.
#pragma once

#include <sstream>
#include <string>

#include "tools/orvessa-sim/runner.h"

namespace testing_support {

struct Outcome {
  int status;
  std::string out, err;
};

inline Outcome runScenario(const std::string& text, const std::string& file = "t.scn") {
  std::ostringstream out, err;
  simtool::Runner runner(out);
  int status = runner.run(text, file, err);
  return {status, out.str(), err.str()};
}

}  // namespace testing_support
