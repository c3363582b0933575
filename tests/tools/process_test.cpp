// Two real processes of the program: the second one leaves at once.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

extern char** environ;

namespace {

struct Child {
  pid_t pid = -1;
  int errFd = -1;
};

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
  close(fds[1]);
  c.errFd = fds[0];
  return c;
}

// Reads what the child wrote until `want` appears, it closes the pipe, or time runs out.
std::string readUntil(int fd, const std::string& want, std::chrono::seconds limit) {
  std::string out;
  auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end && (want.empty() || out.find(want) == std::string::npos)) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[512];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

TEST(TwoProcesses, TheSecondCopyExitsWithStatusZeroAndNoOutput) {
  char tmpl[] = "/tmp/orvessa-proc-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string home = tmpl;

  Child first = start(home, "--debug");
  ASSERT_GT(first.pid, 0);
  std::string firstOut = readUntil(first.errFd, "DEBUG : touche l'écran", std::chrono::seconds(20));
  ASSERT_NE(firstOut.find("DEBUG : touche l'écran, j'affiche les doigts détectés.\n"), std::string::npos)
      << firstOut;

  Child second = start(home, "--debug");
  ASSERT_GT(second.pid, 0);
  std::string secondOut = readUntil(second.errFd, "", std::chrono::seconds(20));
  int status = -1;
  ASSERT_EQ(waitpid(second.pid, &status, 0), second.pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(secondOut, "");

  // The first copy is still running.
  EXPECT_EQ(waitpid(first.pid, &status, WNOHANG), 0);
  kill(first.pid, SIGTERM);
  waitpid(first.pid, &status, 0);
  close(first.errFd);
  close(second.errFd);
  std::filesystem::remove_all(home);
}

}  // namespace
