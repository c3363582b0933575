// The Hardware tab lists the attached devices from a scan made when it comes on
// screen (never at a redraw), marks the devices whose ids are stored, copies a
// device's ids, and writes its free-text fields as typed.
#include <gtest/gtest.h>

#include <set>

#include "platform/sim/hid_control.h"
#include "settings/hardware_tab.h"
#include "support/settings_fixture.h"

namespace {

using namespace orvessa;
using testing_support::SettingsWindowTest;

sim::HidDeviceSpec device(std::string name, std::optional<std::string> product, std::optional<std::int64_t> vid,
                          std::optional<std::int64_t> pid, std::optional<std::int64_t> page = std::nullopt,
                          std::optional<std::int64_t> usage = std::nullopt) {
  // Starts from a complete multitouch digitizer and overwrites name, product, ids and primary
  // usage. An argument left out clears the template's value instead of keeping it, which is how a
  // device without a product or ids is made.
  sim::HidDeviceSpec d = sim::multitouchDigitizer();
  d.name = std::move(name);
  d.product = std::move(product);
  d.vendorID = vid;
  d.productID = pid;
  d.primaryUsagePage = page;
  d.primaryUsage = usage;
  return d;
}

class HardwareTabTest : public SettingsWindowTest {
 protected:
  // Each listed device: its name, its ids line and its button.
  std::vector<std::string> listed() {
    std::vector<std::string> out;
    auto all = shown();
    // A row is three controls in a run: name, ids line, button. The role is tested as well because
    // the entry field "VID (hex, ex : 0457)" starts with the same letters but is a textField.
    // Writing i + 2 < size keeps the look-ahead in range and also works for a list shorter than
    // three, where size - 2 would wrap around.
    for (std::size_t i = 0; i + 2 < all.size(); ++i)
      if (all[i + 1].role == "text" && all[i + 1].label.starts_with("VID ") && all[i + 2].role == "button")
        out.push_back(all[i].label + " | " + all[i + 1].label + " | " + all[i + 2].label +
                      (all[i + 2].enabled ? "" : " (disabled)"));
    return out;
  }
  // The copies come in screen order, so front() and at() name a row by its position.
  std::vector<ns::AccessibilityElement> buttons(const std::string& label) {
    std::vector<ns::AccessibilityElement> out;
    for (auto& c : shown())
      if (c.role == "button" && c.label == label) out.push_back(c);
    return out;
  }
  void typeInto(const std::string& field, const std::string& text) {
    control(field, "textField").type(text);
    // The field writes to the store, and the redraw that follows has to be done before the rows
    // are read again.
    sim::runPending();
  }
};

TEST_F(HardwareTabTest, EachDeviceShowsItsSymbolNameAndIdsWithEveryDigitKept) {
  sim::attachHidDevice(sim::sisController());
  sim::attachHidDevice(sim::mouseDevice());
  // Built from a digitizer, but its primary usage page FF00 places it after the digitizers, next
  // to the mouse.
  sim::attachHidDevice(device("vendor", "Vendor Panel", 0x1A2B, 0x3C, 0xFF00, 1));
  // Has nothing to show but still gets a row: "?" for the name, zeros for the ids, and the
  // digitizer usage 0D/04.
  sim::attachHidDevice(device("bare", std::nullopt, std::nullopt, std::nullopt));
  // The ids are padded to four digits and the usage to two, but never cut: 0x12345 keeps its five
  // digits, and page 13 shows as 0D.
  sim::attachHidDevice(device("wide", "Wide", 0x12345, 0xABCDEF, 13, 0x104));
  openTab("Hardware", "en");
  // Digitizers first, then by name; a device's usage page decides its group.
  EXPECT_EQ(listed(), (std::vector<std::string>{
                          "? | VID 0000 · PID 0000 · usage 0D/04 | Choose",
                          "SiS HID Touch Controller | VID 0457 · PID 0819 · usage 0D/04 | Choose",
                          "Wide | VID 12345 · PID ABCDEF · usage 0D/104 | Choose",
                          "USB Optical Mouse | VID 046D · PID C077 · usage 01/02 | Choose",
                          "Vendor Panel | VID 1A2B · PID 003C · usage FF00/01 | Choose",
                      }));
  // Counts only symbols that have the right colour, so a digitizer or a pointer drawn in another
  // one leaves its sum short of the three or two expected.
  int accent = 0, secondary = 0;
  for (const auto& op : sim::drawWindow(window())) {
    if (op.op != "symbol") continue;
    if (op.text == "hand.tap") accent += op.color == ui::colors::accent().cgColor();
    if (op.text == "cursorarrow") secondary += op.color == ui::colors::secondary().cgColor();
  }
  EXPECT_EQ(accent, 3);
  EXPECT_EQ(secondary, 2);
  EXPECT_EQ(buttons("None — tap Scan.").size(), 0u);
}

TEST_F(HardwareTabTest, OneScanWhenTheTabIsSelectedNoneAtARedrawAnotherWhenSelectedAnew) {
  openTab("Hardware", "en");
  EXPECT_EQ(control("None — tap Scan.").role, "text") << "nothing attached yet";
  EXPECT_EQ(listed(), std::vector<std::string>{});

  // Attached after the tab made its scan, so the device can appear only if something scans again.
  sim::attachHidDevice(sim::sisController());
  sim::runPending();
  typeInto("Hex bytes, e.g. 07 02 01", "07");  // a keystroke
  store().set("lang", std::string("fr"));       // a change of language
  sim::runPending();
  EXPECT_EQ(listed(), std::vector<std::string>{}) << "a redraw does not scan";
  EXPECT_EQ(control("Aucun — clique sur Scanner.").role, "text");

  // Leaving the tab and coming back scans, because the list is still empty. The tabs carry their
  // French names since the language change above.
  selectTab("Aide");
  selectTab("Matériel");
  ASSERT_EQ(listed().size(), 1u) << "selected anew, scanned anew";

  // A list that is not empty stays as it is until the scan button replaces it.
  sim::attachHidDevice(sim::mouseDevice());
  // Closing and reopening shows the tab again with two devices attached, and the list still has
  // one: coming on screen does not replace a list that has entries.
  sim::pressCloseButton(window());
  open();
  EXPECT_EQ(listed().size(), 1u);
  control("🔄 Scanner les périphériques", "button").press();
  sim::runPending();
  EXPECT_EQ(listed().size(), 2u);
}

TEST_F(HardwareTabTest, TheChosenTestUpperCasesTheStoredTextAndNormalisesNothingElse) {
  struct Case {
    const char* vid;
    const char* pid;
    const char* sis;    // the button of the SiS controller, 0457:0819
    const char* mouse;  // of the mouse, 046D:C077
  };
  // The stored text, upper-cased, has to equal the ids as the row shows them. "046d" therefore
  // matches, but "457" lacks its zero, "0x0457" turns into "0X0457", and a blank before or after
  // is not trimmed. Both ids must match; one alone marks no row.
  const Case cases[] = {
      {"0457", "0819", "✓ chosen (disabled)", "Choose"},
      {"046d", "c077", "Choose", "✓ chosen (disabled)"},  // lower case counts
      {"046D", "C077", "Choose", "✓ chosen (disabled)"},
      {"0x0457", "0819", "Choose", "Choose"},
      {"457", "819", "Choose", "Choose"},
      {"0457", "0819 ", "Choose", "Choose"},
      {" 0457", "0819", "Choose", "Choose"},
      {"0457", "", "Choose", "Choose"},
      {"", "0819", "Choose", "Choose"},
  };
  sim::attachHidDevice(sim::sisController());
  sim::attachHidDevice(sim::mouseDevice());
  openTab("Hardware", "en");
  for (const auto& c : cases) {
    store().set("customVID", std::string(c.vid));
    store().set("customPID", std::string(c.pid));
    sim::runPending();
    EXPECT_EQ(listed(), (std::vector<std::string>{
                            std::string("SiS HID Touch Controller | VID 0457 · PID 0819 · usage 0D/04 | ") + c.sis,
                            std::string("USB Optical Mouse | VID 046D · PID C077 · usage 01/02 | ") + c.mouse}))
        << "'" << c.vid << "' / '" << c.pid << "'";
    // Clear depends on a stored id and not on a match, so it is there for every case, including
    // those with one field empty.
    EXPECT_EQ(buttons("Clear").size(), 1u) << "an id is stored";
  }
  // Choose replaces a stored text that named the device in another way.
  store().set("customVID", std::string("0x0457"));
  sim::runPending();
  // No row matches "0x0457", so both have a Choose button and the first belongs to the SiS
  // controller.
  buttons("Choose").front().press();
  EXPECT_EQ(store().stringForKey("customVID"), "0457");
}

TEST_F(HardwareTabTest, ChooseCopiesTheIdsOfEveryDeviceSharingThemAndNothingElseClearKeepsTheKeys) {
  sim::attachHidDevice(sim::sisController());
  sim::attachHidDevice(device("second", "SiS Second Interface", 0x0457, 0x0819, 13, 4));
  sim::attachHidDevice(sim::mouseDevice());
  // Set beforehand to a mode other than automatic, so a change of it by Choose would be noticed.
  store().set("deviceMode", std::string("generic"));
  // The key exists from the start, so Choose overwrites it and customPID is the only key added to
  // the store.
  store().set("customVID", std::string("0x0457"));
  openTab("Hardware", "en");
  auto before = store().keys();
  ASSERT_EQ(buttons("Choose").size(), 3u);
  buttons("Choose").front().press();
  sim::runPending();
  EXPECT_EQ(store().stringForKey("customVID"), "0457");
  EXPECT_EQ(store().stringForKey("customPID"), "0819");
  EXPECT_EQ(store().stringForKey("deviceMode"), "generic");
  auto after = store().keys();
  // Compared as sets, so the order in which the store returns its keys does not matter.
  EXPECT_EQ(std::set<std::string>(after.begin(), after.end()),
            [&] {
              std::set<std::string> s(before.begin(), before.end());
              s.insert("customPID");
              return s;
            }());
  // The second interface is marked although its button was not pressed, because rows are matched
  // by their ids alone.
  EXPECT_EQ(listed(), (std::vector<std::string>{
                          "SiS HID Touch Controller | VID 0457 · PID 0819 · usage 0D/04 | ✓ chosen (disabled)",
                          "SiS Second Interface | VID 0457 · PID 0819 · usage 0D/04 | ✓ chosen (disabled)",
                          "USB Optical Mouse | VID 046D · PID C077 · usage 01/02 | Choose",
                      }));
  control("Clear", "button").press();
  sim::runPending();
  // Clear stores empty strings and leaves the keys in place; the Clear button goes all the same,
  // since it needs a non-empty id.
  EXPECT_EQ(store().object("customVID"), defaults::Value{std::string()});
  EXPECT_EQ(store().object("customPID"), defaults::Value{std::string()});
  EXPECT_EQ(buttons("Clear").size(), 0u);
}

TEST_F(HardwareTabTest, TwoDevicesAlikeInEverythingAreTwoRowsEachWithItsOwnButton) {
  sim::HidDeviceSpec twin = sim::mouseDevice();
  // Only the simulated device's name differs. The product and the ids are equal, so the two rows
  // read the same.
  twin.name = "mouse 2";  // the same model plugged in twice
  sim::attachHidDevice(sim::mouseDevice());
  sim::attachHidDevice(twin);
  sim::attachHidDevice(device("pad", "Pad", 0x1234, 0x0001, 13, 5));
  openTab("Hardware", "en");
  ASSERT_EQ(listed().size(), 3u);
  // The pad is a digitizer and comes first, so index 2 is the second of the two mice.
  const auto second = buttons("Choose").at(2);
  // Clicks a point just inside the button's frame instead of pressing the element, so the row's
  // own button has to be hit at its place on the screen.
  ASSERT_TRUE(sim::clickAt(sim::screenPoint(window(), {second.frame.origin.x + 4, second.frame.origin.y + 4})));
  sim::runPending();
  EXPECT_EQ(store().stringForKey("customVID"), "046D");
  EXPECT_EQ(listed(), (std::vector<std::string>{
                          "Pad | VID 1234 · PID 0001 · usage 0D/05 | Choose",
                          "USB Optical Mouse | VID 046D · PID C077 · usage 01/02 | ✓ chosen (disabled)",
                          "USB Optical Mouse | VID 046D · PID C077 · usage 01/02 | ✓ chosen (disabled)",
                      }));
}

TEST_F(HardwareTabTest, OnAnEmptyStoreTheModeIsAutomaticAndTheFieldsWriteEveryEditAsTyped) {
  openTab("Matériel", "fr");
  auto mode = control("Dalle tactile", "picker");
  EXPECT_EQ(mode.value, "Automatique");
  // On an empty store the picker reads as automatic without a stored value; a key is added only by
  // the pick further down.
  EXPECT_EQ(mode.options, (std::vector<std::string>{"Automatique", "SiS / Uperfect (recommandé)",
                                                    "Générique (expérimental)"}));
  for (const char* title : {"Mode de périphérique", "Périphériques détectés", "Correspondance manuelle (optionnel)",
                            "Commande de réveil (optionnel)"})
    EXPECT_EQ(control(title).role, "text");
  EXPECT_EQ(buttons("Effacer").size(), 0u);
  const auto keys = store().keys();

  ASSERT_TRUE(mode.pick("Générique (expérimental)"));
  EXPECT_EQ(store().stringForKey("deviceMode"), "generic");
  // The leading blank, the "zz" that is not hexadecimal and the trailing blank below are there to
  // show that the fields neither trim nor reject what is typed.
  typeInto("VID (hex, ex : 0457)", " 0x1a2b");
  typeInto("PID (hex, ex : 0819)", "zz");
  typeInto("Octets hex, ex : 07 02 01", "07 02 01 ");
  EXPECT_EQ(store().stringForKey("customVID"), " 0x1a2b");
  EXPECT_EQ(store().stringForKey("customPID"), "zz");
  EXPECT_EQ(store().stringForKey("wakeHex"), "07 02 01 ");
  EXPECT_EQ(store().keys().size(), keys.size() + 4) << "those four keys and no other";

  // A stored mode outside the three selects no entry and is kept.
  store().set("deviceMode", std::string("hid"));
  sim::runPending();
  // An unknown mode leaves the picker without a value, and showing it does not write a default
  // over the stored text.
  EXPECT_EQ(control("Dalle tactile", "picker").value, "");
  EXPECT_EQ(store().stringForKey("deviceMode"), "hid");
}

TEST_F(HardwareTabTest, TheRestartButtonAsksTheServiceManagerAndWritesNothing) {
  openTab("Hardware", "en");
  // The keys are compared before and after, so a setting added by the restart would show.
  const auto keys = store().keys();
  EXPECT_EQ(runsDuring([&] { control("🔄 Restart now", "button").press(); }),
            std::vector<std::string>{"/bin/launchctl kickstart -k gui/501/com.orvessa.gestures"});
  EXPECT_EQ(store().keys(), keys);
}

}  // namespace
