// Report-descriptor parser: short items (main, global, local), long items skipped.
#include "platform/sim/hid_descriptor.h"

#include <map>
#include <optional>

namespace sim::hiddesc {

namespace {

// Bounds that no real touch device comes near; past them the descriptor is taken
// as malformed, so that a hostile one cannot make us allocate without limit.
constexpr std::size_t kMaxElements = 8192;
constexpr std::uint64_t kMaxReportBits = 8 * 4096;
constexpr std::size_t kMaxStackDepth = 64;

struct Globals {
  std::uint32_t usagePage = 0;
  std::int64_t logicalMin = 0;
  std::int64_t logicalMax = 0;
  std::uint64_t logicalMaxUnsigned = 0;  // the same item read without sign
  std::uint32_t reportSize = 0;
  std::uint32_t reportID = 0;
  std::uint32_t reportCount = 0;
};

struct UsageRange {
  std::uint32_t page;
  std::uint32_t min;
  std::uint32_t max;
};

struct Locals {
  std::vector<UsageRange> usages;
  std::optional<std::uint32_t> pendingMin;  // usage minimum waiting for its maximum
  std::uint32_t pendingMinPage = 0;

  // The usage of the i-th field; the last usage repeats for the remaining fields.
  std::pair<std::uint32_t, std::uint32_t> at(std::uint64_t i) const {
    if (usages.empty()) return {0, 0};
    for (const auto& r : usages) {
      std::uint64_t n = std::uint64_t{r.max} - r.min + 1;
      if (i < n) return {r.page, static_cast<std::uint32_t>(r.min + i)};
      i -= n;
    }
    return {usages.back().page, usages.back().max};
  }
};

// A usage of 4 bytes carries its own page in the upper half.
UsageRange usageItem(std::uint32_t data, std::size_t size, std::uint32_t page) {
  if (size == 4) return {data >> 16, data & 0xFFFF, data & 0xFFFF};
  return {page, data, data};
}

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
      const std::uint8_t prefix = d[i++];
      if (prefix == 0xFE) {  // long item: size, tag, data; nothing we read
        if (n - i < 2) return fail();
        std::size_t skip = std::size_t{d[i]} + 2;
        if (n - i < skip) return fail();
        i += skip;
        continue;
      }
      std::size_t size = prefix & 3;
      if (size == 3) size = 4;
      if (n - i < size) return fail();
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
      if (!ok) return fail();
    }
    return finish();
  }

 private:
  Layout fail() {
    layout_.complete = false;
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
      case 0x0: l_.usages.push_back(usageItem(u, size, g_.usagePage)); break;
      case 0x1: {
        UsageRange r = usageItem(u, size, g_.usagePage);
        l_.pendingMin = r.min;
        l_.pendingMinPage = r.page;
        break;
      }
      case 0x2: {
        UsageRange r = usageItem(u, size, g_.usagePage);
        if (l_.pendingMin && *l_.pendingMin <= r.min) l_.usages.push_back({l_.pendingMinPage, *l_.pendingMin, r.min});
        else l_.usages.push_back(r);  // a maximum without a sound minimum counts as one usage
        l_.pendingMin.reset();
        break;
      }
      default: break;  // designators, strings, delimiters
    }
    return true;
  }

  bool mainItem(std::uint8_t tag, std::uint32_t flags) {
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
    auto [page, usage] = l_.at(0);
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
    if (constant || g_.reportSize == 0) {  // padding
      offset += bits;
      return true;
    }
    if (layout_.elements.size() + g_.reportCount > kMaxElements) return false;
    // A maximum written with its top bit set over a non-negative minimum means
    // the unsigned value (26 FF FF over 15 00 is 65535, not -1).
    std::int64_t max = g_.logicalMax;
    if (g_.logicalMin >= 0 && max < g_.logicalMin) max = static_cast<std::int64_t>(g_.logicalMaxUnsigned);
    for (std::uint32_t k = 0; k < g_.reportCount; ++k) {
      Field f;
      // An array field holds a selector; it is named after its first usage.
      auto [page, usage] = l_.at(variable ? k : 0);
      f.usagePage = page;
      f.usage = usage;
      f.type = type == hid::kIOHIDElementTypeInput_Misc ? inputType(page, usage) : type;
      f.logicalMin = g_.logicalMin;
      f.logicalMax = max;
      f.isSigned = g_.logicalMin < 0;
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
