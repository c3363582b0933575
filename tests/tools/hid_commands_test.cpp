// The scenario commands that attach devices and send their reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/sim/hid_devices.h"
#include "support/scenario_run.h"
#include "tools/orvessa-sim/runner.h"

namespace {

namespace fs = std::filesystem;

using testing_support::Outcome;

Outcome run(const std::string& text, const std::string& file = "t.scn") {
  return testing_support::runScenario(text, file);
}

TEST(HidCommands, AWrongDeviceLineStopsWithItsReason) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"device add pen\n", "t.scn:1: unknown device kind 'pen'\n"},
      {"device add sis\ndevice add sis\n", "t.scn:2: a device named 'sis' is already attached\n"},
      {"device add sis vid=0x10000\n", "t.scn:1: vid out of range: 0x10000\n"},
      {"device remove sis\n", "t.scn:1: no device 'sis'\n"},
      {"device add recording nowhere.hid\n", "t.scn:1: cannot read 'nowhere.hid'\n"},
      {"report 91 00\n", "t.scn:1: no device attached\n"},
      {"device add sis\nreport 9\n", "t.scn:2: bad hex '9' (whole bytes, for example 91 or 9101ff)\n"},
      {"device add sis\nreport zz\n", "t.scn:2: bad hex 'zz'\n"},
      {"device add sis\ndevice add mouse\nframe (1,2)\n", "t.scn:3: several devices attached: name one\n"},
      {"device add sis\nframe (1,2,3)\n", "t.scn:2: bad contact '(1,2,3)' ((x,y) or (x,y,w,h))\n"},
      {"device add sis\nframe (1,70000)\n", "t.scn:2: contact value out of range: 70000\n"},
      {"device add sis\nframe cc=256\n", "t.scn:2: cc out of range: 256\n"},
      {"device add sis\nframe (1,1) (1,1) (1,1) (1,1) (1,1) (1,1)\n", "t.scn:2: at most 5 contacts in a frame\n"},
      {"mouse move 1 2\n", "t.scn:1: no mouse attached (device add mouse)\n"},
      {"layout\n", "t.scn:1: layout NAME\n"},
  };
  for (const auto& c : cases) {
    Outcome r = run(c.text);
    EXPECT_EQ(r.status, 2) << c.text;
    EXPECT_EQ(r.err, c.message) << c.text;
  }
}

TEST(HidCommands, ReplayPlaysARecordingAtItsRecordedTimes) {
  fs::path dir = fs::temp_directory_path() / ("orvessa-replay-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto sis = sim::sisReport({{300, 400}}, 1);
  std::string bytes;
  for (auto b : sis) {
    char h[4];
    std::snprintf(h, sizeof h, " %02x", b);
    bytes += h;
  }
  std::ofstream(dir / "touch.hid") << "# a recorded SiS controller\nR: 2 a1 01\nN: SiS Touch\nP: usb-1\nI: 3 0457 0819\n"
                                   << "E: 10.000000 64" << bytes << "\nE: 10.250000 64" << bytes << "\n";
  // A recording that would last past the virtual clock's end is refused before its first report.
  std::ofstream(dir / "late.hid") << "R: 2 a1 01\nI: 3 0457 0819\nE: 1 64" << bytes << "\nE: 1e300 64" << bytes << "\n";
  const std::string world = "display add id=1 bounds=0,0,800,600\ndevice add recording touch.hid\nlaunch --debug\n";
  Outcome late = run(world + "replay touch late.hid\n", (dir / "t.scn").string());
  EXPECT_EQ(late.status, 2);
  EXPECT_EQ(late.err, (dir / "t.scn").string() + ":4: this would carry the virtual clock past its end (April 2293)\n");
  EXPECT_EQ(late.out.find("tip="), std::string::npos) << late.out;

  Outcome r = run(world + "wait 1s\nreplay touch touch.hid\n", (dir / "t.scn").string());
  fs::remove_all(dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "0.000 note device attached touch 0457:0819 \"SiS Touch\"\n"
            "0.000 err HID open=0 (0=ok) | Accessibilité=true\n"
            "0.000 err Écran ciblé : origine(0,0) taille 800x600\n"
            "0.000 err DEBUG : touche l'écran, j'affiche les doigts détectés.\n"
            "0.000 note feature report touch 07 02 01\n"
            "1000.000 err tip=1 cc=1 -> 1 (300,400)\n"
            "1250.000 err tip=1 cc=1 -> 1 (300,400)\n"
            "1250.000 post session mouse type=5 x=58.60805860805861 y=58.608058608058606 button=0\n");
}

}  // namespace
