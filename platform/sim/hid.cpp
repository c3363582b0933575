// The simulated HID layer: devices defined by their properties and report
// descriptor, managers that match, open and report them like the platform's.
#include "platform/hid.h"

#include <algorithm>
#include <cstring>

#include "platform/runloop.h"
#include "platform/sim/hid_descriptor.h"
#include "platform/sim/hid_control.h"
#include "platform/sim/internal.h"
#include "platform/system.h"

namespace {

class SimDevice;
class SimManager;

// Wraps one parsed field. The parent and device pointers do not own anything: the device owns its
// elements, so an element must not be used after its device is gone.
class SimElement final : public hid::Element {
 public:
  SimElement(const sim::hiddesc::Field& f, const SimElement* parent, SimDevice* device)
      : f_(f), parent_(parent), device_(device) {}
  std::uint32_t cookie() const override { return f_.cookie; }
  hid::ElementType type() const override { return f_.type; }
  std::uint32_t usagePage() const override { return f_.usagePage; }
  std::uint32_t usage() const override { return f_.usage; }
  const hid::Element* parent() const override { return parent_; }
  std::int64_t logicalMin() const override { return f_.logicalMin; }
  std::int64_t logicalMax() const override { return f_.logicalMax; }
  std::uint32_t reportID() const override { return f_.reportID; }
  std::uint32_t reportSize() const override { return f_.reportSize; }
  std::uint32_t reportCount() const override { return f_.reportCount; }
  hid::Device* device() const override;
  const sim::hiddesc::Field& field() const { return f_; }

 private:
  sim::hiddesc::Field f_;
  const SimElement* parent_;
  SimDevice* device_;
};

// input() refills a single instance for each field of a report, so a callback must read the value
// during the call and not keep the pointer.
class SimValue final : public hid::Value {
 public:
  const hid::Element* element() const override { return element_; }
  std::int64_t integerValue() const override { return value_; }
  const SimElement* element_ = nullptr;
  std::int64_t value_ = 0;
};

struct Registry {
  // Shared ownership: a device removed from here lives on while a manager, a pending report or a
  // caller of hidDevice() still holds it.
  std::vector<std::shared_ptr<SimDevice>> devices;
  // Plain pointers, added by the manager's constructor and removed by its destructor, so the list
  // keeps no manager alive.
  std::vector<SimManager*> managers;  // every live manager
  std::function<void(const std::string&, const sim::FeatureReport&)> featureSink;
  // Movement is sent as differences from this point, which starts at 0, 0 and returns there on
  // reset.
  double mouseX = 0, mouseY = 0;  // where the real pointer last was
  hid::AccessType inputMonitoring = hid::kIOHIDAccessTypeGranted;
};

// Never destroyed: managers held by the program's globals outlive static destruction.
Registry& registry() {
  static Registry* instance = new Registry;
  return *instance;
}

// Must be owned by a shared_ptr, since input() calls shared_from_this(). A device keeps a single
// set of its own callbacks, while any number of managers can hold it.
class SimDevice final : public hid::Device, public std::enable_shared_from_this<SimDevice> {
 public:
  explicit SimDevice(sim::HidDeviceSpec spec) : spec_(std::move(spec)) {
    layout_ = sim::hiddesc::parse(spec_.descriptor.data(), spec_.descriptor.size());
    elements_.reserve(layout_.elements.size());
    // Elements keep the layout's order, because input() uses the layout's indexes to look them up.
    // A parent must come before its children, as its pointer is fetched from the elements already
    // built.
    for (const auto& f : layout_.elements)
      elements_.push_back(std::make_unique<SimElement>(
          f, f.parent == sim::hiddesc::kNoParent ? nullptr : elements_[static_cast<std::size_t>(f.parent)].get(),
          this));
    pairs_ = sim::hiddesc::usagePairs(layout_);
    // A primary usage given in the spec wins; otherwise the first pair of the descriptor fills it
    // in. With a first pair of (1, 6) and nothing in the spec, the primary usage page is 1 and the
    // usage 6.
    if (!spec_.primaryUsagePage && !pairs_.empty()) spec_.primaryUsagePage = pairs_.front().first;
    if (!spec_.primaryUsage && !pairs_.empty()) spec_.primaryUsage = pairs_.front().second;
    // The other direction: a descriptor that yields no pairs can still be matched by usage through
    // the primary usage of the spec, provided both halves are given.
    if (pairs_.empty() && spec_.primaryUsagePage && spec_.primaryUsage)
      pairs_.emplace_back(static_cast<std::uint32_t>(*spec_.primaryUsagePage),
                          static_cast<std::uint32_t>(*spec_.primaryUsage));
  }

