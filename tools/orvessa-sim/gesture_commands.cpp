// Gestures played as streams of SiS frames at a steady frame interval, the way
// fingers move on the controller: they land, rest a moment, move at an even pace
// and stay down until a `lift` (a tap lifts by itself).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "platform/sim/desktop.h"
#include "tools/orvessa-sim/sis_frames.h"

namespace simtool {

namespace {

constexpr double kTouchMax = 4095;        // touch units, both axes
constexpr double kSurfaceCentre = 2048;   // where a swipe without `at` starts
constexpr double kDefaultEvery = 0.010;   // seconds between frames: a 100 Hz controller
// Seconds the fingers rest where they landed before moving: long enough for the
// engine to tell one finger from two and to count three fingers as three.
constexpr double kDefaultRest = 0.100;
constexpr std::size_t kTapFrames = 3;     // frames of contact in a tap (30 ms at 10 ms)
constexpr double kFingerSpacing = 200;    // touch units between neighbouring fingers
constexpr int kMaxFingers = 5;            // slots in a SiS report
constexpr double kMaxFrames = 100000;     // a longer gesture is surely a typing slip

using Frame = std::vector<sim::Finger>;
// The finger positions (touch units) at a fraction 0 to 1 of the movement.
using Layout = std::function<std::vector<cg::Point>(double fraction)>;

// The parts every gesture line shares: the device, the plain words, the options.
class GestureLine {
 public:
  GestureLine(const Args& args, const char* usage) : usage_(usage) {
    std::size_t from = 0;
    device_ = targetDevice(args, &from);
    options_ = parseOptions(args, from);
    words_ = std::move(options_.flags);
    options_.flags.clear();
    if (auto every = options_.take("every")) {
      every_ = parseDuration(*every);
      if (!(every_ > 0)) throw CommandError{"every= must be longer than 0"};
    }
    if (auto size = options_.take("size")) {
      auto comma = size->find(',');
      if (comma == std::string::npos) throw CommandError{"bad size '" + *size + "' (W,H)"};
      width_ = parseContactValue(size->substr(0, comma));
      height_ = parseContactValue(size->substr(comma + 1));
    }
  }

  const std::vector<std::string>& words() const { return words_; }
  void expectWords(std::size_t count) const {
    if (words_.size() != count) wrongLine();
  }
  [[noreturn]] void wrongLine() const { throw CommandError{usage_}; }
  double number(std::size_t i, const std::string& what) const {
    double v = parseNumber(words_.at(i), what);
    if (!std::isfinite(v)) throw CommandError{"bad " + what + " '" + words_[i] + "'"};
    return v;
  }
  double distance(std::size_t i) const {
    double v = number(i, "distance");
    if (v < 0) throw CommandError{"bad distance '" + words_[i] + "'"};
    return v;
  }
  double duration(std::size_t i) const { return parseDuration(words_.at(i)); }
  static int fingerCount(const std::string& text) {
    long long n = parseInteger(text, "finger count");
    if (n < 1 || n > kMaxFingers) throw CommandError{"finger count out of range: " + text + " (1 to 5)"};
    return static_cast<int>(n);
  }
  std::optional<std::string> option(const std::string& key) { return options_.take(key); }
  double rest() {
    auto r = options_.take("rest");
    return r ? parseDuration(*r) : kDefaultRest;
  }
  void finish() const { options_.finish(); }

  // Fingers in SiS slots, checked against the touch surface.
  Frame fingersAt(const std::vector<cg::Point>& points) const {
    Frame frame;
    for (const auto& p : points) {
      const double x = std::round(p.x), y = std::round(p.y);
      if (!(x >= 0 && x <= kTouchMax && y >= 0 && y <= kTouchMax)) {
        char where[96];
        std::snprintf(where, sizeof where, "(%.0f,%.0f)", x, y);
        throw CommandError{std::string("a finger would be off the touch surface (0-4095) at ") + where};
      }
      frame.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), width_, height_, true});
    }
    return frame;
  }

  // Landing, resting for `rest` seconds, then moving over `duration` seconds. Every
  // frame is checked before the first goes out, so a wrong line sends nothing; each is
  // then made again at its turn, so that a long gesture holds none of them.
  void playMoving(double rest, double duration, const Layout& at) const {
    const double restFrames = std::round(rest / every_);
    const double moveFrames = std::max(1.0, std::round(duration / every_));
    if (restFrames + moveFrames + 1 > kMaxFrames) throw CommandError{"gesture too long (at most 100000 frames)"};
    const auto count = static_cast<std::size_t>(restFrames + 1 + moveFrames);
    auto frame = [&](std::size_t i) {
      const double moved = static_cast<double>(i) - restFrames;
      return fingersAt(at(moved <= 0 ? 0 : moved / moveFrames));
    };
    for (std::size_t i = 0; i < count; ++i) frame(i);
    play(count, frame);
  }

  // Each frame at its turn; the next command's first frame comes one interval after the last.
  void play(std::size_t count, const std::function<Frame(std::size_t)>& frame) const {
    requireTimeLeft(static_cast<double>(count) * every_);
    for (std::size_t i = 0; i < count; ++i) {
      sendSisFrame(device_, frame(i));
      sim::advance(every_);
    }
  }

 private:
  const char* usage_;
  std::string device_;
  Options options_;
  std::vector<std::string> words_;
  double every_ = kDefaultEvery;
  std::uint16_t width_ = 10, height_ = 10;
};

