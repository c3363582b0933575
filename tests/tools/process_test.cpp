// Real processes of the program: of two copies for one home folder, the second
// one leaves at once, also where the lock's file cannot be had.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/read_only_folder.h"
#include "support/test_name.h"

// Starts real copies of the program with posix_spawn, two to a temporary HOME, and tells from exit
// statuses and standard error which copy stayed. A row of kHomes sets the state of the lock's
// place: `before` runs ahead of the first start, `meanwhile` once the first copy has printed
// kReady. Children owns the processes, pipe ends and folders, so a failed ASSERT or a skip still
// ends and removes them. A test that has reaped a child sets its pid to -1, or the destructor
// would signal a number the system may have given to another process.
extern char** environ;

namespace {

struct Child {
  pid_t pid = -1;
  int errFd = -1;
};

// The child's standard error goes into a pipe whose read end is returned in errFd. If the pipe
// cannot be made both fields stay -1; if the spawn fails, pid is -1 but errFd is open and still
// has to be closed.
Child start(const std::string& home, const char* arg) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::string homeVar = "HOME=" + home;
  char* argv[] = {const_cast<char*>(ORVESSA_BIN), const_cast<char*>(arg), nullptr};
  char* envp[] = {homeVar.data(), const_cast<char*>("LANG=C.UTF-8"), nullptr};
  Child c;
  if (posix_spawn(&c.pid, ORVESSA_BIN, &actions, nullptr, argv, envp) != 0) c.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // While the parent kept its write end open, read would never report the end of the pipe after
  // the child exits.
  close(fds[1]);
  c.errFd = fds[0];
  return c;
}