  // Unknown keys and values the spec leaves unset both give nothing, which matches() counts as a
  // mismatch.
  std::optional<hid::Property> property(std::string_view key) const override {
    auto number = [](const std::optional<std::int64_t>& v) -> std::optional<hid::Property> {
      if (!v) return std::nullopt;
      return hid::Property{*v};
    };
    if (key == hid::kVendorIDKey) return number(spec_.vendorID);
    if (key == hid::kProductIDKey) return number(spec_.productID);
    if (key == hid::kPrimaryUsagePageKey) return number(spec_.primaryUsagePage);
    if (key == hid::kPrimaryUsageKey) return number(spec_.primaryUsage);
    if (key == hid::kProductKey && spec_.product) return hid::Property{*spec_.product};
    return std::nullopt;
  }

  hid::IOReturn setReport(hid::ReportType type, std::uint32_t reportID, const std::uint8_t* report,
                          std::int64_t length) override {
    // Checked before the open count, so an unplugged device reports that it is gone rather than
    // that it is not open.
    if (!attached_) return hid::kIOReturnNoDevice;
    if (openers_ == 0) return hid::kIOReturnNotOpen;
    if (length < 0 || (length > 0 && !report)) return hid::kIOReturnBadArgument;
    if (type != hid::kIOHIDReportTypeFeature) return hid::kIOReturnSuccess;  // output reports go nowhere
    // The bytes are copied, so the caller may reuse its buffer at once. A length of 0 gives an
    // empty report, even with a null pointer.
    sim::FeatureReport fr{reportID, std::vector<std::uint8_t>(report, report + length)};
    features_.push_back(fr);
    if (auto& sink = registry().featureSink) sink(spec_.name, fr);
    return hid::kIOReturnSuccess;
  }

  // The buffer stays the caller's and is written on every later input report, so it must outlive
  // the registration. A second call replaces the first, and a null callback ends delivery.
  void registerInputReportCallback(std::uint8_t* report, std::int64_t length, hid::ReportCallback callback,
                                   void* context) override {
    reportBuf_ = report;
    // A negative length becomes 0, because input() converts this to an unsigned size, where a
    // negative number would turn into a huge one.
    reportLen_ = length > 0 ? length : 0;
    reportCb_ = callback;
    reportCtx_ = context;
  }

  void registerInputValueCallback(hid::ValueCallback callback, void* context) override {
    valueCb_ = callback;
    valueCtx_ = context;
  }

  void forgetCallbacks() {
    registerInputReportCallback(nullptr, 0, nullptr, nullptr);
    registerInputValueCallback(nullptr, nullptr);
  }

  std::vector<const hid::Element*> elements() const override {
    std::vector<const hid::Element*> out;
    for (const auto& e : elements_) out.push_back(e.get());
    return out;
  }

  bool matches(const hid::Matching& m) const;
  void input(const std::uint8_t* bytes, std::size_t length);

  const sim::HidDeviceSpec& spec() const { return spec_; }
  const sim::hiddesc::Layout& layout() const { return layout_; }
  const std::vector<sim::FeatureReport>& features() const { return features_; }
  bool attached_ = true;
  int openers_ = 0;  // open managers that hold the device
  // Kept in step with openers_ by SimManager's hold() and release(). The pointers do not own the
  // managers; each manager removes itself when it closes or is destroyed.
  std::vector<SimManager*> holders_;

