// The main run loop on a virtual or a real clock. Timers, queued blocks and
// sources all become items ordered by due time, then by the order they were added.
#include "platform/runloop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include "platform/sim/internal.h"

namespace {

// Time is kept in whole nanoseconds since 2001-01-01, so that virtual times add up
// exactly. The virtual clock starts at 2026-01-01 00:00:00 UTC, never at 0, since
// the program compares the clock with times initialised to 0.
using Nanos = std::int64_t;
constexpr Nanos kVirtualEpoch = 788918400LL * 1000000000LL;
constexpr Nanos kUnixTo2001 = 978307200LL * 1000000000LL;

Nanos realNow() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() - kUnixTo2001;
}

// The last time the clock can count; later times stop there (the year 2293).
constexpr Nanos kEnd = std::numeric_limits<Nanos>::max();

// A duration in seconds as nanoseconds; negative and NaN give 0, one longer than
// the clock can count its whole range.
Nanos toNanos(double seconds) {
  if (!(seconds > 0)) return 0;
  const double ns = seconds * 1e9;
  return ns < 0x1p63 ? static_cast<Nanos>(std::llround(ns)) : kEnd;
}

// A time `d` (not negative) after `t`, stopping at the clock's end.
Nanos later(Nanos t, Nanos d) { return d > kEnd - t ? kEnd : t + d; }

struct Item {
  std::string mode;
  rl::Block block;
  std::uint64_t epoch;  // the program (process) that queued it, or kWorld
};

// Items of the world itself (the service manager's), which outlive any run of the program.
constexpr std::uint64_t kWorld = std::numeric_limits<std::uint64_t>::max();

struct Loop {
  std::mutex m;
  std::condition_variable cv;
  bool real = false;
  Nanos virtualNow = kVirtualEpoch;
  Nanos startTime = kVirtualEpoch;
  std::uint64_t seq = 0;
  std::uint64_t generation = 0;
  std::uint64_t epoch = 0;  // one per run of the program; what an ended run queued is dropped
  std::multimap<std::pair<Nanos, std::uint64_t>, Item> items;
  std::set<std::string, std::less<>> commonModes{std::string(rl::kDefaultMode)};
  std::string currentMode{rl::kDefaultMode};
  bool running = false;
  bool stopRequested = false;

  // The nodes of items that have run, kept for the next ones, so that a steady stream of
  // queued blocks (a drawing pass at every touch frame) allocates nothing.
  static constexpr std::size_t kMaxSpareNodes = 16;
  std::vector<decltype(items)::node_type> spareNodes;

  Loop() { spareNodes.reserve(kMaxSpareNodes); }

  Nanos now() const { return real ? realNow() : virtualNow; }

  void add(Nanos when, std::string_view mode, rl::Block block, std::uint64_t of) {
    const std::pair key{when, seq++};
    if (spareNodes.empty()) {
      items.emplace(key, Item{std::string(mode), std::move(block), of});
    } else {
      auto node = std::move(spareNodes.back());
      spareNodes.pop_back();
      node.key() = key;
      node.mapped().mode.assign(mode);
      node.mapped().block = std::move(block);
      node.mapped().epoch = of;
      items.insert(std::move(node));
    }
    cv.notify_all();
  }
  void add(Nanos when, std::string_view mode, rl::Block block) { add(when, mode, std::move(block), epoch); }

  // Removes an item whose block has been taken.
  void release(decltype(items)::iterator it) {
    auto node = items.extract(it);
    if (spareNodes.size() < kMaxSpareNodes) spareNodes.push_back(std::move(node));
  }

  bool eligible(const Item& item) const {
    if (item.mode == rl::kCommonModes) return commonModes.count(currentMode) != 0;
    return item.mode == currentMode;
  }

  // The earliest item that may run in the current mode, or end().
  decltype(items)::iterator next() {
    for (auto it = items.begin(); it != items.end();) {
      if (it->second.epoch != epoch && it->second.epoch != kWorld) {
        it = items.erase(it);  // queued by a run of the program that has ended
        continue;
      }
      if (eligible(it->second)) return it;
      ++it;
    }
    return items.end();
  }
};

Loop& loop() {
  static Loop instance;
  return instance;
}

class TimerImpl : public rl::Timer, public std::enable_shared_from_this<TimerImpl> {
 public:
  TimerImpl(Nanos interval, bool repeats, rl::Block block, std::string mode)
      : interval_(interval), repeats_(repeats), block_(std::move(block)), mode_(std::move(mode)) {}

  void invalidate() override { valid_ = false; }
  bool isValid() const override { return valid_; }

  void arm(Nanos when) {
    auto self = shared_from_this();  // the loop keeps a scheduled timer alive
    loop().add(when, mode_, [self, when] { self->fire(when); });
  }

 private:
  void fire(Nanos when) {
    if (!valid_) return;
    if (!repeats_) valid_ = false;
    block_();
    if (repeats_ && valid_) {
      // A zero or negative interval would fire forever without time passing.
      const Nanos step = interval_ > 0 ? interval_ : 100000;
      std::lock_guard lock(loop().m);
      // Firings missed while the loop ran in another mode are skipped, not replayed.
      Nanos next = later(when, step);
      const Nanos now = loop().now();
      if (next <= now) next = later(now - (now - when) % step, step);
      // A firing at the clock's end never comes back: it would repeat with no time passing.
      if (next < kEnd) arm(next);
    }
  }

  Nanos interval_;
  bool repeats_;
  rl::Block block_;
  std::string mode_;
  bool valid_ = true;
};

