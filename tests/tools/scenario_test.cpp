// Every scenario with an expected output file must print exactly that output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/hid.h"
#include "platform/sim/events_control.h"
#include "platform/sim/system_control.h"
#include "support/scenario_run.h"
#include "tools/orvessa-sim/runner.h"
#include "support/test_name.h"

namespace {

namespace fs = std::filesystem;

// Runs scenario texts in this process through testing_support::runScenario and compares the
// returned status and text with exact expectations. The scenarios folder is searched when the
// tests are registered: a .scn with an .out beside it becomes one ScenarioTest. The other tests
// hold their scenarios inline; there a wrong line must give status 2 and a message with file name,
// line and reason. Some also look at the simulator's own state, which can still be read after the
// run.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Errors are put behind the output, so an unexpected message shows up in the comparison as well as
// in the failure text.
std::string runScenarioFile(const fs::path& file, int* status) {
  auto r = testing_support::runScenario(readAll(file), file.string());
  *status = r.status;
  return r.out + r.err;
}

class ScenarioTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ScenarioTest, PrintsItsExpectedOutput) {
  fs::path scn = fs::path(ORVESSA_SOURCE_DIR) / "scenarios" / (GetParam() + ".scn");
  fs::path expected = scn;
  expected.replace_extension(".out");
  int status = 0;
  std::string got = runScenarioFile(scn, &status);
  EXPECT_EQ(status, 0) << got;
  // Compared byte for byte. readAll gives an empty text for a file it cannot open, so the list
  // below takes in only scenarios whose .out exists.
  EXPECT_EQ(got, readAll(expected));
}

std::vector<std::string> scenariosWithExpectedOutput() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::path(ORVESSA_SOURCE_DIR) / "scenarios"))
    if (e.path().extension() == ".scn" && fs::exists(fs::path(e.path()).replace_extension(".out")))
      names.push_back(e.path().stem().string());
  // A directory is listed in no particular order; sorting keeps the order of the tests stable.
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioTest, ::testing::ValuesIn(scenariosWithExpectedOutput()),
                         [](const auto& p) { return testing_support::testName(p.param); });

TEST(ScenarioErrors, AWrongLineStopsWithTheFileLineAndReason) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"wait 2s\nfly away\n", "t.scn:2: unknown command 'fly'\n"},
      {"wait soon\n", "t.scn:1: bad duration 'soon' (for example 16ms or 2s)\n"},
      {"display add id=1\n", "t.scn:1: missing bounds=\n"},
      {"display add id=1 bounds=0,0,10\n", "t.scn:1: bad bounds '0,0,10' (X,Y,W,H)\n"},
      {"display add id=1 bounds=0,0,10,10 colour=red\n", "t.scn:1: unknown option colour=\n"},
      {"permission camera on\n", "t.scn:1: unknown permission 'camera'\n"},
      {"permission accessibility undecided\n",
       "t.scn:1: permission input-monitoring on|off|undecided | permission accessibility on|off\n"},
      {"defaults write k -float fast\n", "t.scn:1: bad number 'fast'\n"},
      {"launch\nlaunch\n", "t.scn:2: the program is already running\n"},
      {"display add name=\"open\n", "t.scn:1: unterminated quote\n"},
      {"layout\n", "t.scn:1: layout NAME\n"},
      {"app add a \"A\"\n", "t.scn:1: missing pid=\n"},
      {"app add a \"A\" pid=0\n", "t.scn:1: pid out of range: 0\n"},
      {"app add a \"A\" pid=5 layer=2\n", "t.scn:1: layer= needs window=\n"},
      {"app add a \"A\" pid=5\napp add b \"B\" pid=5\n", "t.scn:2: pid 5 is taken\n"},
      {"app add a \"A\" pid=5 window=1,2,3\n", "t.scn:1: bad bounds '1,2,3' (X,Y,W,H)\n"},
      {"app activate nobody\n", "t.scn:1: no application nobody\n"},
      {"setup\n", "t.scn:1: the program is not running\n"},
      {"launch --debug\nsetup now\n", "t.scn:2: setup\n"},
      {"app launch a\n", "t.scn:1: app add ID \"NAME\" pid=N [window=X,Y,W,H [layer=N]] | app activate ID\n"},
      {"update check\n", "t.scn:1: the program is not running\n"},
      {"launch --debug\nupdate install\n", "t.scn:2: update check|download\n"},
      {"update-server loud\n", "t.scn:1: update-server reply FILE|\"TEXT\" [status=N] | silent | off | untrusted\n"},
      {"update-server silent now\n", "t.scn:1: update-server reply FILE|\"TEXT\" [status=N] | silent | off | untrusted\n"},
      {"update-server reply x status=99\n", "t.scn:1: status out of range: 99\n"},
  };
  for (const auto& c : cases) {
    auto r = testing_support::runScenario(c.text);
    EXPECT_EQ(r.status, 2) << c.text;
    EXPECT_EQ(r.err, c.message) << c.text;
  }
}