// Fingers side by side in a row centred on (x, y).
std::vector<cg::Point> row(int fingers, double x, double y) {
  std::vector<cg::Point> points;
  for (int i = 0; i < fingers; ++i) points.push_back({x + (i - (fingers - 1) / 2.0) * kFingerSpacing, y});
  return points;
}

double lerp(double from, double to, double f) { return from + (to - from) * f; }

void tapCommand(Runner&, const Args& args) {
  GestureLine g(args, "tap [NAME] X Y [fingers=N] [size=W,H] [every=DURATION]");
  g.expectWords(2);
  const double x = g.number(0, "x"), y = g.number(1, "y");
  auto count = g.option("fingers");
  const int fingers = count ? GestureLine::fingerCount(*count) : 1;
  g.finish();
  const Frame down = g.fingersAt(row(fingers, x, y));
  g.play(kTapFrames + 1, [&](std::size_t i) { return i < kTapFrames ? down : Frame{}; });  // then the lift
}

// A slider is named by its text (two plain words, or window=); a finger's drag gives points.
bool dragsASlider(const Args& args) {
  Options o = parseOptions(args);
  return o.values.count("window") || o.values.count("steps") || o.flags.size() == 2;
}

void dragCommand(Runner& runner, const Args& args) {
  if (dragsASlider(args)) {
    sliderDragCommand(runner, args);
    return;
  }
  GestureLine g(args, "drag [NAME] X1 Y1 X2 Y2 DURATION [rest=DURATION] [size=W,H] [every=DURATION]");
  g.expectWords(5);
  const double x1 = g.number(0, "x"), y1 = g.number(1, "y"), x2 = g.number(2, "x"), y2 = g.number(3, "y");
  const double duration = g.duration(4), rest = g.rest();
  g.finish();
  g.playMoving(rest, duration, [&](double f) {
    return std::vector<cg::Point>{{lerp(x1, x2, f), lerp(y1, y2, f)}};
  });
}

void swipeCommand(Runner&, const Args& args) {
  GestureLine g(args, "swipe [NAME] FINGERS DX DY DURATION [at X Y] [rest=DURATION] [size=W,H] [every=DURATION]");
  const auto& w = g.words();
  if (!(w.size() == 4 || (w.size() == 7 && w[4] == "at"))) g.wrongLine();
  const int fingers = GestureLine::fingerCount(w[0]);
  const double dx = g.number(1, "dx"), dy = g.number(2, "dy"), duration = g.duration(3);
  const double x = w.size() == 7 ? g.number(5, "x") : kSurfaceCentre;
  const double y = w.size() == 7 ? g.number(6, "y") : kSurfaceCentre;
  const double rest = g.rest();
  g.finish();
  g.playMoving(rest, duration, [&](double f) { return row(fingers, x + dx * f, y + dy * f); });
}

void pinchCommand(Runner&, const Args& args) {
  GestureLine g(args, "pinch [NAME] X Y FROM_DIST TO_DIST DURATION [rest=DURATION] [size=W,H] [every=DURATION]");
  g.expectWords(5);
  const double x = g.number(0, "x"), y = g.number(1, "y"), from = g.distance(2), to = g.distance(3);
  const double duration = g.duration(4), rest = g.rest();
  g.finish();
  // Two fingers on a horizontal line, spreading from or closing towards the centre.
  g.playMoving(rest, duration, [&](double f) {
    const double half = lerp(from, to, f) / 2;
    return std::vector<cg::Point>{{x - half, y}, {x + half, y}};
  });
}

void rotateCommand(Runner&, const Args& args) {
  GestureLine g(args, "rotate [NAME] X Y DIST DEGREES DURATION [rest=DURATION] [size=W,H] [every=DURATION]");
  g.expectWords(5);
  const double x = g.number(0, "x"), y = g.number(1, "y"), distance = g.distance(2);
  const double degrees = g.number(3, "degrees"), duration = g.duration(4), rest = g.rest();
  g.finish();
  // Two fingers level at first, turning about the centre; with y downwards a positive
  // angle turns clockwise as seen on the screen.
  g.playMoving(rest, duration, [&](double f) {
    const double a = degrees * f * M_PI / 180, rx = distance / 2 * std::cos(a), ry = distance / 2 * std::sin(a);
    return std::vector<cg::Point>{{x - rx, y - ry}, {x + rx, y + ry}};
  });
}

void liftCommand(Runner&, const Args& args) {
  GestureLine g(args, "lift [NAME] [COUNT] [every=DURATION]");
  if (g.words().size() > 1) g.wrongLine();
  long long count = 1;
  if (!g.words().empty()) {
    count = parseInteger(g.words()[0], "count");
    if (count < 1 || count > kMaxFrames) throw CommandError{"count out of range: " + g.words()[0]};
  }
  g.finish();
  g.play(static_cast<std::size_t>(count), [](std::size_t) { return Frame{}; });
}

}  // namespace

void addGestureCommands(Runner& runner) {
  runner.add("tap", tapCommand);
  runner.add("drag", dragCommand);
  runner.add("swipe", swipeCommand);
  runner.add("pinch", pinchCommand);
  runner.add("rotate", rotateCommand);
  runner.add("lift", liftCommand);
}

}  // namespace simtool
