// HID managers and devices of the simulated desktop behave as the platform's do.
#include <gtest/gtest.h>

#include "platform/hid.h"
#include "platform/runloop.h"
#include "platform/sim/desktop.h"
#include "platform/sim/events_control.h"
#include "platform/sim/hid_control.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Seen {
  std::vector<std::string> devices;
  std::vector<std::int64_t> reportLengths;
  // A boolean field gives 0 or 1, and relative motion gives a signed delta, so one signed type
  // holds both.
  std::vector<std::pair<std::uint32_t, std::int64_t>> values;  // (usage, value)
};

void onDevice(void* ctx, hid::IOReturn, void*, hid::Device* d) {
  static_cast<Seen*>(ctx)->devices.push_back(hid::stringProperty(*d, hid::kProductKey).value_or("?"));
}
void onReport(void* ctx, hid::IOReturn, void*, hid::ReportType, std::uint32_t, std::uint8_t*, std::int64_t n) {
  static_cast<Seen*>(ctx)->reportLengths.push_back(n);
}
void onValue(void* ctx, hid::IOReturn, void*, hid::Value* v) {
  static_cast<Seen*>(ctx)->values.emplace_back(v->element()->usage(), v->integerValue());
}

// The address of seen goes to the callbacks as a bare context pointer. It must therefore outlive
// every run loop turn that can still report, which is why it lives in the fixture and not in a
// helper.
class HidManager : public ::testing::Test {
 protected:
  void SetUp() override { sim::reset(); }
  void TearDown() override { sim::reset(); }
  // The manager comes back matching and registered but not open, so each test picks the moment of
  // open(). With scheduled false it has a callback but no run loop to deliver it.
  std::shared_ptr<hid::Manager> manager(std::vector<hid::Matching> matching, bool scheduled = true) {
    auto m = hid::Manager::create();
    m->setDeviceMatchingMultiple(std::move(matching));
    m->registerDeviceMatchingCallback(onDevice, &seen);
    if (scheduled) m->scheduleWithRunLoop(rl::kCommonModes);
    return m;
  }
  Seen seen;
};

// A touch screen that also has a mouse interface: two application collections.
sim::HidDeviceSpec touchAndMouse() {
  // Each collection opens and closes without an input field, so this device has usage pairs but no
  // reports. The pairs are (13, 4) and (1, 2); the 0x0D here is the 13 of the matching keys below.
  Bytes d = {0x05, 0x0D, 0x09, 0x04, 0xA1, 0x01, 0xC0,   // Digitizer / Touch Screen
             0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0xC0};  // Generic Desktop / Mouse
  return {"combo", "Combo", 0x1234, 0x0001, {}, {}, d};
}

TEST_F(HidManager, UsageKeysMatchAnyOfTheDevicesUsagePairsTogether) {
  sim::attachHidDevice(touchAndMouse());
  struct Case {
    hid::Matching m;
    bool matches;
  };
  // A page and a usage given together must come from the same pair: {1, 2} is the mouse
  // collection, while {1, 4} would take its page from one pair and its usage from the other, so it
  // fails. A usage without a page may match by itself. All keys must hold, so the right vendor
  // with product 2 fails against product 1.
  const Case cases[] = {
      {{{"DeviceUsagePage", 1}, {"DeviceUsage", 2}}, true},  {{{"DeviceUsagePage", 13}}, true},
      {{{"DeviceUsagePage", 1}, {"DeviceUsage", 4}}, false}, {{{"PrimaryUsagePage", 13}, {"PrimaryUsage", 4}}, true},
      {{{"VendorID", 0x1234}, {"DeviceUsage", 2}}, true},   {{{"VendorID", 0x1234}, {"ProductID", 2}}, false},
      {{{"LocationID", 1}}, false},
  };
  for (const auto& c : cases) {
    auto m = manager({c.m});
    // No match is an absent set, not an empty one, hence has_value(). The managers are never
    // opened here; matching alone fills the result.
    EXPECT_EQ(m->copyDevices().has_value(), c.matches) << testing::PrintToString(c.m);
  }
  EXPECT_FALSE(manager({})->copyDevices()) << "an empty list matches nothing";
}