// The application added under the program's identifier plays the other copy. The second launch is
// accepted because the first has ended, and its note reads 1000.000 because times are printed in
// milliseconds and the wait moved the virtual clock by 1 s.
TEST(ScenarioRunner, EachEndOfTheProgramIsANoteAndItMayBeLaunchedAgain) {
  // Another running copy ends the start-up at once, every time.
  auto r = testing_support::runScenario(
      "app add com.orvessa.gestures \"Orvessa\" pid=99999\n"
      "launch --debug\n"
      "wait 1s\n"
      "launch --debug\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "0.000 note exit 0\n1000.000 note exit 0\n");
}

// A long run holds no more than a short one: what is printed is not kept as well.
TEST(ScenarioRunner, EveryEventAndLineIsPrintedAndNoneIsKept) {
  auto r = testing_support::runScenario(
      "display add id=1 bounds=0,0,1920,1080 main\n"
      "device add sis\n"
      "launch --debug\n"
      "tap 100 100\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" err tip=1 cc=1 -> 1 (100,100)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" post session mouse type=1 "), std::string::npos) << r.out;
  // The two searches above show that an event and a line did occur; without them these empty lists
  // would prove nothing.
  EXPECT_TRUE(sim::postedEvents().empty());
  EXPECT_TRUE(sim::stderrLines().empty());
}

TEST(ScenarioRunner, InputMonitoringIsGrantedDeniedOrNotYetDecided) {
  // The last row goes through undecided first, so the grant has to replace an earlier answer and
  // cannot pass as a starting value.
  const std::pair<const char*, hid::AccessType> cases[] = {
      {"permission input-monitoring off\n", hid::kIOHIDAccessTypeDenied},
      {"permission input-monitoring undecided\n", hid::kIOHIDAccessTypeUnknown},
      {"permission input-monitoring undecided\npermission input-monitoring on\n", hid::kIOHIDAccessTypeGranted},
  };
  for (const auto& [text, access] : cases) {
    auto r = testing_support::runScenario(text);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(hid::checkAccess(hid::kIOHIDRequestTypeListenEvent), access) << text;
  }
}

TEST(ScenarioErrors, NumbersWithTwoSignsAndTimesPastTheClocksEndAreWrongLines) {
  struct Case {
    const char* text;
    // A std::string, since some messages are joined with pastTheEnd at run time and a pointer into
    // such a temporary would dangle.
    std::string message;
  };
  // The virtual clock starts in 2026 and counts int64 nanoseconds since 2001.
  const std::string pastTheEnd = "this would carry the virtual clock past its end (April 2293)\n";
  // 2^63 fits int64 only as a negative number, so without the minus it does not read as a number
  // at all. For the clock, int64 nanoseconds reach 9223372036 whole seconds; the start of 2026 is
  // second 788918400, so a wait of 8434453636 s lands exactly there and one more second is too
  // far. Of three waits of 3000000000 s, two reach 6788918400 and the third would need 9788918400.
  const Case cases[] = {
      {"display remove id=--9223372036854775808\n", "t.scn:1: bad display id '--9223372036854775808'\n"},
      {"display remove id=--5\n", "t.scn:1: bad display id '--5'\n"},
      {"display remove id=0x-5\n", "t.scn:1: bad display id '0x-5'\n"},
      {"display remove id=-0x-5\n", "t.scn:1: bad display id '-0x-5'\n"},
      {"display remove id=-\n", "t.scn:1: bad display id '-'\n"},
      // The lowest value reads as a number, and is then out of range for an id.
      {"display remove id=-9223372036854775808\n", "t.scn:1: display id out of range: -9223372036854775808\n"},
      {"display remove id=9223372036854775808\n", "t.scn:1: bad display id '9223372036854775808'\n"},
      {"defaults write k -float +-5\n", "t.scn:1: bad number '+-5'\n"},
      {"defaults write k -float ++5\n", "t.scn:1: bad number '++5'\n"},
      {"wait 1e300s\n", "t.scn:1: " + pastTheEnd},
      {"wait 3000000000s\nwait 3000000000s\nwait 3000000000s\n", "t.scn:3: " + pastTheEnd},
      // Up to the clock's last second, and not one more.
      {"wait 8434453636s\nwait 1s\n", "t.scn:2: " + pastTheEnd},
  };
  for (const auto& c : cases) {
    auto r = testing_support::runScenario(c.text);
    EXPECT_EQ(r.status, 2) << c.text;
    EXPECT_EQ(r.err, c.message) << c.text;
  }
}

}  // namespace
