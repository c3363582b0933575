// HID managers, devices, elements and values, and the Input Monitoring check.
// Callbacks are plain functions with the platform's argument order, so that a
// real backend hands them straight through.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hid {

using IOReturn = std::int32_t;
inline constexpr IOReturn kIOReturnSuccess = 0;
inline constexpr IOReturn kIOReturnNoDevice = static_cast<IOReturn>(0xE00002C0);
inline constexpr IOReturn kIOReturnBadArgument = static_cast<IOReturn>(0xE00002C2);
inline constexpr IOReturn kIOReturnNotOpen = static_cast<IOReturn>(0xE00002CD);
inline constexpr IOReturn kIOReturnNotPermitted = static_cast<IOReturn>(0xE00002E2);

enum ReportType : std::int32_t {
  kIOHIDReportTypeInput = 0,
  kIOHIDReportTypeOutput = 1,
  kIOHIDReportTypeFeature = 2,
};

enum ElementType : std::int32_t {
  kIOHIDElementTypeInput_Misc = 1,
  kIOHIDElementTypeInput_Button = 2,
  kIOHIDElementTypeInput_Axis = 3,
  kIOHIDElementTypeOutput = 129,
  kIOHIDElementTypeFeature = 257,
  kIOHIDElementTypeCollection = 513,
};

// Matching and property keys; each makes a std::string or a std::string_view.
inline constexpr char kVendorIDKey[] = "VendorID";
inline constexpr char kProductIDKey[] = "ProductID";
inline constexpr char kDeviceUsagePageKey[] = "DeviceUsagePage";
inline constexpr char kDeviceUsageKey[] = "DeviceUsage";
inline constexpr char kPrimaryUsagePageKey[] = "PrimaryUsagePage";
inline constexpr char kPrimaryUsageKey[] = "PrimaryUsage";
inline constexpr char kProductKey[] = "Product";

// A device matches a dictionary when it matches every entry; the usage keys match
// any of the device's (usage page, usage) pairs, together when both are given.
using Matching = std::map<std::string, std::int64_t, std::less<>>;
using Property = std::variant<std::int64_t, std::string>;

class Device;

class Element {
 public:
  virtual ~Element() = default;
  virtual std::uint32_t cookie() const = 0;
  virtual ElementType type() const = 0;
  virtual std::uint32_t usagePage() const = 0;
  virtual std::uint32_t usage() const = 0;
  virtual const Element* parent() const = 0;  // nothing for a top-level collection
  virtual std::int64_t logicalMin() const = 0;
  virtual std::int64_t logicalMax() const = 0;
  virtual std::uint32_t reportID() const = 0;
  virtual std::uint32_t reportSize() const = 0;  // bits
  virtual std::uint32_t reportCount() const = 0;
  virtual Device* device() const = 0;
};

// Valid only for the duration of the callback that receives it.
class Value {
 public:
  virtual ~Value() = default;
  virtual const Element* element() const = 0;
  virtual std::int64_t integerValue() const = 0;
};

using DeviceCallback = void (*)(void* context, IOReturn result, void* sender, Device* device);
using ValueCallback = void (*)(void* context, IOReturn result, void* sender, Value* value);
using ReportCallback = void (*)(void* context, IOReturn result, void* sender, ReportType type,
                                std::uint32_t reportID, std::uint8_t* report, std::int64_t reportLength);

class Device {
 public:
  virtual ~Device() = default;
  // Nothing when the device has no such property.
  virtual std::optional<Property> property(std::string_view key) const = 0;
  // The report id is the first byte of `report` when the device uses report ids.
  virtual IOReturn setReport(ReportType type, std::uint32_t reportID, const std::uint8_t* report,
                             std::int64_t length) = 0;
  // Each input report is copied into `report` (up to `length` bytes) and handed on,
  // after its values have gone to every input-value callback (the device's and its
  // managers'): a reader of values learns here that a report's values are all in.
  // A new registration replaces the previous one; a null callback removes it.
  virtual void registerInputReportCallback(std::uint8_t* report, std::int64_t length, ReportCallback callback,
                                           void* context) = 0;
  // One value per data field of each input report, in descriptor order; a field
  // declared Constant, or one a short report does not reach, gives none.
  virtual void registerInputValueCallback(ValueCallback callback, void* context) = 0;
  // Every element of the device, in descriptor order, collections included.
  virtual std::vector<const Element*> elements() const = 0;
};

class Manager {
 public:
  virtual ~Manager() = default;
  static std::shared_ptr<Manager> create(std::uint32_t options = 0);

  virtual void setDeviceMatchingMultiple(std::vector<Matching> matching) = 0;
  // Called from the run loop for each matching device, after open() and on attach.
  virtual void registerDeviceMatchingCallback(DeviceCallback callback, void* context) = 0;
  // Receives the element values of every device the manager holds, as a device's
  // own input-value callback does.
  virtual void registerInputValueCallback(ValueCallback callback, void* context) = 0;
  virtual void scheduleWithRunLoop(std::string_view mode) = 0;
  virtual IOReturn open(std::uint32_t options = 0) = 0;
  virtual IOReturn close(std::uint32_t options = 0) = 0;
  // The devices that match now; nothing when there are none.
  virtual std::optional<std::vector<std::shared_ptr<Device>>> copyDevices() const = 0;
};

enum RequestType : std::uint32_t { kIOHIDRequestTypePostEvent = 0, kIOHIDRequestTypeListenEvent = 1 };
enum AccessType : std::uint32_t { kIOHIDAccessTypeGranted = 0, kIOHIDAccessTypeDenied = 1, kIOHIDAccessTypeUnknown = 2 };
// Never prompts.
AccessType checkAccess(RequestType request);

// Typed property reads: a number for the ids and usages, a text for the name.
std::optional<std::int64_t> numberProperty(const Device& device, std::string_view key);
std::optional<std::string> stringProperty(const Device& device, std::string_view key);

}  // namespace hid
