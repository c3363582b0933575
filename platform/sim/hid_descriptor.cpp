// Report-descriptor parser: short items (main, global, local), long items skipped.
#include "platform/sim/hid_descriptor.h"

#include <map>
#include <optional>

namespace sim::hiddesc {

namespace {

// Bounds past which the descriptor is taken as malformed, so that a hostile one
// cannot make us allocate without limit. Real panels come near the element bound:
// vendor feature reports of 1023 one-byte fields add up to 9,000 elements and more.
constexpr std::size_t kMaxElements = 12288;          // usages per device in the Linux HID core
constexpr std::uint64_t kMaxReportBits = 8 * 16384;  // 16 KiB, the largest HID report, id byte included
constexpr std::size_t kMaxStackDepth = 64;           // nested collections, and pushes

struct Globals {
  std::uint32_t usagePage = 0;
  std::int64_t logicalMin = 0;
  std::int64_t logicalMax = 0;
  std::uint64_t logicalMaxUnsigned = 0;  // the same item read without sign
  std::uint32_t reportSize = 0;
  std::uint32_t reportID = 0;
  std::uint32_t reportCount = 0;
};

// A usage or a usage range as the local items give it. A 4-byte usage carries its
// own page in the upper half; a shorter one takes the page in force at its main
// item, not the one when it was read (09 30 05 01 81 02 is Generic Desktop X).
struct Usage {
  std::optional<std::uint32_t> page;
  std::uint32_t min = 0;
  std::uint32_t max = 0;
};

Usage usageItem(std::uint32_t data, std::size_t size) {
  if (size == 4) return {data >> 16, data & 0xFFFF, data & 0xFFFF};
  return {std::nullopt, data, data};
}

struct Locals {
  std::vector<Usage> usages;
  // The bounds of a usage range, which may come in either order.
  std::optional<Usage> rangeMin, rangeMax;

  void bound(bool isMin, Usage u) {
    (isMin ? rangeMin : rangeMax) = u;
    if (!rangeMin || !rangeMax) return;
    // A range in its minimum's page when that has its own, else its maximum's.
    if (rangeMin->min <= rangeMax->min)
      usages.push_back({rangeMin->page ? rangeMin->page : rangeMax->page, rangeMin->min, rangeMax->min});
    else
      usages.push_back(*rangeMax);  // a maximum below its minimum counts as one usage
    rangeMin.reset();
    rangeMax.reset();
  }

  // At the main item: a bound without its partner counts as one usage.
  void settle() {
    for (auto* lone : {&rangeMin, &rangeMax})
      if (*lone) usages.push_back(**lone);
    rangeMin.reset();
    rangeMax.reset();
  }
};

// Hands out the usages of a main item field by field; the last one repeats for
// the remaining fields.
class UsageCursor {
 public:
  UsageCursor(const std::vector<Usage>& usages, std::uint32_t page) : usages_(usages), page_(page) {}

  std::pair<std::uint32_t, std::uint32_t> next() {
    if (usages_.empty()) return {0, 0};
    const Usage& u = usages_[index_];
    const std::uint32_t value = u.min + step_;
    if (value < u.max) {
      ++step_;
    } else if (index_ + 1 < usages_.size()) {
      ++index_;
      step_ = 0;
    }
    return {u.page.value_or(page_), value};
  }

 private:
  const std::vector<Usage>& usages_;
  std::uint32_t page_;
  std::size_t index_ = 0;
  std::uint32_t step_ = 0;
};

hid::ElementType inputType(std::uint32_t page, std::uint32_t usage) {
  if (page == 0x09) return hid::kIOHIDElementTypeInput_Button;
  if (page == 0x01 && usage >= 0x30 && usage <= 0x38) return hid::kIOHIDElementTypeInput_Axis;
  return hid::kIOHIDElementTypeInput_Misc;
}

class Parser {
 public:
  Layout run(const std::uint8_t* d, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
      const std::size_t item = i;  // where a fault is reported
      const std::uint8_t prefix = d[i++];
      if (prefix == 0xFE) {  // long item: size, tag, data; nothing we read
        if (n - i < 2) return fail(item);
        std::size_t skip = std::size_t{d[i]} + 2;
        if (n - i < skip) return fail(item);
        i += skip;
        continue;
      }
      std::size_t size = prefix & 3;
      if (size == 3) size = 4;
      if (n - i < size) return fail(item);
      std::uint32_t u = 0;
      for (std::size_t k = size; k-- > 0;) u = (u << 8) | d[i + k];
      std::int64_t s = u;
      if (size > 0 && (u >> (size * 8 - 1)) != 0) s = static_cast<std::int64_t>(u) - (std::int64_t{1} << (size * 8));
      i += size;
      const std::uint8_t tag = prefix >> 4;
      bool ok = true;
      switch ((prefix >> 2) & 3) {
        case 0: ok = mainItem(tag, u); break;
        case 1: ok = globalItem(tag, u, s, size); break;
        case 2: ok = localItem(tag, u, size); break;
        default: break;  // reserved
      }
      if (!ok) return fail(item);
    }
    // Its end came before every collection was closed: something is missing.
    if (!open_.empty()) return fail(n);
    return finish();
  }

 private:
  Layout fail(std::size_t at) {
    layout_.complete = false;
    layout_.stoppedAt = at;
    return finish();
  }

  Layout finish() {
    for (const auto& [id, inputs] : inputs_) layout_.inputReports.push_back({id, inputs});
    return std::move(layout_);
  }

