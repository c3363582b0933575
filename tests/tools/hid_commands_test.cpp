// The scenario commands that attach devices and send their reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sim/hid_control.h"
#include "support/scenario_run.h"
#include "support/scratch_folder.h"
#include "tools/orvessa-sim/runner.h"

namespace {

namespace fs = std::filesystem;

using testing_support::Outcome;

Outcome run(const std::string& text, const std::string& file = "t.scn") {
  return testing_support::runScenario(text, file);
}

using testing_support::Scratch;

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
      {"device elements\n", "t.scn:1: no device attached\n"},
      {"device add sis\ndevice add mouse\ndevice elements\n", "t.scn:3: several devices attached: name one\n"},
      {"device add sis\ndevice elements pen\n", "t.scn:2: no device 'pen'\n"},
      {"device add sis\ndevice elements sis pen\n", "t.scn:2: device elements [NAME]\n"},
  };
  for (const auto& c : cases) {
    Outcome r = run(c.text);
    EXPECT_EQ(r.status, 2) << c.text;
    EXPECT_EQ(r.err, c.message) << c.text;
  }
}

// A real panel's descriptor (81 bytes), listed element by element: each line
// under the items that declare it.
TEST(HidCommands, DeviceElementsListsWhatTheDescriptorDeclares) {
  const std::string panel = std::string(ORVESSA_FIXTURE_DIR) + "/hid-recordings/datamodul-easymaxtouch_7374-1232.hid";
  Outcome r = run("device add sis\ndevice add recording " + panel + " name=panel\ndevice elements panel\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "0.000 note device attached sis 0457:0819 \"SiS HID Touch Controller\"\n"
            "0.000 note device attached panel 7374:1232 \"DATA MODUL easyMaxTouch\"\n"
            // 05 0d 09 04 a1 01: Usage Page (Digitizer), Usage (Touch Screen), Collection (Application)
            "0.000 element 1 parent=- collection 0d:04 report=0 size=0 count=0 range=0..0\n"
            // 85 01 09 22 a1 00: Report ID (1), Usage (Finger), Collection (Physical)
            "0.000 element 2 parent=1 collection 0d:22 report=0 size=0 count=0 range=0..0\n"
            // 09 42 15 00 25 01 75 01 95 01 81 02: Tip Switch, Logical 0..1, 1 bit, Input
            "0.000 element 3 parent=2 input 0d:42 report=1 size=1 count=1 range=0..1\n"
            // 09 32 81 02: In Range, Input
            "0.000 element 4 parent=2 input 0d:32 report=1 size=1 count=1 range=0..1\n"
            // 09 37 81 02: Data Valid, Input
            "0.000 element 5 parent=2 input 0d:37 report=1 size=1 count=1 range=0..1\n"
            // 25 1f 75 05 09 51 81 02: Logical Maximum (31), 5 bits, Contact Identifier, Input
            "0.000 element 6 parent=2 input 0d:51 report=1 size=5 count=1 range=0..31\n"
            // 05 01 55 0e 65 11 35 00 75 10 46 d0 07 26 ff 0f 09 30 81 02:
            //   Generic Desktop, units, 16 bits, Logical Maximum (4095), X, Input
            "0.000 element 7 parent=2 input 01:30 report=1 size=16 count=1 range=0..4095\n"
            // 46 40 06 09 31 81 02: Physical Maximum, Y, Input
            "0.000 element 8 parent=2 input 01:31 report=1 size=16 count=1 range=0..4095\n"
            // 05 0d 75 08 85 02 09 55 25 10 b1 02 c0 c0: Digitizer, 8 bits, Report ID (2),
            //   Contact Count Maximum, Logical Maximum (16), Feature, End Collection twice
            "0.000 element 9 parent=2 feature 0d:55 report=2 size=8 count=1 range=0..16\n");
}

TEST(HidCommands, DeviceElementsSaysWhereAnIncompleteDescriptorStopped) {
  struct Case {
    const char* what;
    const char* descriptor;  // a recording's R: line
    const char* listing;
  };
  const Case cases[] = {
      // 05 0d 09 04 a1 01 09 22 26 ff: Usage Page, Usage, Collection, Usage, then a
      // Logical Maximum with one of its two bytes.
      {"an item cut short", "R: 10 05 0d 09 04 a1 01 09 22 26 ff",
       "0.000 element 1 parent=- collection 0d:04 report=0 size=0 count=0 range=0..0\n"
       "0.000 note descriptor incomplete at byte 8\n"},
      // 05 0d 09 04 a1 01 09 42 75 01 95 01 81 02: a field, its collection never closed.
      {"a collection left open", "R: 14 05 0d 09 04 a1 01 09 42 75 01 95 01 81 02",
       "0.000 element 1 parent=- collection 0d:04 report=0 size=0 count=0 range=0..0\n"
       "0.000 element 2 parent=1 input 0d:42 report=0 size=1 count=1 range=0..0\n"
       "0.000 note descriptor incomplete at byte 14\n"},
  };
  Scratch scratch("elements");
  for (const auto& c : cases) {
    const std::string file = scratch.write("cut.hid", std::string(c.descriptor) + "\nN: Cut\nI: 3 1234 5678\n");
    Outcome r = run("device add recording " + file + "\ndevice elements\n");
    EXPECT_EQ(r.status, 0) << c.what << ": " << r.err;
    EXPECT_EQ(r.out, std::string("0.000 note device attached cut 1234:5678 \"Cut\"\n") + c.listing) << c.what;
  }
}

TEST(HidCommands, ReplayPlaysARecordingAtItsRecordedTimes) {
  Scratch scratch("replay");
  const fs::path& dir = scratch.dir;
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