TEST_F(HidManager, DevicesAreReportedFromTheRunLoopAfterOpenAndOnAttach) {
  sim::attachHidDevice(sim::sisController());
  auto m = manager({{{"DeviceUsagePage", 13}}});
  // Both managers write to the same seen, so a report from the unscheduled one would show up as an
  // extra name.
  auto quiet = manager({{{"DeviceUsagePage", 13}}}, false);
  EXPECT_EQ(m->open(), hid::kIOReturnSuccess);
  EXPECT_EQ(quiet->open(), hid::kIOReturnSuccess);
  EXPECT_TRUE(seen.devices.empty()) << "not from inside open";
  // open() only queues the matching reports; this turn of the run loop delivers them.
  sim::runPending();
  EXPECT_EQ(seen.devices, (std::vector<std::string>{"SiS HID Touch Controller"}));

  // Both devices arrive while the manager is already open, and only the digitizer has a collection
  // on page 13.
  sim::attachHidDevice(sim::multitouchDigitizer());
  sim::attachHidDevice(sim::mouseDevice());
  sim::runPending();
  EXPECT_EQ(seen.devices.back(), "Multitouch Digitizer");
  EXPECT_EQ(seen.devices.size(), 2u) << "the mouse does not match; the unscheduled manager reports nothing";

  // Closed and opened in one turn: only the second open reports, once per device.
  m->close();
  // Two matching devices are attached by now and two names are already recorded, so one effective
  // open makes 2 + 2 = 4. If close() left the first open's queued reports in place, the total
  // would be 6.
  m->open();
  m->close();
  m->open();
  sim::runPending();
  EXPECT_EQ(seen.devices.size(), 4u);
}

TEST_F(HidManager, ReportsAndValuesReachTheirCallbacksWhileTheDeviceIsOpen) {
  sim::attachHidDevice(sim::mouseDevice());
  auto m = manager({{{"DeviceUsagePage", 1}, {"DeviceUsage", 2}}});
  m->registerInputValueCallback(onValue, &seen);
  auto device = sim::hidDevice("mouse");
  std::uint8_t buffer[3];
  // The callback sits on the device itself, yet it is the manager's open() further down that makes
  // it fire. The three-byte buffer is shorter than the five-byte report on purpose.
  device->registerInputReportCallback(buffer, sizeof buffer, onReport, &seen);
  // The first byte holds the buttons: 0x02 sets bit 1, which is button 2. The next two pairs are
  // little-endian 16-bit deltas: 05 00 is 5, and FB FF is 0xFFFB, or -5.
  const Bytes motion{0x02, 0x05, 0x00, 0xFB, 0xFF};
  sim::sendHidReport("mouse", motion.data(), motion.size());
  // A report sent while the device is closed is dropped, not kept for later: after open() only the
  // second one is counted.
  EXPECT_TRUE(seen.reportLengths.empty()) << "nobody opened the device";
  EXPECT_EQ(device->setReport(hid::kIOHIDReportTypeFeature, 1, motion.data(), 1), hid::kIOReturnNotOpen);

  m->open();
  sim::sendHidReport("mouse", motion.data(), motion.size());
  EXPECT_EQ(seen.reportLengths, (std::vector<std::int64_t>{3})) << "cut to the caller's buffer";
  EXPECT_EQ(buffer[1], 0x05);
  // Values are read from the whole report, not from the caller's buffer: the -5 lies in bytes 3
  // and 4, which the three-byte buffer never received.
  EXPECT_EQ(seen.values, (std::vector<std::pair<std::uint32_t, std::int64_t>>{{1, 0}, {2, 1}, {3, 0}, {0x30, 5}, {0x31, -5}}));

  const std::uint8_t wake[] = {7, 2, 1};
  EXPECT_EQ(device->setReport(hid::kIOHIDReportTypeFeature, 7, wake, 3), hid::kIOReturnSuccess);
  ASSERT_EQ(sim::featureReports("mouse").size(), 1u);
  // The stored bytes include the leading 7, the same number that is passed as the report ID.
  EXPECT_EQ(sim::featureReports("mouse")[0].bytes, Bytes(wake, wake + 3));

  sim::detachHidDevice("mouse");
  // The device pointer taken before the detach can still be called; it answers with an error of
  // its own, distinct from the not-open one above.
  EXPECT_EQ(device->setReport(hid::kIOHIDReportTypeFeature, 7, wake, 3), hid::kIOReturnNoDevice);
  EXPECT_FALSE(m->copyDevices());
}

// What each callback saw, in the order it came: "device 48=5", "report 3", ...
struct Log {
  // Both contexts point to one list, so the relative order of device and manager callbacks can be
  // checked.
  std::vector<std::string>* lines;
  const char* who;
};
void logValue(void* ctx, hid::IOReturn, void*, hid::Value* v) {
  auto* log = static_cast<Log*>(ctx);
  log->lines->push_back(std::string(log->who) + " " + std::to_string(v->element()->usage()) + "=" +
                        std::to_string(v->integerValue()));
}
void logReport(void* ctx, hid::IOReturn, void*, hid::ReportType, std::uint32_t, std::uint8_t*, std::int64_t n) {
  static_cast<Log*>(ctx)->lines->push_back("report " + std::to_string(n));
}