 private:
  sim::HidDeviceSpec spec_;
  sim::hiddesc::Layout layout_;
  std::vector<std::unique_ptr<SimElement>> elements_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs_;
  std::vector<sim::FeatureReport> features_;
  std::uint8_t* reportBuf_ = nullptr;
  std::int64_t reportLen_ = 0;
  hid::ReportCallback reportCb_ = nullptr;
  void* reportCtx_ = nullptr;
  hid::ValueCallback valueCb_ = nullptr;
  void* valueCtx_ = nullptr;
};

hid::Device* SimElement::device() const { return device_; }

// Ordinary keys must each equal a numeric property, while the usage page and usage are collected
// first and tested together. With pairs (1, 6) and (12, 1), a request for page 1 and usage 1
// fails, although both numbers occur, because no single pair has both.
bool SimDevice::matches(const hid::Matching& m) const {
  std::optional<std::int64_t> page, usage;
  for (const auto& [key, want] : m) {
    if (key == hid::kDeviceUsagePageKey) {
      page = want;
    } else if (key == hid::kDeviceUsageKey) {
      usage = want;
    } else {
      auto p = property(key);
      if (!p || !std::holds_alternative<std::int64_t>(*p) || std::get<std::int64_t>(*p) != want) return false;
    }
  }
  // A set without usage keys is decided by the loop alone, so an empty set matches every device.
  if (!page && !usage) return true;
  return std::any_of(pairs_.begin(), pairs_.end(), [&](const auto& pair) {
    // A half that was not asked for matches anything: page 1 alone accepts (1, 2) and (1, 6).
    return (!page || pair.first == *page) && (!usage || pair.second == *usage);
  });
}

// Links to devices run both ways: held_ owns a share of each device, and the device points back
// through holders_. The manager itself must be owned by a shared_ptr, or report() could not get a
// weak pointer to it.
class SimManager final : public hid::Manager, public std::enable_shared_from_this<SimManager> {
 public:
  SimManager() { registry().managers.push_back(this); }
  ~SimManager() override {
    // Devices can outlive the manager, so their back pointers to it have to go before it does.
    forceClose();
    std::erase(registry().managers, this);
  }

  // Used at the next open, attach or copyDevices(); devices already held are not checked again.
  void setDeviceMatchingMultiple(std::vector<hid::Matching> matching) override { matching_ = std::move(matching); }
  void registerDeviceMatchingCallback(hid::DeviceCallback callback, void* context) override {
    deviceCb_ = callback;
    deviceCtx_ = context;
  }
  void registerInputValueCallback(hid::ValueCallback callback, void* context) override {
    valueCb_ = callback;
    valueCtx_ = context;
  }
  // Only stores the mode. A manager opened before this call gets no matching report for the
  // devices found then, since report() checks the mode straight away.
  void scheduleWithRunLoop(std::string_view mode) override { mode_ = std::string(mode); }

  hid::IOReturn open(std::uint32_t) override {
    // Comes before the check for an open manager, so once access is withdrawn even a repeated open
    // is refused.
    if (registry().inputMonitoring != hid::kIOHIDAccessTypeGranted) return hid::kIOReturnNotPermitted;
    // Opening twice neither holds the devices again nor repeats their matching callbacks.
    if (open_) return hid::kIOReturnSuccess;
    open_ = true;
    ++generation_;
    std::vector<std::shared_ptr<SimDevice>> found;
    for (const auto& d : registry().devices)
      if (wants(*d)) found.push_back(d);
    for (const auto& d : found) hold(d);
    report(found);
    return hid::kIOReturnSuccess;
  }

  hid::IOReturn close(std::uint32_t) override {
    forceClose();
    return hid::kIOReturnSuccess;
  }

  // Lists the attached devices that match, whether or not the manager is open, and answers with no
  // value instead of an empty list.
  std::optional<std::vector<std::shared_ptr<hid::Device>>> copyDevices() const override {
    std::vector<std::shared_ptr<hid::Device>> out;
    for (const auto& d : registry().devices)
      if (wants(*d)) out.push_back(d);
    if (out.empty()) return std::nullopt;
    return out;
  }

