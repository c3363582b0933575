// Which devices the touch manager takes, how each is woken and decoded, and the
// refresh, real-input and scan paths around them.
#include <gtest/gtest.h>

#include "engine/decoders.h"
#include "engine/gesture_state.h"
#include "engine/input.h"
#include "engine/scan.h"
#include "engine/settings.h"
#include "platform/sim/hid_control.h"
#include "support/sim_fixture.h"

namespace {

using namespace orvessa;
using Bytes = std::vector<std::uint8_t>;
// Expected word for word, accents and dash included, each time a device is set up with the generic
// decoder; a refresh sets it up again and so writes the line a second time.
const std::string kGenericLine = "Mode générique actif (décodage digitizer HID) — expérimental.";

// Tests describe devices to the simulator, call start(), send raw reports and read the decoded
// contacts from frames, which the frameTap callback fills. SetUp runs once per test, so a test
// that loops over cases has to call sim::reset() itself, and clear frames if it counts them.
class InputTest : public testing_support::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    sim::addDisplay(testing_support::builtinDisplay());
    frameTap = [this](const std::vector<Pt>& f) { frames.push_back(f); };
  }
  // The tap captures this fixture, so it is removed before the fixture and its frames vector go
  // away.
  void TearDown() override {
    frameTap = nullptr;
    SimTest::TearDown();
  }
  // Devices attached earlier are reported from the run loop, so deviceConnected and the wake
  // reports can be checked only after runPending().
  void start() {
    launch({"--debug"});
    sim::runPending();
  }
  // Only the name and the two ids are replaced; the rest of the base, such as its report layout,
  // stays. The same reports can thus be sent under different ids.
  sim::HidDeviceSpec device(std::string name, std::int64_t vid, std::int64_t pid, sim::HidDeviceSpec base) {
    base.name = std::move(name);
    base.vendorID = vid;
    base.productID = pid;
    return base;
  }
  // What was logged after the last start line, which leaves out the permission lines before it. If
  // that start line is absent, the result is empty.
  std::vector<std::string> linesAfterStart() {
    auto lines = sim::stderrLines();
    auto it = std::find(lines.begin(), lines.end(), "DEBUG : touche l'écran, j'affiche les doigts détectés.");
    return {it == lines.end() ? lines.end() : it + 1, lines.end()};
  }
  void sendSiS(const std::string& name, std::vector<sim::Finger> fingers) {
    auto r = sim::sisReport(fingers, static_cast<std::uint8_t>(fingers.size()));
    sim::sendHidReport(name, r.data(), r.size());
  }
  std::vector<std::vector<Pt>> frames;
};

TEST_F(InputTest, MatchingListsFollowTheModeAndTheCustomIds) {
  using M = std::vector<hid::Matching>;
  const hid::Matching ids{{"VendorID", 0x0457}, {"ProductID", 0x0819}};
  const hid::Matching vendorDigitizers{{"VendorID", 0x0457}, {"DeviceUsagePage", 13}};
  const hid::Matching touchScreens{{"DeviceUsagePage", 13}, {"DeviceUsage", 4}};
  struct Case {
    const char* mode;
    const char* vid;
    const char* pid;
    M expected;
  };
  // The lists are compared in order, with the custom matcher last. 0x1A2B is 6699. An unreadable
  // product id such as "zz" leaves a matcher on the vendor alone, while an unreadable vendor id
  // such as "0X1A2B" drops the custom matcher even though the product id "1" is valid.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, {ids, vendorDigitizers}},
      {"sis", nullptr, nullptr, {ids, vendorDigitizers}},
      {"generic", nullptr, nullptr, {touchScreens}},
      {nullptr, "0x1A2B", "0x0001", {ids, vendorDigitizers, {{"VendorID", 6699}, {"ProductID", 1}}}},
      {"generic", "1a2b", nullptr, {touchScreens, {{"VendorID", 6699}}}},
      {"generic", "+1a2b", "zz", {touchScreens, {{"VendorID", 6699}}}},
      {nullptr, "0X1A2B", "1", {ids, vendorDigitizers}},
  };
  VID = 0x0457;
  PID = 0x0819;
  for (const auto& c : cases) {
    sim::reset();
    // This test calls buildMatchers() without launching, so the settings pointer is set by hand
    // after each reset.
    cfg = &store();
    if (c.mode) store().set("deviceMode", std::string(c.mode));
    if (c.vid) store().set("customVID", std::string(c.vid));
    if (c.pid) store().set("customPID", std::string(c.pid));
    EXPECT_EQ(buildMatchers(), c.expected) << (c.mode ? c.mode : "-") << " " << (c.vid ? c.vid : "-");
  }
}

