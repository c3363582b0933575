// Start at login: the agent file, its load by the service manager at the first
// launch, and the restart through the service manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/state.h"
#include "platform/system.h"
#include "services/login_agent.h"
#include "support/app_fixture.h"

namespace {

using namespace orvessa;
namespace fs = std::filesystem;

// Follows start at login from the agent file to the service manager and back through a restart.
// The fixture's three sinks write exits, service events and launched tools into one list, so the
// tests can check their order across all three. The program gets going in two ways: start()
// launches it by hand, while writeAgent() followed by sim::login() has the service manager start
// it as its own job, and a restart ends differently for each. After a restart or a crash,
// sim::runPending or sim::advance must run before the events are read.
class LoginAgent : public testing_support::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    sim::setExitSink([this](int status) { events.push_back("exit " + std::to_string(status)); });
    sim::setServiceSink([this](std::string_view e) { events.push_back(std::string(e)); });
    sim::setRunSink([this](const std::string& path, const std::vector<std::string>& args) {
      std::string line = "run " + path;
      for (const auto& a : args) line += " " + a;
      events.push_back(line);
    });
    sim::setProgramEntry(orvessa::main);
  }
  // The file a first launch leaves, for a login to find.
  void writeAgent() {
    setFixedValues();
    // Writes the file without loading it, which is left to sim::login(). The temporary stream
    // closes at the end of the statement, so the text is complete on disk by then.
    std::ofstream(plist()) << agentFileText(sim::kSimulatedExecutablePath, sys::homeFolder() + "/log");
  }
  std::string plist() const { return sys::homeFolder() + "/Library/LaunchAgents/com.orvessa.gestures.plist"; }
  std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> events;
};

// Compared byte for byte, so the indentation and the missing newline at the end count. EXE and LOG
// are filled in by expectedAgent, LOG in two places.
const char* kAgent =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\"><dict>\n"
    "  <key>Label</key><string>com.orvessa.gestures</string>\n"
    "  <key>ProgramArguments</key><array><string>EXE</string></array>\n"
    "  <key>RunAtLoad</key><true/>\n"
    "  <key>KeepAlive</key><dict><key>SuccessfulExit</key><false/></dict>\n"
    "  <key>ProcessType</key><string>Interactive</string>\n"
    "  <key>StandardErrorPath</key><string>LOG/agent.log</string>\n"
    "  <key>StandardOutPath</key><string>LOG/agent.log</string>\n"
    "</dict></plist>";

// Takes paths already escaped for XML, as it pastes them in unchanged. The log path must not
// contain "LOG" itself: each search begins at the start of the text and would find it again
// without end.
std::string expectedAgent(const std::string& exe, const std::string& log) {
  std::string text = kAgent;
  text.replace(text.find("EXE"), 3, exe);
  for (std::size_t at; (at = text.find("LOG")) != std::string::npos;) text.replace(at, 3, log);
  return text;
}

TEST_F(LoginAgent, TheFirstLaunchWritesTheAgentByteForByteAndLoadsIt) {
  start();
  const std::string log = sys::homeFolder() + "/Library/Application Support/Orvessa";
  EXPECT_EQ(read(plist()), expectedAgent(sim::kSimulatedExecutablePath, log));
  EXPECT_TRUE(fs::is_directory(log));
  EXPECT_TRUE(loginEnabled());
  EXPECT_EQ(sim::loadedJobs(), std::vector<std::string>{"com.orvessa.gestures"});
  // Loading starts the job at once; that copy meets the running program and leaves.
  EXPECT_EQ(events, (std::vector<std::string>{"run /bin/launchctl bootstrap gui/501 " + plist(), "start",
                                              "copy exit 0"}));
  EXPECT_TRUE(sim::programRunning());
}