// Runs due items until none is left at or before `until`; the virtual clock
// jumps to each item's time. Requests in flight take no virtual time.
void drain(Nanos until) {
  Loop& l = loop();
  sim::detail::settleRequests();
  std::unique_lock lock(l.m);
  const std::uint64_t generation = l.generation;
  for (;;) {
    auto it = l.next();
    if (it == l.items.end() || it->first.first > until) break;
    if (it->first.first > l.virtualNow) l.virtualNow = it->first.first;
    rl::Block block = std::move(it->second.block);
    const bool ofTheWorld = it->second.epoch == kWorld;
    l.release(it);
    lock.unlock();
    if (ofTheWorld)
      block();
    else
      sim::detail::asProgram(block);  // the program may end in it; time goes on
    // What the block asked for answers before anything later. A request started while
    // time waits is answered in its resume() already; this holds the order also for
    // one started while time did not wait, when the block turned the waiting on.
    sim::detail::settleRequests();
    lock.lock();
    if (l.generation != generation) return;  // the world was reset by the block
  }
  if (until > l.virtualNow) l.virtualNow = until;
}

}  // namespace

namespace rl {

double absoluteTime() {
  Loop& l = loop();
  std::lock_guard lock(l.m);
  return static_cast<double>(l.now()) * 1e-9;
}

void addCommonMode(std::string_view mode) {
  Loop& l = loop();
  std::lock_guard lock(l.m);
  l.commonModes.emplace(mode);
}

std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Block block, std::string_view mode) {
  auto timer = std::make_shared<TimerImpl>(toNanos(interval), repeats, std::move(block), std::string(mode));
  Loop& l = loop();
  std::lock_guard lock(l.m);
  timer->arm(later(l.now(), toNanos(interval)));
  return timer;
}

void async(Block block) {
  Loop& l = loop();
  std::lock_guard lock(l.m);
  l.add(l.now(), kCommonModes, std::move(block));
}

void asyncAfter(double seconds, Block block) {
  Loop& l = loop();
  std::lock_guard lock(l.m);
  l.add(later(l.now(), toNanos(seconds)), kCommonModes, std::move(block));
}

void run() {
  Loop& l = loop();
  std::unique_lock lock(l.m);
  l.running = true;
  l.stopRequested = false;
  // On the virtual clock the driver owns time: the program is now idle in its
  // run loop and advances only when the driver calls sim::advance().
  if (!l.real) return;
  while (!l.stopRequested) {
    auto it = l.next();
    if (it == l.items.end()) {
      l.cv.wait(lock);
      continue;
    }
    Nanos wait = it->first.first - realNow();
    if (wait > 0) {
      l.cv.wait_for(lock, std::chrono::nanoseconds(wait));
      continue;
    }
    Block block = std::move(it->second.block);
    l.release(it);
    lock.unlock();
    block();
    lock.lock();
  }
  l.running = false;
}

void stop() {
  Loop& l = loop();
  std::lock_guard lock(l.m);
  l.stopRequested = true;
  l.running = false;
  l.cv.notify_all();
}

}  // namespace rl

namespace sim {

namespace detail {
void endClockProgram(int) {
  Loop& l = loop();
  decltype(l.items) dropped;  // destroyed after the lock is let go: what they hold may post again
  std::lock_guard lock(l.m);
  // A block another thread queues for the ended run arrives too late and is dropped.
  ++l.epoch;
  for (auto it = l.items.begin(); it != l.items.end();) {
    if (it->second.epoch == kWorld) {
      ++it;
      continue;
    }
    dropped.insert(l.items.extract(it++));
  }
  l.commonModes = {std::string(rl::kDefaultMode)};
  l.currentMode = std::string(rl::kDefaultMode);
  l.running = false;
  l.stopRequested = true;
  l.cv.notify_all();
}

void afterInWorld(double seconds, std::function<void()> block) {
  Loop& l = loop();
  std::lock_guard lock(l.m);
  l.add(later(l.now(), toNanos(seconds)), rl::kCommonModes, std::move(block), kWorld);
}

void resetClock(bool hosted) {
  Loop& l = loop();
  decltype(l.items) dropped;  // destroyed after the lock is let go
  std::lock_guard lock(l.m);
  dropped.swap(l.items);
  l.generation++;
  l.epoch++;
  l.real = hosted;  // the program on its own runs on the real clock
  l.virtualNow = kVirtualEpoch;
  l.startTime = hosted ? realNow() : kVirtualEpoch;
  l.commonModes = {std::string(rl::kDefaultMode)};
  l.currentMode = std::string(rl::kDefaultMode);
  l.running = false;
  l.stopRequested = false;
}
}  // namespace detail

double now() { return rl::absoluteTime(); }

double elapsed() {
  Loop& l = loop();
  std::lock_guard lock(l.m);
  return static_cast<double>(l.now() - l.startTime) * 1e-9;
}

void advance(double seconds) {
  Nanos until;
  {
    Loop& l = loop();
    std::lock_guard lock(l.m);
    until = later(l.virtualNow, toNanos(seconds));
  }
  drain(until);
}

void runPending() { advance(0); }

void advanceInMode(std::string_view mode, double seconds) {
  Loop& l = loop();
  std::string previous;
  {
    std::lock_guard lock(l.m);
    previous = l.currentMode;
    l.currentMode = std::string(mode);
  }
  advance(seconds);
  std::lock_guard lock(l.m);
  l.currentMode = previous;
}

bool runLoopRunning() {
  Loop& l = loop();
  std::lock_guard lock(l.m);
  return l.running;
}

}  // namespace sim