TEST_F(InputTest, CustomIdsAreWholeHexNumbersAboveZero) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> id;
  };
  // Lowercase "0x" is skipped even when repeated, so "0x0x1f" gives 31, but uppercase "0X" is
  // refused. Blanks at either end, zero and negatives give no id, nor do eighteen f digits, which
  // need 72 bits and overflow the 64-bit result.
  const Case cases[] = {{"0x1A2B", 6699}, {"1a2b", 6699}, {"+1a2b", 6699}, {"0x0x1f", 31}, {"0X1A2B", {}},
                        {"0", {}},        {"-5", {}},     {"", {}},       {" 1a2b", {}}, {"1a2b ", {}},
                        {"0x", {}},       {"+", {}},      {"-0x5", {}},   {"ffffffffffffffffff", {}}};
  for (const auto& c : cases) EXPECT_EQ(parseHexId(c.text), c.id) << '"' << c.text << '"';
}

TEST_F(InputTest, HexBytesSplitAtBlanksCommasAndHyphens) {
  struct Case {
    const char* text;
    Bytes bytes;
  };
  // A bad piece is dropped and the others are kept: in "FF 100 zz 0A", 100 is 256 and too big for
  // a byte, and zz is not hex, which leaves FF and 0A. Unlike the ids, "0X" is accepted here. A
  // tab does not separate, so "07\t02" is one unreadable piece and gives nothing.
  const Case cases[] = {{"07 02 01", {7, 2, 1}},   {"0x07,0x02,0x01", {7, 2, 1}}, {"07-02-01", {7, 2, 1}},
                        {"0X07 02 01", {7, 2, 1}}, {"7,,2 1", {7, 2, 1}},       {"FF 100 zz 0A", {0xFF, 0x0A}},
                        {" ,- ", {}},              {"+ff 0x", {0xFF}},          {"", {}},
                        {"07\t02", {}}};
  for (const auto& c : cases) EXPECT_EQ(parseHexBytes(c.text), c.bytes) << '"' << c.text << '"';
}

