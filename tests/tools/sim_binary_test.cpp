// The orvessa-sim executable itself, as a person runs it: a scenario that draws ends
// with status 0, its expected output and nothing on standard error, also in the
// sanitizer build (the font caches are no leak report there).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/scratch_folder.h"

namespace {

std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SimBinary, AScenarioThatDrawsEndsCleanly) {
  testing_support::Scratch scratch("sim-binary");
  const std::filesystem::path scenario = std::filesystem::path(ORVESSA_SOURCE_DIR) / "scenarios" / "status-menu.scn";
  const std::string out = (scratch.dir / "out").string(), err = (scratch.dir / "err").string();
  const std::string command = "ORVESSA_SIM_OUTPUT='" + scratch.dir.string() + "' '" ORVESSA_SIM_BIN "' '" +
                              scenario.string() + "' > '" + out + "' 2> '" + err + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << readAll(err);
  EXPECT_EQ(readAll(err), "");
  EXPECT_EQ(readAll(out), readAll(std::filesystem::path(scenario).replace_extension(".out")));
}

}  // namespace
