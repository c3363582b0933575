// The writer thread: it sleeps until a text is handed over, writes the newest one
// atomically (posix::replaceFile), and goes back to sleep.
#include "platform/posix/file_writer.h"

#include <pthread.h>

#include "platform/posix/files.h"
#include "platform/system.h"

namespace posix {

// Callers leave the newest text in waiting_, and run() takes it out and writes it with the lock
// released. One mutex guards waiting_, writing_, stopping_ and lastError_, and one condition
// variable wakes both the writer and callers of flush(). The destructor wakes the thread and joins
// it.
FileWriter::FileWriter(std::string path, std::function<void(int)> finished)
    : path_(std::move(path)), finished_(std::move(finished)) {}

FileWriter::~FileWriter() {
  {
    std::lock_guard lock(m_);
    stopping_ = true;
  }
  cv_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void FileWriter::write(std::string text) {
  {
    std::lock_guard lock(m_);
    waiting_ = std::move(text);
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  cv_.notify_all();
}

int FileWriter::flush() {
  std::unique_lock lock(m_);
  cv_.wait(lock, [&] { return !waiting_ && !writing_; });
  return lastError_;
}

int FileWriter::lastError() {
  std::lock_guard lock(m_);
  return lastError_;
}

void FileWriter::run() {
  pthread_setname_np(pthread_self(), "file writer");
  std::unique_lock lock(m_);
  for (;;) {
    cv_.wait(lock, [&] { return waiting_ || stopping_; });
    if (!waiting_) return;  // stopping, with nothing left to write
    std::string text = std::move(*waiting_);
    waiting_.reset();
    // Set under the same lock that empties waiting_, so flush() cannot find both clear while the
    // text is still on its way to disk.
    writing_ = true;
    lock.unlock();
    const auto slash = path_.rfind('/');
    if (slash != std::string::npos && slash > 0) sys::createFolder(path_.substr(0, slash));
    const int error = replaceFile(path_, text);
    lock.lock();
    writing_ = false;
    lastError_ = error;
    lock.unlock();
    cv_.notify_all();
    // Called unlocked, so it may itself call write() or lastError(); flush() may return before it
    // runs.
    if (finished_) finished_(error);
    lock.lock();
  }
}

}  // namespace posix