  bool globalItem(std::uint8_t tag, std::uint32_t u, std::int64_t s, std::size_t size) {
    switch (tag) {
      case 0x0: g_.usagePage = u; break;
      case 0x1: g_.logicalMin = s; break;
      case 0x2:
        g_.logicalMax = s;
        g_.logicalMaxUnsigned = size == 0 ? 0 : u;
        break;
      case 0x7: g_.reportSize = u; break;
      case 0x8:
        if (u == 0 || u > 255) return false;  // id 0 is reserved; ids are one byte on the wire
        g_.reportID = u;
        layout_.usesReportIDs = true;
        break;
      case 0x9: g_.reportCount = u; break;
      case 0xA:
        if (stack_.size() >= kMaxStackDepth) return false;
        stack_.push_back(g_);
        break;
      case 0xB:
        if (stack_.empty()) return false;
        g_ = stack_.back();
        stack_.pop_back();
        break;
      default: break;  // physical range, units: not needed
    }
    return true;
  }

  bool localItem(std::uint8_t tag, std::uint32_t u, std::size_t size) {
    switch (tag) {
      case 0x0:
        if (l_.usages.size() >= kMaxElements) return false;
        l_.usages.push_back(usageItem(u, size));
        break;
      case 0x1:
      case 0x2:
        if (l_.usages.size() >= kMaxElements) return false;
        l_.bound(tag == 0x1, usageItem(u, size));
        break;
      default: break;  // designators, strings, delimiters
    }
    return true;
  }

  bool mainItem(std::uint8_t tag, std::uint32_t flags) {
    l_.settle();
    bool ok = true;
    switch (tag) {
      case 0x8: ok = dataItem(hid::kIOHIDElementTypeInput_Misc, 0, flags); break;
      case 0x9: ok = dataItem(hid::kIOHIDElementTypeOutput, 1, flags); break;
      case 0xB: ok = dataItem(hid::kIOHIDElementTypeFeature, 2, flags); break;
      case 0xA: ok = collection(static_cast<std::uint8_t>(flags)); break;
      case 0xC:
        if (open_.empty()) ok = false;
        else open_.pop_back();
        break;
      default: break;
    }
    l_ = Locals{};
    return ok;
  }

  bool collection(std::uint8_t kind) {
    if (layout_.elements.size() >= kMaxElements || open_.size() >= kMaxStackDepth) return false;
    Field f;
    f.type = hid::kIOHIDElementTypeCollection;
    auto [page, usage] = UsageCursor(l_.usages, g_.usagePage).next();
    f.usagePage = page;
    f.usage = usage;
    f.collectionType = kind;
    add(f);
    open_.push_back(static_cast<std::int32_t>(layout_.elements.size() - 1));
    return true;
  }

  bool dataItem(hid::ElementType type, int reportType, std::uint32_t flags) {
    const bool constant = flags & 1;
    const bool variable = flags & 2;
    std::uint64_t& offset = offsets_[{reportType, g_.reportID}];
    if (offset == 0 && g_.reportID != 0) offset = 8;  // after the id byte
    const std::uint64_t bits = std::uint64_t{g_.reportSize} * g_.reportCount;
    if (offset + bits > kMaxReportBits) return false;
    // Only a constant item without a usage is padding; one with a usage is a
    // read-only field (a Contact Count Maximum declared Constant, say).
    if ((constant && l_.usages.empty()) || g_.reportSize == 0) {
      offset += bits;
      return true;
    }
    if (layout_.elements.size() + g_.reportCount > kMaxElements) return false;
    // A maximum written with its top bit set over a non-negative minimum means
    // the unsigned value (26 FF FF over 15 00 is 65535, not -1).
    std::int64_t max = g_.logicalMax;
    if (g_.logicalMin >= 0 && max < g_.logicalMin) max = static_cast<std::int64_t>(g_.logicalMaxUnsigned);
    UsageCursor usages(l_.usages, g_.usagePage);
    // An array field holds a selector; every one is named after the first usage.
    const auto first = usages.next();
    for (std::uint32_t k = 0; k < g_.reportCount; ++k) {
      Field f;
      auto [page, usage] = variable && k > 0 ? usages.next() : first;
      f.usagePage = page;
      f.usage = usage;
      f.type = type == hid::kIOHIDElementTypeInput_Misc ? inputType(page, usage) : type;
      f.logicalMin = g_.logicalMin;
      f.logicalMax = max;
      f.isSigned = g_.logicalMin < 0;
      f.constant = constant;
      f.reportID = g_.reportID;
      f.reportSize = g_.reportSize;
      f.reportCount = 1;
      f.bitOffset = static_cast<std::uint32_t>(offset);
      offset += g_.reportSize;
      add(f);
      if (reportType == 0) inputs_[g_.reportID].push_back(static_cast<std::uint32_t>(layout_.elements.size() - 1));
    }
    return true;
  }

  void add(Field f) {
    f.cookie = static_cast<std::uint32_t>(layout_.elements.size() + 1);
    f.parent = open_.empty() ? kNoParent : open_.back();
    layout_.elements.push_back(f);
  }

  Layout layout_;
  Globals g_;
  Locals l_;
  std::vector<Globals> stack_;
  std::vector<std::int32_t> open_;
  std::map<std::pair<int, std::uint32_t>, std::uint64_t> offsets_;
  std::map<std::uint32_t, std::vector<std::uint32_t>> inputs_;
};

}  // namespace

Layout parse(const std::uint8_t* bytes, std::size_t length) { return Parser().run(bytes, length); }

std::vector<std::pair<std::uint32_t, std::uint32_t>> usagePairs(const Layout& layout) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  for (const auto& f : layout.elements)
    if (f.type == hid::kIOHIDElementTypeCollection && f.collectionType == 1 && f.parent == kNoParent)
      pairs.emplace_back(f.usagePage, f.usage);
  return pairs;
}

}  // namespace sim::hiddesc
