// The scenario commands of the application form that print what the program shows:
// the status menu, and the update server's reply read from a file.
#include <gtest/gtest.h>

#include "support/scenario_run.h"
#include "support/scratch_folder.h"

namespace {

// A version holding a line feed stays on its observation's line, in the update
// note and in the status menu's update item; the reply comes from a file named by
// its absolute path.
TEST(AppCommands, ALineFeedInAVersionIsWrittenBackslashN) {
  testing_support::Scratch scratch("update-reply");
  const std::string reply =
      scratch.write("latest.json", R"({"version": "2.0\nbeta", "url": "https://update.orvessa.com/b.dmg"})");
  auto r = testing_support::runScenario(
      "display add id=1 name=\"Built-in\" bounds=0,0,1512,982 builtin main\n"
      "defaults write lang -string en\n"
      "launch\n"
      "update-server reply " + reply + "\n"
      "update check\n"
      "menu\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" note update status= available=true latest=2.0\\nbeta\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" menu 2 \"⬆ Update available (v2.0\\nbeta)\" image=arrow.down.circle\n"), std::string::npos)
      << r.out;
}

}  // namespace