  bool wants(const SimDevice& d) const {
    // No matching set at all means every device, as on the platform.
    if (!matching_) return true;
    return std::any_of(matching_->begin(), matching_->end(), [&](const auto& m) { return d.matches(m); });
  }

  // A device attached while the manager is open.
  void attached(const std::shared_ptr<SimDevice>& d) {
    // A closed manager ignores the newcomer; its next open() searches the registry and finds it
    // then.
    if (!open_ || !wants(*d)) return;
    hold(d);
    report({d});
  }

  void detached(SimDevice* d) {
    auto it = std::find_if(held_.begin(), held_.end(), [d](const auto& h) { return h.get() == d; });
    if (it == held_.end()) return;
    // Unlinks the back pointer first, while held_ still guarantees that the device exists.
    release(**it);
    held_.erase(it);
  }

  // Harmless on a closed manager, where nothing is held. The new generation cancels matching
  // reports still waiting in the run loop.
  void forceClose() {
    for (const auto& d : held_) release(*d);
    held_.clear();
    open_ = false;
    ++generation_;
  }

  // An unscheduled manager delivers nothing.
  bool wantsValues() const { return valueCb_ && mode_; }
  void deliverValue(SimValue* v) {
    if (wantsValues()) valueCb_(valueCtx_, hid::kIOReturnSuccess, this, v);
  }

 private:
  // Each hold() needs exactly one release(), as openers_ decides whether the device accepts
  // reports at all.
  void hold(const std::shared_ptr<SimDevice>& d) {
    held_.push_back(d);
    d->openers_++;
    d->holders_.push_back(this);
  }

  void release(SimDevice& d) {
    d.openers_--;
    std::erase(d.holders_, this);
  }

  // Device-matching callbacks come from the run loop, in the mode the manager is
  // scheduled in; an unscheduled manager reports nothing.
  void report(std::vector<std::shared_ptr<SimDevice>> devices) {
    if (!deviceCb_ || !mode_) return;
    // Weak, so a waiting report does not keep the manager alive; the devices, captured as shared
    // pointers, do stay alive until it runs.
    std::weak_ptr<SimManager> self = weak_from_this();
    const std::uint64_t gen = generation_;
    rl::scheduleTimer(0, false, [self, gen, devices] {
      auto m = self.lock();
      if (!m) return;
      for (const auto& d : devices) {
        // A close, a reopen or an unplug since then cancels the report.
        if (m->generation_ != gen || !d->attached_) continue;
        // The callback is read when the report runs, so one replaced in the meantime gets the call
        // and one cleared gets none.
        if (m->deviceCb_) m->deviceCb_(m->deviceCtx_, hid::kIOReturnSuccess, m.get(), d.get());
      }
    }, *mode_);
  }