TEST_F(InputTest, EachDeviceGetsItsDecoderAndWakeBytes) {
  struct Case {
    const char* what;
    const char* mode;
    const char* wakeHex;
    std::int64_t vid, pid;
    std::vector<Bytes> wake;
    bool sis, generic;
  };
  // Wake bytes and decoder are chosen separately: the last case gets its custom wake byte but no
  // decoder, so it does not count as connected. The bytes 7, 2, 1 are expected only for the
  // built-in ids outside generic mode, and only when wakeHex yields no bytes of its own.
  const Case cases[] = {
      {"built-in controller", nullptr, nullptr, 0x0457, 0x0819, {{7, 2, 1}}, true, false},
      {"built-in vendor in generic mode", "generic", nullptr, 0x0457, 0x0819, {}, false, true},
      {"another vendor by its custom ids", nullptr, nullptr, 0x1A2B, 0x0001, {}, false, true},
      {"another vendor with wake bytes", nullptr, "0x05 1 2", 0x1A2B, 0x0001, {{5, 1, 2}}, false, true},
      {"custom wake bytes replace the built-in ones", nullptr, "09-08", 0x0457, 0x0819, {{9, 8}}, true, false},
      {"unreadable wake bytes: the built-in rule", nullptr, "zz", 0x0457, 0x0819, {{7, 2, 1}}, true, false},
      {"the platform maker's own digitizer", "generic", "01", 0x05AC, 0x0001, {{1}}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim::reset();
    frames.clear();
    store().set("customVID", std::string("0x1A2B"));
    if (c.mode) store().set("deviceMode", std::string(c.mode));
    if (c.wakeHex) store().set("wakeHex", std::string(c.wakeHex));
    // Every case uses the same controller layout, so a different decoder can come only from the
    // ids and the mode.
    ASSERT_TRUE(sim::attachHidDevice(device("ts", c.vid, c.pid, sim::sisController())));
    start();
    std::vector<Bytes> wake;
    for (const auto& f : sim::featureReports("ts")) {
      // The first wake byte doubles as the report ID and also stays in the data: 7, 2, 1 goes out
      // as report 7 with all three bytes.
      EXPECT_EQ(f.reportID, f.bytes.at(0));
      wake.push_back(f.bytes);
    }
    EXPECT_EQ(wake, c.wake);
    EXPECT_EQ(deviceConnected, c.sis || c.generic);
    EXPECT_EQ(linesAfterStart(), c.generic ? std::vector<std::string>{kGenericLine} : std::vector<std::string>{});
    sendSiS("ts", {{100, 200, 10, 10}});
    // Both decoders read this report; the size tells which one did.
    ASSERT_EQ(frames.size(), c.sis || c.generic ? 1u : 0u);
    if (!frames.empty()) {
      ASSERT_EQ(frames[0].size(), 1u);
      EXPECT_EQ(frames[0][0].size, c.sis ? 10.0 : 2.0);
    }
  }
}

// rescanHID() clears deviceConnected at once, and the run loop sets it again when the device is
// matched. After an unplug the flag therefore stays true until the next refresh finds no device.
TEST_F(InputTest, ConnectedOverAttachRefreshAndUnplug) {
  start();
  EXPECT_FALSE(deviceConnected);
  sim::attachHidDevice(sim::sisController());
  EXPECT_FALSE(deviceConnected) << "the manager reports from the run loop";
  sim::runPending();
  EXPECT_TRUE(deviceConnected);
  EXPECT_EQ(sim::featureReports("sis").size(), 1u);

  rescanHID();
  EXPECT_FALSE(deviceConnected);
  sim::runPending();
  EXPECT_TRUE(deviceConnected);
  EXPECT_EQ(sim::featureReports("sis").size(), 2u) << "a refresh wakes the device again";
  sendSiS("sis", {{1, 2}});
  EXPECT_EQ(frames.size(), 1u) << "one decoder, registered again, not twice";

  sim::detachHidDevice("sis");
  sim::runPending();
  EXPECT_TRUE(deviceConnected) << "nothing watches removals";
  rescanHID();
  sim::runPending();
  EXPECT_FALSE(deviceConnected);
}

TEST_F(InputTest, ARefreshOfAGenericDeviceWritesItsLineAndEmptiesTheTable) {
  store().set("customVID", std::string("1a2b"));
  sim::attachHidDevice(sim::multitouchDigitizer());
  start();
  // The finger is never lifted, so its contact is still in genState when the refresh comes; it
  // must not survive into the newly registered decoder.
  auto r = sim::digitizerReport({{100, 200}}, 1);
  sim::sendHidReport("digitizer", r.data(), r.size());
  EXPECT_FALSE(genState.empty());
  rescanHID();
  sim::runPending();
  EXPECT_TRUE(genState.empty());
  EXPECT_EQ(linesAfterStart(), (std::vector<std::string>{kGenericLine, kGenericLine}));
}

TEST_F(InputTest, AfterAModeSwitchARefreshLeavesTheDeviceWithTheNewDecoderOnly) {
  struct Case {
    const char* from;
    const char* to;
    std::size_t wakes;  // feature reports sent by the refresh
    double size;        // of the decoded contact: which decoder read it
  };
  // The wakes are counted from just before the refresh, because starting in auto mode has already
  // sent one. Switching to generic adds none, and switching back to auto adds the built-in one.
  const Case cases[] = {{"auto", "generic", 0, 2.0}, {"generic", "auto", 1, 10.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " to " + c.to);
    sim::reset();
    frames.clear();
    store().set("deviceMode", std::string(c.from));
    sim::attachHidDevice(sim::sisController());
    start();
    const std::size_t before = sim::featureReports("sis").size();
    store().set("deviceMode", std::string(c.to));
    rescanHID();
    sim::runPending();
    EXPECT_EQ(sim::featureReports("sis").size() - before, c.wakes);
    sendSiS("sis", {{100, 200, 10, 10}});
    // If the refresh left the former decoder registered, the same report would be decoded twice
    // and give two frames.
    ASSERT_EQ(frames.size(), 1u) << "one report, one frame";
    ASSERT_EQ(frames[0].size(), 1u);
    EXPECT_EQ(frames[0][0].size, c.size);
  }
}

TEST_F(InputTest, RefusedInputMonitoringShowsInTheStartLinesAndARefreshMayRecover) {
  sim::setInputMonitoring(false);
  sim::setAccessibility(false);
  sim::attachHidDevice(sim::sisController());
  start();
  auto lines = sim::stderrLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "HID open=-536870174 (0=ok) | Accessibilité=false");
  EXPECT_EQ(lines[1], "⚠️ Lecture HID refusée -> 'Surveillance des entrées' manquante.");
  EXPECT_EQ(lines[2], "⚠️ 'Accessibilité' manquante -> les gestes ne s'appliqueront pas.");
  EXPECT_FALSE(deviceConnected);
  EXPECT_NE(r, 0);

  // Accessibility stays refused: reading the device needs only input monitoring, and a refresh
  // without a relaunch is enough to pick up the new permission.
  sim::setInputMonitoring(true);
  rescanHID();
  sim::runPending();
  EXPECT_TRUE(deviceConnected);
}