TEST_F(LoginAgent, PathsWithMarkupCharactersAreEscapedAndStillLoad) {
  setFixedValues();
  const std::string text = agentFileText("/Apps/R&D <new>/Orvessa", "/Users/a>b/Library/Application Support/Orvessa");
  EXPECT_EQ(text, expectedAgent("/Apps/R&amp;D &lt;new&gt;/Orvessa",
                                "/Users/a&gt;b/Library/Application Support/Orvessa"));
  std::ofstream(plist()) << text;
  sim::login();
  EXPECT_EQ(sim::loadedJobs(), std::vector<std::string>{"com.orvessa.gestures"}) << "a valid property list";
}

TEST_F(LoginAgent, WhatTheLaunchLeavesAlone) {
  // An existing file is never rewritten at launch.
  std::ofstream(plist()) << "older";
  start();
  EXPECT_EQ(read(plist()), "older");
  EXPECT_TRUE(events.empty());
  sim::reset();
  // Calls the base set-up and not the fixture's own, so the sinks and the program entry are not
  // set again here. This half looks only at the file.
  AppTest::SetUp();

  // Switched off: nothing written.
  store().set("loginDisabled", true);
  start();
  EXPECT_FALSE(fs::exists(plist()));
}

TEST_F(LoginAgent, WithoutTheLaunchAgentsFolderNothingIsWrittenAndEveryLaunchTriesAgain) {
  fs::remove_all(sys::homeFolder() + "/Library/LaunchAgents");
  // The second round shows that a failed first launch leaves nothing behind that stops the next
  // try. Each round quits the program so that the next start() is a launch of its own.
  for (int i = 0; i < 2; ++i) {
    start();
    EXPECT_FALSE(fs::exists(plist()));
    EXPECT_FALSE(loginEnabled());
    EXPECT_TRUE(sim::loadedJobs().empty());
    ASSERT_TRUE(sim::programRunning());
    quit();
  }
}