TEST_F(HidManager, AReportComesAfterItsValuesAndAConstantFieldGivesNone) {
  // Report Size and Report Count are stated once because global items stay in force, while each
  // Usage applies only to the next Input. The result is three one-byte fields, with usages 48, 49
  // and 56.
  const Bytes d = {
      0x05, 0x01,  // Usage Page (Generic Desktop)
      0x09, 0x02,  // Usage (Mouse)
      0xA1, 0x01,  // Collection (Application)
      0x15, 0x00,  //   Logical Minimum (0)
      0x25, 0x7F,  //   Logical Maximum (127)
      0x75, 0x08,  //   Report Size (8)
      0x95, 0x01,  //   Report Count (1)
      0x09, 0x30,  //   Usage (X)
      0x81, 0x02,  //   Input (Data,Var,Abs)
      0x09, 0x31,  //   Usage (Y)
      0x81, 0x03,  //   Input (Const,Var,Abs): read-only, no value
      0x09, 0x38,  //   Usage (Wheel)
      0x81, 0x02,  //   Input (Data,Var,Abs)
      0xC0,        // End Collection
  };
  sim::attachHidDevice({"pointer", "Pointer", 1, 1, {}, {}, d});
  std::vector<std::string> lines;
  Log fromDevice{&lines, "device"}, fromManager{&lines, "manager"};
  auto m = manager({{{"DeviceUsagePage", 1}}});
  m->registerInputValueCallback(logValue, &fromManager);
  m->open();
  auto device = sim::hidDevice("pointer");
  std::uint8_t buffer[8];
  device->registerInputReportCallback(buffer, sizeof buffer, logReport, &fromDevice);
  device->registerInputValueCallback(logValue, &fromDevice);
  const Bytes report{5, 6, 7};
  sim::sendHidReport("pointer", report.data(), report.size());
  // For each value the device's callback runs before the manager's, and the raw report follows
  // once all values are out. The 6 belongs to the constant Y field: no value line shows it, but
  // its byte still counts in the report's length of 3.
  EXPECT_EQ(lines,
            (std::vector<std::string>{"device 48=5", "manager 48=5", "device 56=7", "manager 56=7", "report 3"}));
}

TEST_F(HidManager, InputMonitoringDeniedOrUndecidedKeepsManagersClosed) {
  sim::attachHidDevice(sim::sisController());
  auto m = manager({{{"DeviceUsagePage", 13}}});
  // Undecided access blocks open() just as denial does; only checkAccess() tells the two apart.
  for (auto access : {hid::kIOHIDAccessTypeDenied, hid::kIOHIDAccessTypeUnknown}) {
    sim::setInputMonitoringAccess(access);
    EXPECT_EQ(m->open(), hid::kIOReturnNotPermitted);
    EXPECT_EQ(hid::checkAccess(hid::kIOHIDRequestTypeListenEvent), access);
    EXPECT_FALSE(sim::inputMonitoring());
  }
  // A refused open() must leave nothing queued, or the device would be reported here.
  sim::runPending();
  EXPECT_TRUE(seen.devices.empty());
  sim::setInputMonitoring(true);
  // The same manager opens once access is granted; it need not be created again.
  EXPECT_EQ(m->open(), hid::kIOReturnSuccess);
  sim::runPending();
  EXPECT_EQ(seen.devices.size(), 1u);
}

TEST_F(HidManager, TheRealMouseReportsItsMotionAndCarriesTheCursor) {
  sim::attachHidDevice(sim::mouseDevice());
  auto m = manager({{{"DeviceUsagePage", 1}, {"DeviceUsage", 2}}});
  m->registerInputValueCallback(onValue, &seen);
  m->open();
  ASSERT_TRUE(sim::moveRealMouse(300, 200));
  ASSERT_TRUE(sim::moveRealMouse(290, 230));
  // Each move is reported as the difference from the cursor's last place: from 300, 200 to 290,
  // 230 gives -10 and 30. The three buttons are reported each time too, although they did not
  // change.
  EXPECT_EQ(seen.values, (std::vector<std::pair<std::uint32_t, std::int64_t>>{
                             {1, 0}, {2, 0}, {3, 0}, {0x30, 300}, {0x31, 200},
                             {1, 0}, {2, 0}, {3, 0}, {0x30, -10}, {0x31, 30}}));
  EXPECT_EQ(sim::cursorLocation().x, 290);
  EXPECT_EQ(sim::cursorLocation().y, 230);
}

}  // namespace