TEST_F(InputTest, OnlyRealPointingDevicesStampRealInput) {
  sim::attachHidDevice(sim::mouseDevice());
  sim::attachHidDevice(device("ts-mouse", 0x0457, 0x0819, sim::mouseDevice()));
  // Same vendor but another product: a pointer is ignored only when both ids are those of the
  // touch controller.
  sim::attachHidDevice(device("other-ts-mouse", 0x0457, 0x0820, sim::mouseDevice()));
  start();
  const Bytes motion{0, 1, 0, 1, 0};
  // The clock moves first so that a stamp would differ from the initial 0; the later advance
  // likewise separates the second stamp from the first.
  sim::advance(1);
  sim::sendHidReport("ts-mouse", motion.data(), motion.size());
  EXPECT_EQ(lastRealInput, 0) << "the touch controller's own pointer";
  sim::sendHidReport("other-ts-mouse", motion.data(), motion.size());
  EXPECT_EQ(lastRealInput, sim::now());
  sim::advance(1);
  ASSERT_TRUE(sim::moveRealMouse(10, 20));
  EXPECT_EQ(lastRealInput, sim::now());
}

TEST_F(InputTest, TheScanListsDigitizersFirstThenByName) {
  auto named = [](std::string n, std::optional<std::string> product, sim::HidDeviceSpec s) {
    s.name = std::move(n);
    s.product = std::move(product);
    return s;
  };
  sim::attachHidDevice(named("m", "a mouse", sim::mouseDevice()));
  sim::attachHidDevice(named("d2", "beta", sim::multitouchDigitizer()));
  sim::attachHidDevice(named("d1", "Zeta", sim::multitouchDigitizer()));
  sim::attachHidDevice(named("n", std::nullopt, sim::sisController()));
  // Attached to show that the scan leaves out devices that are neither digitizers nor mice; it has
  // no entry in the expected list.
  sim::HidDeviceSpec keyboard{"kbd", "Keyboard", 1, 2, 1, 6, {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0xC0}};
  sim::attachHidDevice(keyboard);
  std::vector<std::string> ids;
  for (const auto& d : scanHIDDevices()) ids.push_back(d.id());
  // The devices were attached in another order, so this one comes from the sort. A missing product
  // name shows as "?", and names compare by character code, which puts "?" before "Zeta" and
  // uppercase "Zeta" before "beta". The mouse comes last despite its "a", because digitizers go
  // first.
  EXPECT_EQ(ids, (std::vector<std::string>{"1111-2073-13-4-?", "6699-1-13-4-Zeta", "6699-1-13-4-beta",
                                           "1133-49271-1-2-a mouse"}));
}

}  // namespace