TEST_F(LoginAgent, RemovingTakesAwayWhateverIsAtTheAgentPath) {
  setFixedValues();
  const std::string elsewhere = sys::homeFolder() + "/elsewhere";
  fs::create_directories(elsewhere + "/inner");
  struct Case {
    const char* what;
    // A plain function pointer takes only lambdas that capture nothing, so both paths come in as
    // arguments.
    void (*make)(const std::string& path, const std::string& elsewhere);
  };
  const Case cases[] = {
      {"the agent file", [](const std::string& p, const std::string&) { std::ofstream(p) << "x"; }},
      {"a folder with content",
       [](const std::string& p, const std::string&) {
         fs::create_directories(p + "/a/b");
         std::ofstream(p + "/a/b/c") << "x";
       }},
      {"a link to a folder", [](const std::string& p, const std::string& e) { fs::create_directory_symlink(e, p); }},
      {"nothing", [](const std::string&, const std::string&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.make(plist(), elsewhere);
    removeLoginAgent();
    // symlink_status looks at the link itself. A plain exists() follows it, and would call a link
    // left behind with its target gone absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(plist())));
    EXPECT_FALSE(loginEnabled());
  }
  EXPECT_TRUE(fs::is_directory(elsewhere + "/inner")) << "a link goes, not what it leads to";
}

TEST_F(LoginAgent, RestartFromTheCopyTheServiceManagerStartedIsAFreshLaunch) {
  writeAgent();
  sim::login();
  sim::runPending();
  ASSERT_TRUE(sim::programRunning());
  EXPECT_EQ(events, std::vector<std::string>{"start"});
  events.clear();

  // The running program is the service manager's own job, so kickstart -k ends it first, noted as
  // -15 for signal 15 (SIGTERM), and then starts it anew. The start-up line therefore appears
  // twice: once from the login, once from here.
  relaunchApp();
  sim::runPending();
  EXPECT_EQ(events, (std::vector<std::string>{"run /bin/launchctl kickstart -k gui/501/com.orvessa.gestures",
                                              "exit -15", "start"}));
  EXPECT_TRUE(sim::programRunning());
  const auto lines = sim::stderrLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Gestes actifs. Menu 👆 dans la barre des menus pour choisir l'écran."),
            2) << "the start-up ran again";
}

TEST_F(LoginAgent, RestartFromACopyStartedByHandChangesNothing) {
  start();  // installs and loads; the job's own copy left at once
  events.clear();
  // The program started by hand is not the job's process, so -k has nothing of the job's to end.
  // The job starts a copy, which finds the program running and leaves with 0.
  relaunchApp();
  sim::runPending();
  EXPECT_EQ(events, (std::vector<std::string>{"run /bin/launchctl kickstart -k gui/501/com.orvessa.gestures", "start",
                                              "copy exit 0"}));
  EXPECT_TRUE(sim::programRunning());
}

TEST_F(LoginAgent, AQuitIsNotRestartedACrashIs) {
  writeAgent();
  sim::login();
  sim::runPending();
  events.clear();
  // Noted as -9, for signal 9 (SIGKILL). The agent's KeepAlive asks for a restart only after an
  // unsuccessful exit, so this one is followed by a start, while the quit below exits with 0 and
  // stays down through 60 seconds, six times the ten second wait.
  sim::crashProgram();
  sim::runPending();
  EXPECT_EQ(events, std::vector<std::string>{"exit -9"});
  sim::advance(10);  // a job is not started more often than every ten seconds
  EXPECT_EQ(events, (std::vector<std::string>{"exit -9", "start"}));
  ASSERT_TRUE(sim::programRunning());

  events.clear();
  quit();
  sim::advance(60);
  EXPECT_EQ(events, std::vector<std::string>{"exit 0"});
  EXPECT_FALSE(sim::programRunning());
}

TEST_F(LoginAgent, TheServiceToolRefusesWhatTheRealOneRefuses) {
  setFixedValues();
  struct Case {
    std::string what, file;
  };
  // Each file fails at a later point than a broken one would: the first does not parse, the second
  // is a property list without the Label key, and the third is well-formed but has another root
  // element.
  const Case cases[] = {{"not XML", "<plist"}, {"no label", "<plist version=\"1.0\"><dict><key>ProgramArguments</key>"
                                                             "<array><string>/x</string></array></dict></plist>"},
                        {"not a property list", "<html></html>"}};
  for (const auto& c : cases) {
    std::ofstream(plist()) << c.file;
    auto tool = sys::launchTask(sys::kServiceToolPath, {"bootstrap", "gui/501", plist()});
    ASSERT_TRUE(tool);
    tool->waitUntilExit();
    EXPECT_NE(tool->terminationStatus(), 0) << c.what;
    EXPECT_TRUE(sim::loadedJobs().empty()) << c.what;
  }
  std::ofstream(plist()) << agentFileText("/x", "/y");
  // The same file is loaded twice: the first load gives 0, and the second gives 5 because the
  // label is already loaded.
  for (int expected : {0, 5}) {  // loading a loaded job fails
    auto tool = sys::launchTask(sys::kServiceToolPath, {"bootstrap", "gui/501", plist()});
    tool->waitUntilExit();
    EXPECT_EQ(tool->terminationStatus(), expected);
  }
  auto unknown = sys::launchTask(sys::kServiceToolPath, {"kickstart", "-k", "gui/501/com.example.other"});
  EXPECT_EQ(unknown->terminationStatus(), 113);
  EXPECT_EQ(sim::stderrLines().back(), "Could not find service \"com.example.other\" in domain for user gui: 501");
}

// Runs outside the fixture with programs of the host system. A program that cannot be started
// gives a null pointer, not a process with a failing status, so the result must be checked before
// it is used.
TEST(ChildProcesses, RealProgramsRunAndAMissingOneIsNoProcess) {
  auto yes = sys::launchTask("/bin/true", {});
  ASSERT_TRUE(yes);
  yes->waitUntilExit();
  EXPECT_EQ(yes->terminationStatus(), 0);
  auto no = sys::launchTask("/bin/sh", {"-c", "exit 3"});
  ASSERT_TRUE(no);
  no->waitUntilExit();
  EXPECT_FALSE(no->isRunning());
  EXPECT_EQ(no->terminationStatus(), 3);
  EXPECT_EQ(sys::launchTask("/no/such/program", {}), nullptr);
}

}  // namespace
