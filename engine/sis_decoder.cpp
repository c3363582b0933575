// The SiS controller's input report 0x91: five 10-byte contact slots from byte 1,
// the controller's contact count at byte 51.
#include "engine/decoders.h"
#include "engine/fixed_line.h"
#include "engine/palm.h"
#include "engine/settings.h"
#include "platform/system.h"

namespace orvessa {

namespace {

constexpr std::int64_t kMinLength = 52;
constexpr std::uint8_t kReportID = 0x91;
constexpr int kSlots = 5;
constexpr int kSlotBytes = 10;
constexpr int kCountOffset = 51;

double le16(const std::uint8_t* p) { return static_cast<double>(p[0] | (p[1] << 8)); }

}  // namespace

std::optional<SiSFrame> decodeSiS(const std::uint8_t* report, std::int64_t length) {
  if (!report || length < kMinLength || report[0] != kReportID) return std::nullopt;
  SiSFrame f;
  for (int i = 0; i < kSlots; ++i) {
    const std::uint8_t* slot = report + 1 + kSlotBytes * i;
    if ((slot[0] & 1) == 0) continue;
    const double x = le16(slot + 2), y = le16(slot + 4), w = le16(slot + 6), h = le16(slot + 8);
    const double size = w > h ? w : h;
    f.tips[f.tipCount++] = {i, w, h, size};
    if (ghostRejectOn && size < ghostMinSize) continue;
    if (palmRejectOn && size > palmMaxSize) continue;
    f.pts[f.count++] = Pt{x, y, size};
  }
  f.kept = static_cast<std::int64_t>(f.count);
  f.countByte = report[kCountOffset];
  const std::int64_t cc = f.countByte;
  // A frame at the palm limit or above keeps its full count for the palm test.
  if (cc >= 1 && cc < f.kept && f.kept < palmContactLimit(palmMaxContacts)) f.count = static_cast<std::size_t>(cc);
  return f;
}

void reportCB(void*, hid::IOReturn, void*, hid::ReportType, std::uint32_t, std::uint8_t* report,
              std::int64_t reportLength) {
  auto f = decodeSiS(report, reportLength);
  if (!f) return;
  // One write per line, each built in a buffer of its own: a line per report allocates nothing.
  if (logSizes) {
    for (std::size_t i = 0; i < f->tipCount; ++i) {
      const auto& t = f->tips[i];
      FixedLine line;
      line.text("contact#").integer(t.slot).text(" w=").whole(t.width).text(" h=").whole(t.height);
      line.text(" sz=").whole(t.size).text("\n");
      sys::writeStderr(line.view());
    }
  }
  if (DEBUG) {
    FixedLine line;
    line.text("tip=").integer(f->kept).text(" cc=").integer(f->countByte).text(" -> ").integer(f->count).text(" ");
    for (std::size_t i = 0; i < f->count; ++i) {
      if (i) line.text(" ");
      line.text("(").whole(f->pts[i].x).text(",").whole(f->pts[i].y).text(")");
    }
    line.text("\n");
    sys::writeStderr(line.view());
  }
  // Reused so that a steady stream of reports allocates nothing.
  static std::vector<Pt> frame;
  frame.assign(f->pts.begin(), f->pts.begin() + static_cast<std::ptrdiff_t>(f->count));
  deliverFrame(frame);
}

}  // namespace orvessa
