// The main run loop: absolute time, modes, timers and the main queue.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace rl {

using Block = std::function<void()>;

inline constexpr std::string_view kDefaultMode = "kCFRunLoopDefaultMode";
// Scheduling in the common modes means every mode currently in the common set.
inline constexpr std::string_view kCommonModes = "kCFRunLoopCommonModes";
inline constexpr std::string_view kModalPanelMode = "NSModalPanelRunLoopMode";

// Seconds since 2001-01-01 00:00:00 UTC.
double absoluteTime();

void addCommonMode(std::string_view mode);

class Timer {
 public:
  virtual ~Timer() = default;
  virtual void invalidate() = 0;
  virtual bool isValid() const = 0;
};

// Schedules a timer on the main run loop; the first firing is one interval from now.
// A repeating timer fires until invalidated; a one-shot timer invalidates itself.
std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Block block,
                                     std::string_view mode = kDefaultMode);

// The main queue. Both are safe to call from any thread; the block runs on the main thread.
void async(Block block);
void asyncAfter(double seconds, Block block);

// Runs the main run loop until stop() is called.
void run();
void stop();

}  // namespace rl
