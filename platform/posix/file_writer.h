// A file kept up to date by a thread of its own, so that whoever changes it never
// waits for the disk: each text handed over replaces the one still waiting, and the
// last one always reaches the file (the writer is flushed when it goes).
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace posix {

class FileWriter {
 public:
  // `finished` runs on the writer's thread after each attempt, without its lock,
  // with the errno of a write that failed or 0.
  FileWriter(std::string path, std::function<void(int error)> finished);
  // Writes what is waiting, then stops the thread.
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Hands the file's next text over (making the file's folder first) and returns at once.
  void write(std::string text);
  // Waits until every text handed over is written or has failed; the errno of the
  // last attempt, 0 when it succeeded or none was made.
  int flush();
  // The same without waiting.
  int lastError();

 private:
  void run();

  const std::string path_;
  const std::function<void(int)> finished_;
  std::mutex m_;
  std::condition_variable cv_;
  std::optional<std::string> waiting_;
  bool writing_ = false, stopping_ = false;
  int lastError_ = 0;
  std::thread thread_;  // started by the first write
};

}  // namespace posix