  std::optional<std::vector<hid::Matching>> matching_;
  hid::DeviceCallback deviceCb_ = nullptr;
  void* deviceCtx_ = nullptr;
  hid::ValueCallback valueCb_ = nullptr;
  void* valueCtx_ = nullptr;
  std::optional<std::string> mode_;
  bool open_ = false;
  std::uint64_t generation_ = 0;
  std::vector<std::shared_ptr<SimDevice>> held_;
};

// Runs the callbacks directly, before returning, unlike device matching, which waits for the run
// loop.
void SimDevice::input(const std::uint8_t* bytes, std::size_t length) {
  if (openers_ == 0 || !attached_) return;  // nobody opened it: the report is lost
  // A callback may close a manager that holds the device; keep it alive meanwhile.
  auto self = shared_from_this();
  // The first byte is an ID only if the descriptor uses report IDs; otherwise it is data and the
  // ID is 0, as it is for an empty report.
  const std::uint32_t id = layout_.usesReportIDs && length > 0 ? bytes[0] : 0;
  // The values first, then the report: whoever reads values learns from the report
  // callback that this report's are all in. Values are extracted only when some
  // callback takes them (a SiS controller has none).
  const auto* rep = layout_.inputReport(id);
  const bool wanted = valueCb_ || std::any_of(holders_.begin(), holders_.end(),
                                              [](const SimManager* m) { return m->wantsValues(); });
  if (rep && wanted) {
    SimValue v;
    for (std::uint32_t index : rep->inputs) {
      const SimElement& e = *elements_[index];
      // Constant fields carry no value, and a field that cannot be extracted from these bytes is
      // passed over without stopping the rest.
      if (e.field().constant || !sim::hiddesc::extract(e.field(), bytes, length, &v.value_)) continue;
      v.element_ = &e;
      if (valueCb_) valueCb_(valueCtx_, hid::kIOReturnSuccess, this, &v);
      // Goes by index and reads the size each time, because a callback may close a manager and so
      // shrink holders_, which would invalidate an iterator.
      for (std::size_t k = 0; k < holders_.size(); ++k) holders_[k]->deliverValue(&v);
    }
  }
  // Looked up after the value callbacks, so a report callback that one of them removed is not
  // called.
  if (reportCb_ && reportBuf_) {
    // Cut to the registered length: an 8-byte report for a 5-byte buffer delivers the first 5
    // bytes and a length of 5.
    const std::size_t n = std::min(length, static_cast<std::size_t>(reportLen_));
    // memmove allows the incoming bytes to overlap the registered buffer.
    if (n > 0) std::memmove(reportBuf_, bytes, n);
    reportCb_(reportCtx_, hid::kIOReturnSuccess, this, hid::kIOHIDReportTypeInput, id, reportBuf_,
              static_cast<std::int64_t>(n));
  }
}

// Names identify devices: attachHidDevice() refuses a name already in use, so the first hit is the
// only one.
std::shared_ptr<SimDevice> find(const std::string& name) {
  for (const auto& d : registry().devices)
    if (d->spec().name == name) return d;
  return nullptr;
}

}  // namespace

namespace hid {

std::shared_ptr<Manager> Manager::create(std::uint32_t) { return std::make_shared<SimManager>(); }

AccessType checkAccess(RequestType request) {
  if (request == kIOHIDRequestTypeListenEvent) return registry().inputMonitoring;
  // Posting events is the Accessibility permission's, which is granted or not.
  return sys::isProcessTrusted() ? kIOHIDAccessTypeGranted : kIOHIDAccessTypeDenied;
}

// A missing property and one holding text both give no value, so the caller need not check the
// type.
std::optional<std::int64_t> numberProperty(const Device& device, std::string_view key) {
  auto p = device.property(key);
  if (!p || !std::holds_alternative<std::int64_t>(*p)) return std::nullopt;
  return std::get<std::int64_t>(*p);
}

std::optional<std::string> stringProperty(const Device& device, std::string_view key) {
  auto p = device.property(key);
  if (!p || !std::holds_alternative<std::string>(*p)) return std::nullopt;
  return std::get<std::string>(*p);
}

}  // namespace hid