// Reads what the child wrote until `want` appears, it closes the pipe, or time runs out.
std::string readUntil(int fd, const std::string& want, std::chrono::seconds limit) {
  std::string out;
  auto end = std::chrono::steady_clock::now() + limit;
  // An empty `want` is tested apart because a search for it succeeds at once; it means read to the
  // end of the pipe.
  while (std::chrono::steady_clock::now() < end && (want.empty() || out.find(want) == std::string::npos)) {
    pollfd p{fd, POLLIN, 0};
    // Waits 100 ms at a time, so that a silent child cannot block the loop in read and the time
    // limit is looked at again.
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[512];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

constexpr const char* kReady = "DEBUG : touche l'écran, j'affiche les doigts détectés.\n";

std::string makeHome() {
  char tmpl[] = "/tmp/orvessa-proc-XXXXXX";
  return mkdtemp(tmpl) ? std::string(tmpl) : std::string();
}

std::string lockFolder(const std::string& home) {
  return home + "/Library/Application Support/com.orvessa.gestures";
}

// Where the copies' lock lives, and what happens to it while the first copy runs;
// `before` is false when the home cannot be made so here.
struct Home {
  const char* what;
  bool (*before)(const std::string& home);
  void (*meanwhile)(const std::string& home);
  friend void PrintTo(const Home& h, std::ostream* os) { *os << h.what; }
};

std::string applicationSupport(const std::string& home) { return home + "/Library/Application Support"; }
// Removes first because a running copy may have made the folder, and creates the parent because a
// fresh home has none.
bool fileInsteadOfFolder(const std::string& home) {
  std::filesystem::remove_all(lockFolder(home));
  std::filesystem::create_directories(applicationSupport(home));
  return static_cast<bool>(std::ofstream(lockFolder(home)) << "not a folder");
}

// StartedTogether takes the first three rows by count, so a row with work in `meanwhile` goes
// after them, and a row added among them changes that count.
const Home kHomes[] = {
    {"a home that can be written", [](const std::string&) { return true; }, [](const std::string&) {}},
    {"a file where the lock's folder should be", fileInsteadOfFolder, [](const std::string&) {}},
    {"a read-only folder above the lock's",
     [](const std::string& home) {
       std::filesystem::create_directories(applicationSupport(home));
       return testing_support::makeReadOnly(applicationSupport(home));
     },
     [](const std::string&) {}},
    {"the lock's folder made a file while the first copy runs", [](const std::string&) { return true; },
     [](const std::string& home) { fileInsteadOfFolder(home); }},
};

std::string rowName(const testing::TestParamInfo<Home>& row) { return testing_support::testName(row.param.what); }

// The children of a test and their home folders, ended, reaped and removed
// however the test ends.
struct Children {
  std::vector<std::string> homes;
  std::vector<Child> all;
  ~Children() {
    for (const Child& c : all) {
      // The test for pid > 0 matters: kill with -1 would signal every process this user may
      // signal.
      if (c.pid > 0 && kill(c.pid, SIGTERM) == 0) waitpid(c.pid, nullptr, 0);
      if (c.errFd >= 0) close(c.errFd);
    }
    // Folders go after the processes that use them. A read-only one is made writable first, or its
    // contents could not be deleted.
    for (const auto& home : homes) {
      std::error_code ec;
      if (std::filesystem::is_directory(applicationSupport(home), ec))
        testing_support::makeWritable(applicationSupport(home));
      std::filesystem::remove_all(home, ec);
    }
  }
};

class StartedTogether : public testing::TestWithParam<Home> {};
class StartedOneAfterTheOther : public testing::TestWithParam<Home> {};

// Which copy wins depends on timing, so the race is run 20 times with 3 pairs, 120 starts in all.
// `children` is local to a try, so its six processes are gone before the next one begins.
TEST_P(StartedTogether, OfTwoCopiesExactlyOneKeepsRunning) {
  constexpr int kTries = 20;
  constexpr int kPairs = 3;  // each pair with its own home folder, all at the same moment
  for (int attempt = 0; attempt < kTries; ++attempt) {
    SCOPED_TRACE("try " + std::to_string(attempt));
    Children children;
    for (int p = 0; p < kPairs; ++p) {
      children.homes.push_back(makeHome());
      if (!GetParam().before(children.homes.back())) GTEST_SKIP() << GetParam().what << " cannot be made here";
    }
    // The starts wait until all homes are ready, which keeps them close together. Pair p lands at
    // 2p and 2p + 1, so pair 2 is entries 4 and 5.
    for (int p = 0; p < kPairs; ++p)
      for (int copy = 0; copy < 2; ++copy) children.all.push_back(start(children.homes[p], "--debug"));
    for (int p = 0; p < kPairs; ++p) {
      Child* pair[2] = {&children.all[2 * p], &children.all[2 * p + 1]};
      ASSERT_GT(pair[0]->pid, 0);
      ASSERT_GT(pair[1]->pid, 0);
      // The copy that leaves does so during its start-up.
      int ended = -1, status = -1;
      for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
           ended < 0 && std::chrono::steady_clock::now() < end;) {
        // WNOHANG polls both copies in turn, since either may be the one to leave; stopping at the
        // first hit keeps its status from being overwritten.
        for (int i = 0; i < 2 && ended < 0; ++i)
          if (waitpid(pair[i]->pid, &status, WNOHANG) == pair[i]->pid) ended = i;
        if (ended < 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      ASSERT_GE(ended, 0) << "pair " << p << ": both copies kept running";
      Child& left = *pair[ended];
      Child& stayed = *pair[1 - ended];
      left.pid = -1;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "pair " << p << ": status " << status;
      EXPECT_EQ(readUntil(left.errFd, "", std::chrono::seconds(5)), "") << "pair " << p;
      const std::string out = readUntil(stayed.errFd, kReady, std::chrono::seconds(20));
      EXPECT_NE(out.find(kReady), std::string::npos) << "pair " << p << ": " << out;
      EXPECT_EQ(waitpid(stayed.pid, &status, WNOHANG), 0) << "pair " << p << ": neither copy keeps running";
    }
  }
}

TEST_P(StartedOneAfterTheOther, TheSecondCopyExitsWithStatusZeroAndNoOutput) {
  Children children;
  children.homes.push_back(makeHome());
  const std::string& home = children.homes.back();
  if (!GetParam().before(home)) GTEST_SKIP() << GetParam().what << " cannot be made here";

  children.all.push_back(start(home, "--debug"));
  // The push_back for the second copy may move the vector's storage and end this reference, so the
  // last check goes through front() instead.
  const Child& first = children.all.back();
  ASSERT_GT(first.pid, 0);
  const std::string firstOut = readUntil(first.errFd, kReady, std::chrono::seconds(20));
  ASSERT_NE(firstOut.find(kReady), std::string::npos) << firstOut;
  GetParam().meanwhile(home);

  children.all.push_back(start(home, "--debug"));
  Child& second = children.all.back();
  ASSERT_GT(second.pid, 0);
  // Reads before waiting, as a child blocked on a full pipe would never exit.
  const std::string secondOut = readUntil(second.errFd, "", std::chrono::seconds(20));
  int status = -1;
  ASSERT_EQ(waitpid(second.pid, &status, 0), second.pid);
  second.pid = -1;
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(secondOut, "");
  EXPECT_EQ(waitpid(children.all.front().pid, &status, WNOHANG), 0) << "the first copy is still running";
}

// What happens while the first copy runs matters only to copies started one after the other.
INSTANTIATE_TEST_SUITE_P(Homes, StartedTogether, testing::ValuesIn(kHomes, kHomes + 3), rowName);
INSTANTIATE_TEST_SUITE_P(Homes, StartedOneAfterTheOther, testing::ValuesIn(kHomes), rowName);

}  // namespace