namespace sim {

namespace detail {
void endHidProgram(int) {
  auto& reg = registry();
  // The process's managers and the callbacks it gave the devices go with it; the
  // devices stay plugged in.
  for (SimManager* m : reg.managers) m->forceClose();
  // These pointers lead into the program that is ending; left in place, the next report to an
  // opened device would call them.
  for (const auto& d : reg.devices) d->forgetCallbacks();
}

void resetHid(bool) {
  auto& reg = registry();
  // Managers that outlive the world (engine globals) stop seeing anything.
  for (SimManager* m : reg.managers) m->forceClose();
  // Someone may still hold a device after the list is cleared; the mark makes its setReport()
  // answer that there is no device and its input() do nothing.
  for (const auto& d : reg.devices) d->attached_ = false;
  reg.devices.clear();
  reg.featureSink = nullptr;
  reg.mouseX = reg.mouseY = 0;
  reg.inputMonitoring = hid::kIOHIDAccessTypeGranted;
}
}  // namespace detail

void setInputMonitoring(bool granted) {
  setInputMonitoringAccess(granted ? hid::kIOHIDAccessTypeGranted : hid::kIOHIDAccessTypeDenied);
}
// Affects later calls to open() and checkAccess(); managers already open stay open and go on
// receiving.
void setInputMonitoringAccess(hid::AccessType access) { registry().inputMonitoring = access; }
bool inputMonitoring() { return registry().inputMonitoring == hid::kIOHIDAccessTypeGranted; }

bool attachHidDevice(const HidDeviceSpec& spec) {
  if (find(spec.name)) return false;
  auto d = std::make_shared<SimDevice>(spec);
  // Added before the managers hear of it, and marked attached from the start, so the queued
  // matching reports find it valid.
  registry().devices.push_back(d);
  auto managers = registry().managers;
  for (SimManager* m : managers) m->attached(d);
  return true;
}

bool detachHidDevice(const std::string& name) {
  auto d = find(name);
  if (!d) return false;
  // Marked first, so that matching reports already queued for this device are skipped. The local
  // shared pointer keeps it alive while the managers and the registry let go.
  d->attached_ = false;
  auto managers = registry().managers;
  for (SimManager* m : managers) m->detached(d.get());
  std::erase(registry().devices, d);
  return true;
}

std::vector<std::string> hidDeviceNames() {
  std::vector<std::string> names;
  for (const auto& d : registry().devices) names.push_back(d->spec().name);
  return names;
}

// The pointer stays usable after a detach, but setReport() on it then fails with the no-device
// code.
std::shared_ptr<hid::Device> hidDevice(const std::string& name) { return find(name); }

std::optional<hiddesc::Layout> hidDeviceLayout(const std::string& name) {
  auto d = find(name);
  if (!d) return std::nullopt;
  return d->layout();
}

// True means only that the device exists; the report is still lost if no manager has it open.
bool sendHidReport(const std::string& name, const std::uint8_t* bytes, std::size_t length) {
  auto d = find(name);
  if (!d) return false;
  detail::asProgram([&] { d->input(bytes, length); });
  return true;
}

// An unknown name and a device that has received no feature reports both give an empty list. The
// record belongs to the device, so attaching the same name again starts a new one.
std::vector<FeatureReport> featureReports(const std::string& name) {
  auto d = find(name);
  return d ? d->features() : std::vector<FeatureReport>{};
}

void setFeatureReportSink(std::function<void(const std::string&, const FeatureReport&)> sink) {
  registry().featureSink = std::move(sink);
}

bool moveRealMouse(double x, double y) {
  auto& reg = registry();
  for (const auto& d : reg.devices) {
    const auto& s = d->spec();
    // Usage page 1 with usage 2 is a mouse in the HID usage tables; only the first such device
    // moves.
    if (s.primaryUsagePage != 1 || s.primaryUsage != 2) continue;
    auto clamp16 = [](double v) { return static_cast<std::int16_t>(std::clamp(v, -32767.0, 32767.0)); };
    // Each axis becomes a whole number of steps within 32767 either way, dropping the fraction:
    // from 100 to 110.7 gives 10, and from 0 to 40000 gives 32767.
    const std::int16_t dx = clamp16(x - reg.mouseX), dy = clamp16(y - reg.mouseY);
    reg.mouseX = x;
    reg.mouseY = y;
    // The window server moves the cursor with the mouse, as it does for a real one.
    detail::moveCursor({x, y});
    // Each movement goes low byte first: 300 is sent as 0x2C, 0x01 and -2 as 0xFE, 0xFF. The
    // leading byte stays 0.
    const std::uint8_t report[5] = {0, static_cast<std::uint8_t>(dx & 0xFF), static_cast<std::uint8_t>((dx >> 8) & 0xFF),
                                    static_cast<std::uint8_t>(dy & 0xFF), static_cast<std::uint8_t>((dy >> 8) & 0xFF)};
    // The cursor has already moved, so a callback that asks for its location during this report
    // sees the new point.
    detail::asProgram([&] { d->input(report, sizeof report); });
    detail::realMouseMoved({x, y});
    return true;
  }
  // Without an attached mouse nothing changes: neither the cursor nor the remembered position
  // moves.
  return false;
}

}  // namespace sim
